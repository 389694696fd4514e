/*
 * Turns a series of taps into a tempo by averaging the time between the first and the latest tap,
 * through a state machine that runs resting, starting, tapping and back, with a detour through
 * error when the tempo is out of range. Each tap and each expiry of the forget timer goes to the
 * current state, which updates the shared tap count and times, restarts timers and tells the
 * listeners. The tempo becomes final when the taps cease and the forget timer runs out. Nothing
 * here locks, so taps and range changes belong on the thread that runs the timer callbacks.
 */
#include "orva/engine/utility/orva_TempoTapper.h"

#include <cmath>

namespace orva
{
namespace
{
// Rounds to the nearest whole millisecond: a beat at 128 BPM lasts 468.75 ms and gives 469.
int roundedPeriod (double milliseconds) { return static_cast<int> (std::lround (milliseconds)); }

double frameworkMilliseconds() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

//==============================================================================
class TempoTapper::RestingState : public TempoTapper::State
{
public:
    void enter (TempoTapper& owner) override
    {
        owner.reset();
        owner.forgetTimer.stopTimer();
        owner.beatTimer.stopTimer();
        owner.notifyOff();
    }

    void tap (TempoTapper& owner) override
    {
        owner.addTap();
        owner.goTo (*owner.starting);
    }
};

class TempoTapper::StartingState : public TempoTapper::State
{
public:
    void enter (TempoTapper& owner) override { owner.startForgetTimer (owner.getForgetPeriodMs()); }

    void tap (TempoTapper& owner) override
    {
        owner.notifyOn();
        owner.addTap();

        // The resting state has already counted the first tap, so this one must be added before
        // the comparison.
        if (owner.numTaps == tapsBeforeTempo)
            owner.goTo (*owner.tapping);

        // Also after the move to tapping or error: an error at the fourth tap thus lasts
        // a whole forget period.
        owner.startForgetTimer (owner.getForgetPeriodMs());
    }

    void forget (TempoTapper& owner) override { owner.goTo (*owner.resting); }
};

class TempoTapper::TappingState : public TempoTapper::State
{
public:
    void enter (TempoTapper& owner) override
    {
        const double tempo = owner.getTransientTempo();
        const auto r = owner.range;

        // Taps on one millisecond give an infinite tempo, which is out of any range too.
        if (! (tempo >= r.start && tempo <= r.start + r.length))
        {
            owner.goTo (*owner.error);
            return;
        }

        owner.notifyTransient (tempo);
        // Restarting the timer at each tap keeps the beats between taps in phase with the latest
        // one; at 120 BPM they follow every 500 ms.
        owner.beatTimer.startTimer (roundedPeriod (60000.0 / tempo));
        owner.startForgetTimer (owner.getForgetPeriodMs());
    }

    void exit (TempoTapper& owner) override
    {
        owner.beatTimer.stopTimer();
        owner.forgetTimer.stopTimer();
    }

    void tap (TempoTapper& owner) override
    {
        owner.addTap();
        // Runs the entry steps again without exit, so the tempo, its range check and both timers
        // follow each further tap.
        enter (owner);
    }

    void forget (TempoTapper& owner) override
    {
        // Must come before the move to resting, whose entry clears the taps the tempo is computed
        // from.
        owner.commitTempo();
        owner.goTo (*owner.resting);
    }
};

class TempoTapper::ErrorState : public TempoTapper::State
{
public:
    void enter (TempoTapper& owner) override
    {
        owner.notifyError();
        owner.startForgetTimer (errorPeriodMs);
    }

    void forget (TempoTapper& owner) override { owner.goTo (*owner.resting); }
};

//==============================================================================
TempoTapper::TempoTapper()
    : clock (frameworkMilliseconds),
      resting (std::make_unique<RestingState>()),
      starting (std::make_unique<StartingState>()),
      tapping (std::make_unique<TappingState>()),
      error (std::make_unique<ErrorState>())
{
    current = resting.get();
    // Entered directly, because goTo would first call exit on a previous state, and there is none
    // yet.
    current->enter (*this);
}

TempoTapper::~TempoTapper()
{
    forgetTimer.stopTimer();
    beatTimer.stopTimer();
}

void TempoTapper::setClock (Clock newClock) { clock = newClock != nullptr ? std::move (newClock) : Clock (frameworkMilliseconds); }

void TempoTapper::tap() { current->tap (*this); }

void TempoTapper::setTempoRange (double minimumBpm, double maximumBpm)
{
    // An unchanged range leaves a run of taps undisturbed; a new one abandons it without
    // committing a tempo.
    if (minimumBpm == range.start && maximumBpm - minimumBpm == range.length)
        return;

    range = { minimumBpm, maximumBpm - minimumBpm };
    goTo (*resting);
}

double TempoTapper::getTransientTempo() const
{
    if (numTaps < 2)
        return 0.0;

    // Four taps span three beats: at 0, 500, 1000 and 1500 ms this gives 60000 * 3 / 1500 = 120
    // BPM.
    return 60000.0 * (numTaps - 1) / (latestTapTime - firstTapTime);
}

void TempoTapper::commitTempo()
{
    committedTempo = getTransientTempo();
    notifyTapped (committedTempo);
}

void TempoTapper::addTap()
{
    const double now = clock();

    if (numTaps == 0)
        firstTapTime = now;

    latestTapTime = now;
    ++numTaps;
    notifyBeat();
}

void TempoTapper::reset()
{
    committedTempo = 0.0;
    numTaps = 0;
    firstTapTime = 0.0;
    latestTapTime = 0.0;
}

// Four beats at the fastest tempo allowed, plus one second: a maximum of 200 BPM gives 4 * 300 +
// 1000 = 2200 ms.
int TempoTapper::getForgetPeriodMs (Range r) noexcept { return roundedPeriod (60000.0 / (r.start + r.length) * 4.0 + 1000.0); }

int TempoTapper::getForgetPeriodMs() const noexcept { return getForgetPeriodMs (range); }

void TempoTapper::goTo (State& next)
{
    current->exit (*this);
    // Set before enter, which may itself call goTo, as tapping does when it moves on to error.
    current = &next;
    current->enter (*this);
}

void TempoTapper::startForgetTimer (int periodMs) { forgetTimer.startTimer (periodMs); }

void TempoTapper::ForgetTimer::timerCallback()
{
    // Once per start: stopped before the state acts, which may start it again.
    stopTimer();
    owner.current->forget (owner);
}

// Only announces the beat; the tap count and times stay as they are, so timed beats never affect
// the tempo.
void TempoTapper::BeatTimer::timerCallback() { owner.notifyBeat(); }

//==============================================================================
void TempoTapper::notifyOn() { notify (NullaryNotification<TempoTapper, TempoTapperListener, &TempoTapperListener::tempoTapperOn>()); }
void TempoTapper::notifyOff() { notify (NullaryNotification<TempoTapper, TempoTapperListener, &TempoTapperListener::tempoTapperOff>()); }
void TempoTapper::notifyBeat() { notify (NullaryNotification<TempoTapper, TempoTapperListener, &TempoTapperListener::beat>()); }
void TempoTapper::notifyError() { notify (NullaryNotification<TempoTapper, TempoTapperListener, &TempoTapperListener::tappingError>()); }

void TempoTapper::notifyTapped (double bpm)
{
    notify (UnaryNotification<TempoTapper, TempoTapperListener, double, &TempoTapperListener::tempoTapped> (bpm));
}

void TempoTapper::notifyTransient (double bpm)
{
    notify (UnaryNotification<TempoTapper, TempoTapperListener, double, &TempoTapperListener::transientTempoChanged> (bpm));
}
} // namespace orva
