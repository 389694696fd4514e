#pragma once

#include "orva/utility/orva_VectorSet.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace trace
{
/** Levels of a reported event. */
enum Level : int
{
    debugLevel = 0,
    infoLevel = 1,
    warningLevel = 2,
    errorLevel = 3,
};

/** A sink for reported events. append runs on the reporting thread, which may be
    any thread of the program, and must be safe there. */
class Trace
{
public:
    struct Event
    {
        juce::Time time;
        int level = debugLevel;
        juce::String message;
        juce::String location; // source path, ":" and line number
    };

    virtual ~Trace() = default;
    virtual void append (const Event& event) = 0;
};

/** Passes each event to a set of sinks (not owned), in address order. A sink is
    held once however often it is added. */
class CompositeTrace : public Trace
{
public:
    void add (Trace* sink);
    void remove (Trace* sink);
    bool contains (Trace* sink) const;

    void append (const Event& event) override;

private:
    orva::VectorSet<Trace*> sinks;
};

/** Stops in an attached debugger on events at or above its threshold level. */
class HaltingTrace : public Trace
{
public:
    /** The threshold above every level: nothing halts. */
    static constexpr int neverHalt = errorLevel + 1;

    explicit HaltingTrace (int threshold = neverHalt) noexcept : thresholdLevel (threshold) {}

    void setThreshold (int level) noexcept { thresholdLevel.store (level, std::memory_order_relaxed); }
    int getThreshold() const noexcept { return thresholdLevel.load (std::memory_order_relaxed); }

    void append (const Event& event) override;

    /** A breakpoint trap: stops in the debugger, and ends a process that has none. */
    static void haltNow();

private:
    // Read by whichever thread reports, written under the registry lock.
    std::atomic<int> thresholdLevel;
};

/** Reports an event to every registered sink, with the location of the report
    (see TRACE_LOCATION). Any thread; the sinks run on the calling thread. */
void traceDebug (const juce::String& message, const juce::String& location);
void traceInfo (const juce::String& message, const juce::String& location);
void traceWarning (const juce::String& message, const juce::String& location);
void traceError (const juce::String& message, const juce::String& location);

/** Registers a sink (once, however often it is added). The caller keeps ownership
    and removes it before deleting it. Sinks are added and removed only while no
    other thread reports events: the walk over them takes no lock. */
void addTrace (Trace* sink);

/** Unregisters a sink; an unknown sink is ignored. */
void removeTrace (Trace* sink);

/** From now on every error event stops in the debugger. */
void haltOnErrors();

/** Error events pass again (the default). */
void continueOnErrors();

/** The location text of a report: the path, a colon and the line number. */
juce::String sourceLocation (const char* file, int line);
} // namespace trace

/** The location of the line it is written on, for the trace functions. */
#define TRACE_LOCATION (::trace::sourceLocation (__FILE__, __LINE__))
