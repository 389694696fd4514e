#pragma once

#include "orva/utility/orva_RealTimeCriticalSection.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace orva
{
class MidiControllerJogHandler;

class MidiControllerJogHandlerListener
{
public:
    virtual ~MidiControllerJogHandlerListener() = default;

    /** Message thread, under the decoder's lock: the jog has been still for the idle
        interval after a movement. */
    virtual void stopScratching (MidiControllerJogHandler* decoder, int jogId) = 0;
};

/** A jog-wheel decoder for one controller model: which jog a message belongs to and
    which deck channel it drives, how many ticks a raw value is, how many milliseconds
    that is, and, for controllers without a touch sensor, when a movement starts and ends.

    The default decoder counts one tick per message at 128 ticks per turn. The flags and
    the listener list are guarded by the decoder lock (recursive), which is taken before
    any lock of the mapping set, never after. The decoding functions are pure.
*/
class MidiControllerJogHandler : public juce::MultiTimer
{
public:
    static constexpr double millisecondsPerTurn = 1333.3333333333333;

    /** Layout is the MidiControllersMappings::MidiController number stored in the decoder. */
    MidiControllerJogHandler (int layout = 16, int ticksPerTurn = 128, bool autoScratch = false, int numJogs = 1,
                              int idleIntervalMs = 100);
    ~MidiControllerJogHandler() override;

    void timerCallback (int jogId) override;

    virtual int getJogIdFor (int rawNumber) const;
    virtual int getDeviceChannelForJogId (int jogId) const;
    /** Ticks for a raw value byte after dt seconds since the slot's previous message. */
    virtual double internalGetTickIncrementFor (int rawValue, double dt) const;
    virtual double getDeltaInMs (double ticks) const;
    virtual bool shouldStartScratching (int jogId) const;
    virtual bool shouldStopScratching (int jogId) const;

    /** Any thread. Marks the jog moving; the first message after stillness sets the start
        pending and clears the stop. An auto-scratch decoder (re)starts the jog's idle
        timer. Returns whether this message started a new movement. */
    bool jogMoved (int jogId);

    void retainListener (MidiControllerJogHandlerListener* listener);
    void releaseListener (MidiControllerJogHandlerListener* listener);
    /** Removes the listener whatever its count: it is going away. */
    void forgetListener (MidiControllerJogHandlerListener* listener);
    int getListenerCount (MidiControllerJogHandlerListener* listener) const;

    int getLayout() const noexcept { return layout; }
    int getTicksPerTurn() const noexcept { return ticksPerTurn; }
    bool isAutoScratch() const noexcept { return autoScratch; }
    int getNumJogs() const noexcept { return (int) jogs.size(); }
    int getIdleInterval() const noexcept { return idleInterval; }

    const RealTimeCriticalSection& getLock() const noexcept { return lock; }

    /** Whether two decoders decode alike (class, layout value and parameters). */
    bool decodesLike (const MidiControllerJogHandler& other) const;

private:
    struct Jog
    {
        bool moving = false;
        bool startPending = false;
        bool stopPending = false;
        double lastMoveMs = 0.0;
    };

    struct ListenerCount
    {
        MidiControllerJogHandlerListener* listener;
        int count;
    };

    bool isValidJog (int jogId) const noexcept { return jogId >= 0 && jogId < (int) jogs.size(); }

    RealTimeCriticalSection lock;
    std::vector<ListenerCount> listeners;
    const int layout;
    const int ticksPerTurn;
    const bool autoScratch;
    const int idleInterval;
    std::vector<Jog> jogs;

    JUCE_DECLARE_NON_COPYABLE (MidiControllerJogHandler)
};
} // namespace orva
