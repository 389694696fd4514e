#pragma once

#include "orva/ui/player/orva_PlayerTimeLine.h"
#include "orva/ui/player/orva_QuietPlayerListener.h"
#include "orva/ui/player/orva_TimeLinePlayer.h"

#include <atomic>
#include <memory>

namespace orva
{
/** A deck's scrolling waveform: its layer stack under a play head in the middle, with
    zoom by wheel, and the mouse that scratches the deck (when it allows scratching) or
    stutters and scrubs it while stopped. Message thread, except the scratch source
    that the deck's processor calls on the audio thread.
*/
class WaveformView : public juce::Component, public PlayerListener
{
public:
    WaveformView (Player* deck, juce::Colour colour);
    ~WaveformView() override;

    void zoomIn();
    void zoomOut();
    void zoomReset();

    MultiScrollFunction::ScrollMode getScrollMode() const;
    void setScrollMode (MultiScrollFunction::ScrollMode mode);

    void setWaveformColour (juce::Colour newColour);
    juce::Colour getWaveformColour() const noexcept { return colour; }

    Player* getPlayer() const noexcept { return deck; }
    TimeLinePlayer& getTimeLinePlayer() noexcept { return *view; }
    PlayerTimeLine& getLayers() noexcept { return *layers; }

    bool isStutterGesture() const noexcept { return stuttering; }
    bool isScratchGesture() const noexcept { return scratching; }
    /** The screen x the scratch source consumed last. */
    int getLastScratchX() const noexcept { return lastScratchX.load(); }

    void setWheelZoom (bool shouldZoom) noexcept { wheelZoom = shouldZoom; }

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** Audio thread: the ms the deck moves in this block, from the mouse x published
        since the last call. Reads only atomics and its own last x. */
    static double getScratchRelativeCallback (void* view);

    void positionChanged (const Player*, double ms) override;
    void directionChanged (const Player*, bool forward) override;
    void mediaHasChanged (const Player*) override {}
    void playbackStateChanged (const Player*, PlayerAudioProcessor::PlaybackState) override {}
    void pitchChanged (const Player*, float, double) override {}
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override {}
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override {}
    void loopStarted (const Player*, int) override {}
    void loopStopped (const Player*, int) override {}
    void loopChanged (const Player*, int, Loop) override {}

private:
    /** Publishes the mouse x, the scale and the direction sign for the scratch source. */
    void publishMouse (int screenX);
    void endGesture();

    Player* deck;
    TimeLinePlayer* view;
    std::unique_ptr<PlayerTimeLine> layers;
    bool wheelZoom = true;
    bool stuttering = false;
    int lastStutterX = 0;
    bool scratching = false;
    std::atomic<int> lastScratchX { 0 }; // the audio thread's while the source is installed
    std::atomic<int> latestMouseX { 0 };
    std::atomic<double> latestTimeScale { 10.0 };
    std::atomic<int> scratchSign { 1 };
    juce::Colour colour;
    juce::MouseCursor savedCursor;
    juce::MouseCursor scratchCursor { juce::MouseCursor::NormalCursor };
    juce::MouseCursor stutterCursor { juce::MouseCursor::IBeamCursor };
};
} // namespace orva
