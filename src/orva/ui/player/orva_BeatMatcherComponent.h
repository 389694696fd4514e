#pragma once

#include "orva/engine/player/orva_BeatMatcherListener.h"
#include "orva/engine/player/orva_PlayerListener.h"
#include "orva/ui/components/orva_DeviceComponent.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/player/orva_MatcherTimeLine.h"
#include "orva/ui/player/orva_TimeLinePlayer.h"

#include <memory>

namespace orva
{
class BeatMatcher;
class ComponentBox;

/** The beat-matcher view in the bar: both decks' peak envelopes one above the other,
    each scrolling under a play head in the middle of its strip, scaled so that both
    move at the same speed on screen (aligned beats stand aligned). It is the command
    target of channel 4 ("Beat Matcher": match tempo, or tempo and phase, of one deck to
    the other) and carries a zoom slider, in beats or in seconds. Decks A and B are the
    session's (getPlayer). Message thread only. */
class BeatMatcherComponent : public DeviceComponent,
                             public BeatMatcherListener,
                             public juce::Slider::Listener,
                             public PlayerListener
{
public:
    static constexpr unsigned char deviceChannel = 4;
    /** A deck at or below this speed factor counts as stopped. */
    static constexpr double zeroPitchModeLimit = 0.01;

    enum CommandId
    {
        matchAWithB = 1,
        matchBWithA = 2,
        matchFocused = 3,
        syncAWithB = 4,
        syncBWithA = 5,
        syncFocused = 6
    };

    /** The matcher is not owned; beatMode makes the slider count beats instead of seconds. */
    BeatMatcherComponent (BeatMatcher* matcher, juce::Colour colourA, juce::Colour colourB, bool beatMode);
    ~BeatMatcherComponent() override;

    BeatMatcher* getBeatMatcher() const noexcept { return matcher; }
    /** Line 0 shows deck A, line 1 deck B. */
    MatcherTimeLine& getLine (int deck) noexcept { return deck == 0 ? lineA : lineB; }
    /** The peak layer the sync buttons' hover highlights (0 deck A, 1 deck B). */
    PeakTimeLine& getPeakLayer (int deck) noexcept { return getLine (deck).getPeakLayer(); }
    TimeLinePlayer& getView (int deck) noexcept { return deck == 0 ? viewA : viewB; }
    OrvaSlider& getZoomSelector() noexcept { return zoomSelector; }
    bool isBeatMode() const noexcept { return beatMode; }
    double getBeatScale() const noexcept { return beatScale; }

    /** Each strip's time scale and zero-pitch mode from the decks' speeds and the slider. */
    void updateZooms();

    /** The command word of a parameter id (1 to 6). */
    static juce::CommandID getCommandWord (int id) noexcept;

    //==============================================================================
    void paint (juce::Graphics&) override {}
    void resized() override;
    void focusGained (FocusChangeType cause) override;

    void mediaHasChanged (const Player* deck) override;
    void positionChanged (const Player* deck, double positionMs) override;
    void directionChanged (const Player* deck, bool forward) override;
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override {}
    void loopChanged (const Player*, int, Loop) override {}
    void playbackStateChanged (const Player*, PlayerAudioProcessor::PlaybackState) override {}
    void pitchChanged (const Player* deck, float pitch, double speed) override;
    void loopStarted (const Player*, int) override {}
    void loopStopped (const Player*, int) override {}
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override {}
    void pitchRangeChanged (const Player*, PlayerAudioProcessor::PitchRange) override {}

    void analysisWindowChanged (const Player* deck, bool centred, double widthMs) override;
    void sliderValueChanged (juce::Slider* slider) override;

protected:
    void internalGetCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool internalPerform (const InvocationInfo& info) override;

private:
    void updateMarkers();
    int deckIndexOf (const Player* deck) const;

    BeatMatcher* matcher;
    const bool beatMode;
    std::unique_ptr<ComponentBox> box;
    MatcherTimeLine lineA { false }, lineB { false };
    TimeLinePlayer viewA, viewB;
    OrvaSlider zoomSelector { "zoomSelector" };
    double beatScale = 20.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeatMatcherComponent)
};
} // namespace orva
