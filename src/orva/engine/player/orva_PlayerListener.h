#pragma once

#include "orva/core/audio/audioProcessors/orva_PlayerAudioProcessor.h"
#include "orva/utility/orva_Loop.h"

namespace orva
{
class Player;

/** What a deck tells the objects that show or follow it; always on the message thread. */
class PlayerListener
{
public:
    virtual ~PlayerListener() = default;

    virtual void mediaHasChanged (const Player*) = 0;
    virtual void positionChanged (const Player*, double positionMs) = 0;
    virtual void directionChanged (const Player*, bool forward) = 0;
    virtual void playbackStateChanged (const Player*, PlayerAudioProcessor::PlaybackState) = 0;
    virtual void pitchChanged (const Player*, float resultantPitch, double actualSpeed) = 0;
    virtual void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) = 0;
    virtual void pitchRangeChanged (const Player*, PlayerAudioProcessor::PitchRange) {}
    virtual void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) = 0;
    virtual void cueStateChanged (const Player*, PlayerAudioProcessor::CueState) {}
    /** Cue 0 is the main cue, 1 to 3 the locators; -1 for a position not set. */
    virtual void cuePositionChanged (const Player*, int /*cue*/, double /*positionMs*/, bool /*set*/) {}
    virtual void loopStarted (const Player*, int loop) = 0;
    virtual void loopStopped (const Player*, int loop) = 0;
    virtual void loopChanged (const Player*, int loop, Loop value) = 0;
    virtual void peakBufferChanged (const Player*, float /*progress*/) {}
    virtual void bpmChanged (const Player*, double /*bpm*/) {}
    virtual void bendStateChanged (const Player*, bool /*bendingUp*/, bool /*bendingDown*/) {}
    virtual void endOfTrackAlarm (const Player*, bool /*on*/) {}
    virtual void mediaHasBeenModified (const Player*) {}
};
} // namespace orva
