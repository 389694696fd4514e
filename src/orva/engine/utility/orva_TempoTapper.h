#pragma once

#include "orva/utility/orva_GenericState.h"
#include "orva/utility/orva_Notifier.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace orva
{
class TempoTapper;

class TempoTapperListener
{
public:
    virtual ~TempoTapperListener() = default;
    virtual void tempoTapperOn (const TempoTapper*) {}
    virtual void tempoTapperOff (const TempoTapper*) {}
    /** The taps stopped: the tempo they gave, committed. */
    virtual void tempoTapped (const TempoTapper*, double bpm) = 0;
    virtual void transientTempoChanged (const TempoTapper*, double /*bpm*/) {}
    virtual void beat (const TempoTapper*) {}
    virtual void tappingError (const TempoTapper*) {}
};

/** A deck's tap-tempo detector: taps in time with the music give a running tempo from
    the fourth tap on, with a beat along with it, and the tempo is committed when the
    taps stop. Tempos outside the accepted range put it into a short error state.

    A state machine (resting, starting, tapping, error) driven by taps and two framework
    timers; message thread only, notifications synchronous.
*/
class TempoTapper : public Notifier<TempoTapper, TempoTapperListener>
{
public:
    struct Range
    {
        double start;
        double length;
    };

    /** Tempos from 1 to 999 BPM. */
    static constexpr Range defaultBpmRange { 1.0, 998.0 };
    static constexpr int errorPeriodMs = 1000;
    static constexpr int tapsBeforeTempo = 4;

    /** Milliseconds on a steady count; the tap times are read from it. */
    using Clock = std::function<double()>;

    TempoTapper();
    ~TempoTapper() override;

    /** Where tap times come from: the framework's high-resolution millisecond counter
        unless a caller that stamps its taps elsewhere gives its own. */
    void setClock (Clock newClock);

    void tap();

    /** Another range abandons the taps and rests; the current one changes nothing. */
    void setTempoRange (double minimumBpm, double maximumBpm);
    Range getTempoRange() const noexcept { return range; }

    /** The mean tap interval as a tempo; 0 with fewer than two taps. */
    double getTransientTempo() const;
    /** The committed tempo, 0 again as soon as the detector rests. */
    double getCurrentTempo() const noexcept { return committedTempo; }
    int getNumTaps() const noexcept { return numTaps; }

    void commitTempo();
    void addTap();
    void reset();

    /** Four beats at the top of the range plus one second, rounded. */
    int getForgetPeriodMs() const noexcept;
    /** Same, for any range. */
    static int getForgetPeriodMs (Range range) noexcept;

    class State : public GenericState<TempoTapper>
    {
    public:
        virtual void tap (TempoTapper&) {}
        virtual void forget (TempoTapper&) {}
    };

    class RestingState;
    class StartingState;
    class TappingState;
    class ErrorState;

private:
    class ForgetTimer : public juce::Timer
    {
    public:
        explicit ForgetTimer (TempoTapper& o) : owner (o) {}
        void timerCallback() override;
        TempoTapper& owner;
    };

    class BeatTimer : public juce::Timer
    {
    public:
        explicit BeatTimer (TempoTapper& o) : owner (o) {}
        void timerCallback() override;
        TempoTapper& owner;
    };

    void goTo (State& next);
    void startForgetTimer (int periodMs);
    void notifyOn();
    void notifyOff();
    void notifyTapped (double bpm);
    void notifyTransient (double bpm);
    void notifyBeat();
    void notifyError();

    double committedTempo = 0.0;
    int numTaps = 0;
    double firstTapTime = 0.0;
    double latestTapTime = 0.0;
    Range range = defaultBpmRange;
    Clock clock;

    std::unique_ptr<State> resting, starting, tapping, error;
    State* current = nullptr;
    ForgetTimer forgetTimer { *this };
    BeatTimer beatTimer { *this };

    JUCE_DECLARE_NON_COPYABLE (TempoTapper)
};
} // namespace orva
