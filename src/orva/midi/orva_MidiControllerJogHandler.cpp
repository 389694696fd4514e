/*
 * Tracks whether each jog of a controller is moving and converts ticks to milliseconds. A message
 * calls jogMoved, which records the time and, on an auto-scratch decoder, starts that jog's idle
 * timer; timerCallback later ends the movement and tells the listeners. The jog flags and the
 * listener list are shared between threads, so the methods that use them take the decoder lock
 * first.
 */
#include "orva/midi/orva_MidiControllerJogHandler.h"

#include <algorithm>
#include <typeinfo>

namespace orva
{
// A count of zero or less still gives one jog, so jog 0, which the default getJogIdFor returns, is
// valid on every decoder.
MidiControllerJogHandler::MidiControllerJogHandler (int layoutValue, int ticks, bool inferTouch, int numJogs, int idleMs)
    : layout (layoutValue), ticksPerTurn (ticks), autoScratch (inferTouch), idleInterval (idleMs),
      jogs ((size_t) std::max (1, numJogs))
{
}

MidiControllerJogHandler::~MidiControllerJogHandler()
{
    // Each jog has its own timer, with the jog number as its id. They stop while the lock and
    // flags a callback uses still exist.
    for (int jog = 0; jog < getNumJogs(); ++jog)
        stopTimer (jog);
}

int MidiControllerJogHandler::getJogIdFor (int) const { return 0; }
int MidiControllerJogHandler::getDeviceChannelForJogId (int) const { return 0; }
double MidiControllerJogHandler::internalGetTickIncrementFor (int, double) const { return 1.0; }

double MidiControllerJogHandler::getDeltaInMs (double ticks) const
{
    // At 128 ticks per turn one tick is 1333.33 / 128, about 10.42 ms.
    return millisecondsPerTurn * ticks / ticksPerTurn;
}

bool MidiControllerJogHandler::shouldStartScratching (int jogId) const
{
    const RealTimeCriticalSection::ScopedLockType held (lock);
    // Reading does not consume the flag: it stays set until the idle timer ends the movement.
    return isValidJog (jogId) && jogs[(size_t) jogId].startPending;
}

bool MidiControllerJogHandler::shouldStopScratching (int jogId) const
{
    const RealTimeCriticalSection::ScopedLockType held (lock);
    return isValidJog (jogId) && jogs[(size_t) jogId].stopPending;
}

bool MidiControllerJogHandler::jogMoved (int jogId)
{
    const RealTimeCriticalSection::ScopedLockType held (lock);
    if (! isValidJog (jogId))
        return false;

    auto& jog = jogs[(size_t) jogId];
    const bool started = ! jog.moving;
    if (started)
    {
        jog.moving = true;
        jog.startPending = true;
        jog.stopPending = false;
    }

    jog.lastMoveMs = juce::Time::getMillisecondCounterHiRes();
    if (autoScratch)
        startTimer (jogId, idleInterval);
    return started;
}

void MidiControllerJogHandler::timerCallback (int jogId)
{
    const RealTimeCriticalSection::ScopedLockType held (lock);
    if (! isValidJog (jogId))
        return;

    auto& jog = jogs[(size_t) jogId];
    if (! jog.moving)
    {
        stopTimer (jogId);
        return;
    }

    // A restarted timer can fire up to 100 ms early: wait out the rest of the interval.
    const double stillFor = juce::Time::getMillisecondCounterHiRes() - jog.lastMoveMs;
    if (stillFor < idleInterval)
    {
        // With a 100 ms interval and 30.5 ms of stillness, 69.5 ms remain and the timer is set to
        // 70.
        startTimer (jogId, std::max (1, (int) std::ceil (idleInterval - stillFor)));
        return;
    }

    jog.moving = false;
    jog.stopPending = true;
    jog.startPending = false;
    stopTimer (jogId);

    // A listener may release itself while it is told, so the list is walked from a copy.
    const auto told = listeners;
    // Each listener is told once, whatever its count. The lock is still held here, so a release
    // made inside the call relies on it being recursive.
    for (const auto& entry : told)
        entry.listener->stopScratching (this, jogId);
}

void MidiControllerJogHandler::retainListener (MidiControllerJogHandlerListener* listener)
{
    const RealTimeCriticalSection::ScopedLockType held (lock);
    for (auto& entry : listeners)
        if (entry.listener == listener)
            return (void) ++entry.count;
    listeners.push_back ({ listener, 1 });
}

void MidiControllerJogHandler::releaseListener (MidiControllerJogHandlerListener* listener)
{
    const RealTimeCriticalSection::ScopedLockType held (lock);
    for (auto entry = listeners.begin(); entry != listeners.end(); ++entry)
    {
        if (entry->listener == listener)
        {
            if (--entry->count <= 0)
                listeners.erase (entry);
            // The erase invalidates the iterator, so the walk has to end here.
            return;
        }
    }
}

void MidiControllerJogHandler::forgetListener (MidiControllerJogHandlerListener* listener)
{
    const RealTimeCriticalSection::ScopedLockType held (lock);
    listeners.erase (std::remove_if (listeners.begin(), listeners.end(),
                                     [listener] (const ListenerCount& e) { return e.listener == listener; }),
                     listeners.end());
}

int MidiControllerJogHandler::getListenerCount (MidiControllerJogHandlerListener* listener) const
{
    const RealTimeCriticalSection::ScopedLockType held (lock);
    for (const auto& entry : listeners)
        if (entry.listener == listener)
            return entry.count;
    return 0;
}

bool MidiControllerJogHandler::decodesLike (const MidiControllerJogHandler& other) const
{
    // The dynamic classes are compared as well as the parameters. CDJ-400 decoders for layouts 2
    // and 3 differ by layout alone.
    return typeid (*this) == typeid (other) && layout == other.layout && ticksPerTurn == other.ticksPerTurn
           && autoScratch == other.autoScratch && jogs.size() == other.jogs.size() && idleInterval == other.idleInterval;
}
} // namespace orva
