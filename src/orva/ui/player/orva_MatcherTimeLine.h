#pragma once

#include "orva/engine/player/orva_PlayerListener.h"
#include "orva/ui/player/orva_PeakTimeLine.h"
#include "orva/ui/player/orva_TimeLine.h"

#include <utility>

namespace orva
{
/** One strip of the beat-matcher view: a one-layer time line over a deck's peak
    envelope. It follows the deck's track and the growth of its peak buffer, which it
    takes from the deck (the track the deck answers for), not from the processor, which
    still names the previous track while a load waits for the audio thread. Message
    thread only. */
class MatcherTimeLine : public PlayerListener, public ComposedTimeLine
{
public:
    explicit MatcherTimeLine (bool upsideDown);
    ~MatcherTimeLine() override;

    /** Listens to the new deck and leaves the old one. */
    void setPlayer (Player* deck);
    Player* getPlayer() const noexcept { return deck; }

    PeakTimeLine& getPeakLayer() noexcept { return peakLayer; }
    const PeakTimeLine& getPeakLayer() const noexcept { return peakLayer; }

    using PlayerListener::pitchRangeChanged;
    /** Does nothing; not the listener's pitchRangeChanged. */
    virtual void pitchRangeChanged (const Player*, PlayerAudioProcessor::PitchRange, std::pair<float, float>) {}
    /** A stopped deck: the strip shows a translucent band instead of the curves. */
    virtual void setZeroPitchMode (bool on);

    void mediaHasChanged (const Player* deck) override;
    void positionChanged (const Player*, double) override {}
    void directionChanged (const Player*, bool) override {}
    void playbackStateChanged (const Player*, PlayerAudioProcessor::PlaybackState) override {}
    void pitchChanged (const Player*, float, double) override {}
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override {}
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override {}
    void cueStateChanged (const Player*, PlayerAudioProcessor::CueState) override {}
    void loopStarted (const Player*, int) override {}
    void loopStopped (const Player*, int) override {}
    void loopChanged (const Player*, int, Loop) override {}
    void peakBufferChanged (const Player* deck, float progress) override;
    void bpmChanged (const Player*, double) override {}
    void bendStateChanged (const Player*, bool, bool) override {}

private:
    Player* deck = nullptr;
    PeakTimeLine peakLayer;

    JUCE_DECLARE_NON_COPYABLE (MatcherTimeLine)
};
} // namespace orva
