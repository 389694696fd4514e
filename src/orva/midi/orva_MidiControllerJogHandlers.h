#pragma once

#include "orva/midi/orva_MidiControllerJogHandler.h"

namespace orva
{
/** VCI-100: the value is 64 plus the signed movement. */
class VCI100JogHandler : public MidiControllerJogHandler
{
public:
    VCI100JogHandler() : MidiControllerJogHandler (1, 400) {}
    double internalGetTickIncrementFor (int rawValue, double dt) const override;
};

/** iMix: one tick per message, its direction on either side of 64; touch is inferred. */
class IMixJogHandler : public MidiControllerJogHandler
{
public:
    IMixJogHandler() : MidiControllerJogHandler (11, 128, true, 2) {}
    double internalGetTickIncrementFor (int rawValue, double dt) const override;
};

/** CDJ-400: the value is the platter's speed, so the ticks are the distance it covered
    in the time since the slot's previous message. */
class CDJ400JogHandler : public MidiControllerJogHandler
{
public:
    explicit CDJ400JogHandler (int layout) : MidiControllerJogHandler (layout, 128) {}
    double internalGetTickIncrementFor (int rawValue, double dt) const override;
    double getDeltaInMs (double ticks) const override;

    /** 64 is standstill, 63 and 65 are -/+0.02, 0 about -1.3333 and 127 about 1.3125. */
    virtual float getCDJ400Speed (double value) const;
};

/** SCS1D: one tick per message, backwards from 64 up. */
class SCS1DJogHandler : public MidiControllerJogHandler
{
public:
    explicit SCS1DJogHandler (int layout) : MidiControllerJogHandler (layout, 128) {}
    double internalGetTickIncrementFor (int rawValue, double dt) const override;
};

/** TOTAL CONTROL: two jogs, controller 24 on deck B and any other on deck A; touch is
    inferred. */
class TotalControlJogHandler : public MidiControllerJogHandler
{
public:
    TotalControlJogHandler() : MidiControllerJogHandler (9, 128, true, 2) {}
    int getJogIdFor (int rawNumber) const override;
    int getDeviceChannelForJogId (int jogId) const override;
    double internalGetTickIncrementFor (int rawValue, double dt) const override;
};

/** DP2: the value is 64 plus the signed movement, 75 ticks per turn. */
class DP2JogHandler : public MidiControllerJogHandler
{
public:
    DP2JogHandler() : MidiControllerJogHandler (10, 75) {}
    double internalGetTickIncrementFor (int rawValue, double dt) const override;
};
} // namespace orva
