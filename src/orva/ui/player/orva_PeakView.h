#pragma once

#include "orva/engine/player/orva_PlayerListener.h"
#include "orva/ui/player/orva_ActiveLoopMarker.h"
#include "orva/ui/player/orva_ActiveRangeTimeLine.h"
#include "orva/ui/player/orva_CueMarkerTimeLine.h"
#include "orva/ui/player/orva_PeakTimeLine.h"
#include "orva/ui/player/orva_TimeLinePlayer.h"
#include "orva/ui/utility/orva_Blinker.h"

#include <array>
#include <memory>

namespace orva
{
/** A deck's whole track at a glance: its peak envelope scaled to the width, the play
    head, the reachable range, cues and loop. A click or drag seeks there, the wheel
    seeks relative, and the end-of-track alarm flashes it red. Message thread only.
*/
class PeakView : public juce::Component, public PlayerListener, public BlinkingElement
{
public:
    PeakView (Player* deck, juce::Colour colour);
    ~PeakView() override;

    /** The grains the deck's track has computed so far; 0 without one. */
    int getComputedPeakSize() const;
    /** The column of a time, 0 .. width - 1; 0 without width or track. */
    int toPixelPosition (juce::int64 ms) const;
    void seekToPositionInPixels (int x);
    juce::Colour activeColour() const;
    juce::Colour passiveColour() const;
    void refreshActiveRange();

    bool isAlarmOn() const noexcept { return alarmOn; }
    TimeLinePlayer& getTimeLinePlayer() noexcept { return view; }
    ComposedTimeLine& getLayerStack() noexcept { return stack; }
    PeakTimeLine& getPeakLayer() noexcept { return peak; }
    ActiveRangeTimeLine& getActiveRangeLayer() noexcept { return activeRange; }
    ActiveLoopMarker& getLoopLayer() noexcept { return loop; }
    CueMarkerTimeLine& getCueLayer (int index) noexcept { return *cues[static_cast<size_t> (index)]; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    void mediaHasChanged (const Player*) override;
    void positionChanged (const Player*, double ms) override;
    void directionChanged (const Player*, bool forward) override;
    void playbackStateChanged (const Player*, PlayerAudioProcessor::PlaybackState) override {}
    void peakBufferChanged (const Player*, float progress) override;
    void bpmChanged (const Player*, double) override {}
    void pitchChanged (const Player*, float, double) override {}
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override {}
    void loopStarted (const Player*, int) override { refreshActiveRange(); }
    void loopStopped (const Player*, int) override { refreshActiveRange(); }
    void loopChanged (const Player*, int, Loop) override { refreshActiveRange(); }
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override {}
    void endOfTrackAlarm (const Player*, bool on) override;
    void blinkCallback (bool lit) override;

private:
    void applyScale();
    std::vector<PlayerListener*> deckLayers();

    Player* deck;
    juce::Colour peakColour;
    TimeLinePlayer view;
    ComposedTimeLine stack;
    PeakTimeLine peak;
    std::array<std::unique_ptr<CueMarkerTimeLine>, 4> cues;
    ActiveLoopMarker loop;
    ActiveRangeTimeLine activeRange;
    bool alarmOn = false;
};
} // namespace orva
