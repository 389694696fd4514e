#pragma once

#include "orva/engine/player/orva_PlayerListener.h"

namespace orva
{
/** A deck listener that ignores every notification it does not override: the base of
    the adapters that make a time-line layer follow one thing of a deck. */
class QuietPlayerListener : public PlayerListener
{
public:
    void mediaHasChanged (const Player*) override {}
    void positionChanged (const Player*, double) override {}
    void directionChanged (const Player*, bool) override {}
    void playbackStateChanged (const Player*, PlayerAudioProcessor::PlaybackState) override {}
    void pitchChanged (const Player*, float, double) override {}
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override {}
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override {}
    void loopStarted (const Player*, int) override {}
    void loopStopped (const Player*, int) override {}
    void loopChanged (const Player*, int, Loop) override {}
};
} // namespace orva
