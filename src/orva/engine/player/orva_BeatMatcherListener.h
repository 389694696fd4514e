#pragma once

namespace orva
{
class Player;

/** What the deck synchroniser tells the beat-matcher view; message thread. */
class BeatMatcherListener
{
public:
    virtual ~BeatMatcherListener() = default;
    virtual void bpmChanged (const Player*) {}
    /** The width in ms of a deck's analysis window around its position. */
    virtual void analysisWindowChanged (const Player*, bool /*centred*/, double /*widthMs*/) {}
};
} // namespace orva
