#pragma once

#include "orva/ui/player/orva_MediaWaveform.h"
#include "orva/ui/player/orva_QuietPlayerListener.h"

namespace orva
{
/** Hands on the track a deck names when its media changes. */
class ActiveMediaListener : public QuietPlayerListener
{
public:
    void mediaHasChanged (const Player* player) override;
    virtual void activeMediaChanged (MediaSource* source) = 0;
};

/** A waveform that follows the track loaded on a deck and reads in its direction. */
class ActiveMediaWaveform : public MediaWaveform, public ActiveMediaListener
{
public:
    void activeMediaChanged (MediaSource* source) override { changeMedia (source); }
    void directionChanged (const Player*, bool forward) override { getReader().setReversed (! forward); }
};
} // namespace orva
