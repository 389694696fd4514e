/*
 * Stamps each traced message with the current time, a level and a location and hands it to a
 * process-wide set of sinks. The four trace functions go through report to the registry, whose
 * append calls each sink in turn. One built-in sink raises SIGTRAP for events at or above its
 * threshold, which haltOnErrors and continueOnErrors move.
 */
#include "trace/trace_Trace.h"

#include <csignal>

namespace trace
{
// Null and repeated sinks are ignored, so append can call every entry unchecked and a sink gets an
// event once.
void CompositeTrace::add (Trace* sink)
{
    if (sink != nullptr)
        sinks.insertIfNotContained (sink);
}

void CompositeTrace::remove (Trace* sink)
{
    sinks.removeIfContained (sink);
}

bool CompositeTrace::contains (Trace* sink) const
{
    return sinks.contains (sink);
}

void CompositeTrace::append (const Event& event)
{
    for (auto* sink : sinks)
        sink->append (event);
}

//==============================================================================
void HaltingTrace::append (const Event& event)
{
    if (event.level >= getThreshold())
        haltNow();
}

void HaltingTrace::haltNow()
{
    // Only this process: JUCE's own break macro signals the whole process group.
    std::raise (SIGTRAP);
}

//==============================================================================
namespace
{
/** The process-wide set of sinks. It always holds its own halting member. */
class Registry : public CompositeTrace
{
public:
    // The base class and the halting member are already constructed when this body runs, so the
    // set receives a pointer to a live object.
    Registry() { add (&halting); }
    // Members are destroyed before the base class, so the pointer is taken out while halting still
    // exists.
    ~Registry() override { remove (&halting); }

    HaltingTrace halting;
    juce::CriticalSection lock;
};

// Built on first use, so a trace call made during another file's static initialisation finds a
// ready registry.
Registry& getRegistry()
{
    static Registry registry;
    return registry;
}

void report (int level, const juce::String& message, const juce::String& location)
{
    getRegistry().append ({ juce::Time::getCurrentTime(), level, message, location });
}
} // namespace

void traceDebug (const juce::String& message, const juce::String& location) { report (debugLevel, message, location); }
void traceInfo (const juce::String& message, const juce::String& location) { report (infoLevel, message, location); }
void traceWarning (const juce::String& message, const juce::String& location) { report (warningLevel, message, location); }
void traceError (const juce::String& message, const juce::String& location) { report (errorLevel, message, location); }

void addTrace (Trace* sink)
{
    auto& registry = getRegistry();
    const juce::ScopedLock sl (registry.lock);
    registry.add (sink);
}

void removeTrace (Trace* sink)
{
    auto& registry = getRegistry();
    const juce::ScopedLock sl (registry.lock);
    registry.remove (sink);
}

// The halting sink stays registered throughout; only its threshold changes, so levels below
// errorLevel pass without a halt.
void haltOnErrors()
{
    auto& registry = getRegistry();
    const juce::ScopedLock sl (registry.lock);
    registry.halting.setThreshold (errorLevel);
}

void continueOnErrors()
{
    auto& registry = getRegistry();
    const juce::ScopedLock sl (registry.lock);
    registry.halting.setThreshold (HaltingTrace::neverHalt);
}

juce::String sourceLocation (const char* file, int line)
{
    return juce::String (file) + ":" + juce::String (line);
}
} // namespace trace
