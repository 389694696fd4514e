#pragma once

#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiInputPorts.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace orvabench
{
/** No MIDI inputs: the benchmarks feed the set's entry point themselves. */
class NoMidiInputs : public orva::MidiInputPorts
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() const override { return {}; }
    void addCallback (const juce::String&, juce::MidiInputCallback*) override {}
    void removeCallback (const juce::String&, juce::MidiInputCallback*) override {}
    void setInputEnabled (const juce::String&, bool) override {}
    bool isInputEnabled (const juce::String&) const override { return false; }
    juce::ChangeBroadcaster* getChangeSource() override { return nullptr; }
};

/** Knows the given commands and records the time of every invocation. */
class TimingCommandTarget : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.addArray (commands); }
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override { info.setInfo ("c", {}, "Bench", 0); }
    bool perform (const InvocationInfo&) override
    {
        times.push_back (juce::Time::getMillisecondCounterHiRes());
        return true;
    }

    juce::Array<juce::CommandID> commands;
    std::vector<double> times;
};

/** The object made once per process and ended with the framework, not by the exit handlers. */
template <typename T>
T& madeOnce()
{
    static T* const made = []
    {
        auto* t = new T();
        atFrameworkShutdown ([t] { delete t; });
        return t;
    }();
    return *made;
}

/** The MIDI thread's part of a message, timed per message; the dispatch runs every 200
    messages, untimed, to keep the queue short as its timer does. Fails when not every
    message reached the target. */
inline void timeMessagePath (benchmark::State& state, orva::MidiMappingSet& set, TimingCommandTarget& target,
                             const juce::String& inputName, const juce::MidiMessage& message)
{
    target.times.clear();
    int sinceDrain = 0;
    for (auto _ : state)
    {
        set.handleIncomingMidiMessageFrom (inputName, message);
        if (++sinceDrain == 200)
        {
            state.PauseTiming();
            set.timerCallback();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    set.timerCallback();
    if (target.times.size() != (size_t) state.iterations())
        return state.SkipWithError ("not every message reached the target");
    state.SetItemsProcessed (state.iterations());
}
} // namespace orvabench
