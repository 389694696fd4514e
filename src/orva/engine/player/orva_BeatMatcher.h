#pragma once

#include <vector>

#include "orva/core/audio/orva_BeatMatching.h"
#include "orva/engine/player/orva_BeatMatcherListener.h"
#include "orva/engine/player/orva_PlayerListener.h"

namespace orva
{
/** Synchronises the two decks: tempo sync sets the follower's speed so that it plays
    at the leader's current tempo; a full match also moves the follower so that its
    strongest onsets line up with the leader's. It keeps both decks' envelopes from
    their notifications and does nothing until both have delivered one.
    Message thread only; a full match may block it for about 20 ms while the follower's
    tempo settles. */
class BeatMatcher : public PlayerListener
{
public:
    BeatMatcher (Player* deckA, Player* deckB);
    ~BeatMatcher() override;

    void setPlayerA (Player* deck);
    void setPlayerB (Player* deck);
    Player* getPlayerA() const noexcept { return playerA; }
    Player* getPlayerB() const noexcept { return playerB; }

    /** Every request reads the method again from setting 11 "Beat Sync Mode". */
    void setMethodToUse (int method) noexcept { methodToUse = method; }
    int getMethodUsed() const noexcept { return methodToUse; }

    /** Deck B follows deck A. */
    void matchWithA (bool tempoOnly);
    /** Deck A follows deck B. */
    void matchWithB (bool tempoOnly);

    /** One phase measurement: the ms by which `other` must move. Starts or pauses
        `other` with `reference` first. */
    double match (Player* reference, Player* other, int method);

    /** Recomputes both analysis window widths and tells the listeners; true when both
        widths and both tracks' own tempos are known. */
    bool updateAnalysisWindows (bool aIsReference);
    bool isReferenceA() const noexcept { return referenceIsA; }

    /** 0: deck A's track grain (deck B's when A has none); 1: deck B's; else 0. */
    double getPeakGrainSizeInMs (int which) const;

    /** The envelope a deck (0 A, 1 B) last reported, the deck's own track's; null before
        one or after a new track. */
    const SampleBuffer<unsigned char>* getPeakBuffer (int which) const noexcept
    {
        return which == 0 ? sideA.peaks : which == 1 ? sideB.peaks : nullptr;
    }
    /** The fraction of that envelope analysed so far (0 to 1). */
    float getAnalysisProgress (int which) const noexcept
    {
        return which == 0 ? sideA.fraction : which == 1 ? sideB.fraction : 0.0f;
    }
    BeatMatching& getBeatMatching() noexcept { return matching; }

    void addListener (BeatMatcherListener* listener);
    void removeListener (BeatMatcherListener* listener);

    //==============================================================================
    void mediaHasChanged (const Player*) override;
    void positionChanged (const Player*, double) override {}
    void directionChanged (const Player*, bool) override {}
    void playbackStateChanged (const Player*, PlayerAudioProcessor::PlaybackState) override {}
    void pitchChanged (const Player*, float resultantPitch, double actualSpeed) override;
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override {}
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override {}
    void loopStarted (const Player*, int) override {}
    void loopStopped (const Player*, int) override {}
    void loopChanged (const Player*, int, Loop) override {}
    void peakBufferChanged (const Player*, float progress) override;
    void bpmChanged (const Player*, double bpm) override;

private:
    struct Side
    {
        float fraction = 0.0f;
        const SampleBuffer<unsigned char>* peaks = nullptr;
    };

    void follow (Player* leader, Side& leaderSide, Player* follower, Side& followerSide, bool leaderIsA, bool tempoOnly);
    Side& sideOf (const Player* deck) noexcept { return deck == playerA ? sideA : sideB; }
    void readMethod();
    static double trackGrain (const Player* deck);
    static int validGrains (const Side& side);

    Player* playerA = nullptr;
    Player* playerB = nullptr;
    BeatMatching matching { 5.0 };
    Side sideA, sideB;
    int methodToUse = BeatMatching::maximum;
    bool referenceIsA = true;
    std::vector<BeatMatcherListener*> listeners; // sorted by address

    JUCE_DECLARE_NON_COPYABLE (BeatMatcher)
};
} // namespace orva
