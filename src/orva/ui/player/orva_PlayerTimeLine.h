#pragma once

#include "orva/ui/player/orva_ActiveLoopMarker.h"
#include "orva/ui/player/orva_ActiveMediaWaveform.h"
#include "orva/ui/player/orva_CueMarkerTimeLine.h"
#include "orva/ui/player/orva_PlayerListenerList.h"
#include "orva/ui/player/orva_TimeScale.h"

#include <array>

namespace orva
{
/** The layers of a deck's scrolling waveform, all following one deck: waveform at the
    bottom, then the ruler, the loop, the locators and the cue point on top. */
class PlayerTimeLine : public ComposedTimeLine, public PlayerListenerList
{
public:
    PlayerTimeLine();
    ~PlayerTimeLine() override;

    /** Detaching (null) also lets go of the track the waveform reads, so that the deck
        and its tracks may go before the layers. */
    void setPlayer (Player* newPlayer) override;

    void setWaveformColour (const juce::Colour& colour) { waveform.setWaveformColour (colour); }

    ActiveMediaWaveform& getWaveform() noexcept { return waveform; }
    TimeScale& getRuler() noexcept { return ruler; }
    ActiveLoopMarker& getLoop() noexcept { return loop; }
    CueMarkerTimeLine& getCue (int index) noexcept { return *cues[static_cast<size_t> (index)]; }

private:
    TimeScale ruler;
    std::array<std::unique_ptr<CueMarkerTimeLine>, 4> cues;
    ActiveLoopMarker loop;
    ActiveMediaWaveform waveform;
};
} // namespace orva
