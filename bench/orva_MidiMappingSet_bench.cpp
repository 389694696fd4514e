// The MIDI road. The message path (a MIDI thread's look-up, value byte and queueing) with
// 300 mapped events, the message matching the last of them: goal under 2 us per message.
// From a message to its command's invocation on the message thread: goal, 99th
// percentile under 30 ms (the dispatch runs every 25 ms).

#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_ParametersCommandsManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
using Words = orva::ParametersCommandsManager;

// Lists no ports and registers no callbacks, so no device can add messages of its own. The
// benchmarks feed the mapping set by calling its handler directly.
class NoInputs : public orva::MidiInputPorts
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() const override { return {}; }
    void addCallback (const juce::String&, juce::MidiInputCallback*) override {}
    void removeCallback (const juce::String&, juce::MidiInputCallback*) override {}
    juce::ChangeBroadcaster* getChangeSource() override { return nullptr; }
};

// Stands at the receiving end of the road: each invocation leaves one time stamp, so the
// benchmarks can count the commands that ran and see when they ran.
class CountingTarget : public juce::ApplicationCommandTarget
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
    // Has no lock: perform() appends while the dispatch runs on the benchmark's own thread, which
    // is also the one that clears and reads it. The sending thread must not touch it.
    std::vector<double> times;
};

/** 30 commands with 10 events each, on a real command manager. */
struct MidiWorld
{
    MidiWorld()
    {
        for (int c = 0; c < 30; ++c)
            target.commands.add (Words::makeParameterCommand (15, 1, (unsigned char) (c + 1), 0));
        // Asks the target for its command list, so the 30 ids must be in place before this call.
        manager.registerAllCommandsForTarget (&target);
        manager.setFirstCommandTarget (&target);
        set = std::make_unique<orva::MidiMappingSet> (&manager, std::make_unique<NoInputs>());

        for (int c = 0; c < 30; ++c)
            for (int e = 0; e < 10; ++e)
            {
                const int index = c * 10 + e; // every (channel, number) once
                // Even indexes become controllers and odd ones notes, with the unused number set
                // to -1. Index 298 gives controller 18 on channel 11, index 299 gives note 18 on
                // channel 12.
                const auto event = index % 2 == 0
                                       ? orva::MidiEvent (index / 16, 1 + index % 16, -1, orva::MidiEvent::continuousController, "BENCH")
                                       : orva::MidiEvent (-1, 1 + index % 16, index / 16, orva::MidiEvent::noteOn, "BENCH");
                set->addMidiEvent (target.commands[c], event);
            }
        // The message of the bench matches the last event of the last command.
        set->addMidiEvent (target.commands[29], orva::MidiEvent (121, 16, -1, orva::MidiEvent::continuousController, "BENCH"), 9);
    }

    ~MidiWorld() { manager.setFirstCommandTarget (nullptr); }

    // Members are destroyed in reverse order: the set goes before the manager it points to, and
    // the manager before its target.
    CountingTarget target;
    juce::ApplicationCommandManager manager;
    std::unique_ptr<orva::MidiMappingSet> set;
};

MidiWorld& world()
{
    // Made once per process and ended with the framework, not by the exit handlers.
    static MidiWorld* const made = []
    {
        auto* w = new MidiWorld();
        orvabench::atFrameworkShutdown ([w] { delete w; });
        return w;
    }();
    return *made;
}

void BM_MidiMessagePath (benchmark::State& state)
{
    auto& w = world();
    if (w.set->getNumMidiEvents() != 300)
        return state.SkipWithError ("the map does not hold 300 events");

    // The world is shared and the framework may call this function several times with different
    // iteration counts, so old stamps would spoil the comparison at the end.
    w.target.times.clear();
    // Here the channel comes first and the controller second, the other way round from the
    // MidiEvent it has to match.
    const auto message = juce::MidiMessage::controllerEvent (16, 121, 100);
    int sinceDrain = 0;
    for (auto _ : state)
    {
        w.set->handleIncomingMidiMessageFrom ("BENCH", message);
        if (++sinceDrain == 200)
        {
            state.PauseTiming();
            w.set->timerCallback(); // the dispatch keeps the queue short, as its timer does
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    // Delivers what came after the last full batch: of 450 messages, 400 are dispatched in the
    // loop and 50 here.
    w.set->timerCallback();
    if (w.target.times.size() != (size_t) state.iterations())
        return state.SkipWithError ("not every message reached the target");
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_MidiMessagePath);

void BM_MessageToInvocationLatency (benchmark::State& state)
{
    auto& w = world();
    constexpr int count = 400;
    std::vector<double> p99s;

    for (auto _ : state)
    {
        w.target.times.clear();
        std::vector<double> sent (count);
        std::thread midi ([&] {
            for (int i = 0; i < count; ++i)
            {
                // Stamped before the call, so that the look-up and the queueing count as latency.
                // perform() reads the same clock.
                sent[(size_t) i] = juce::Time::getMillisecondCounterHiRes();
                w.set->handleIncomingMidiMessageFrom ("BENCH", juce::MidiMessage::controllerEvent (16, 121, i % 128));
                // The pauses run through 1.5, 2.2, 2.9, 3.6 and 4.3 ms, which spreads the messages
                // over the phases of the 25 ms dispatch period.
                std::this_thread::sleep_for (std::chrono::microseconds (1500 + 700 * (i % 5)));
            }
        });
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        // The timer and the commands run inside this dispatch loop, so it has to keep turning
        // while the other thread sends. The deadline of 20 seconds ends the wait if a message gets
        // lost.
        while (w.target.times.size() < count && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // Must come before any use or destruction of sent, which the thread writes by reference.
        midi.join();

        if (w.target.times.size() != count)
            return state.SkipWithError ("not every message was invoked");

        std::vector<double> latencies (count);
        // Pairs the stamps by position, which relies on commands being invoked in the order their
        // messages were sent.
        for (int i = 0; i < count; ++i)
            latencies[(size_t) i] = w.target.times[(size_t) i] - sent[(size_t) i];
        std::sort (latencies.begin(), latencies.end());
        // For 400 values this is index 396 of the sorted list, so three latencies lie above it.
        p99s.push_back (latencies[(size_t) (count * 99 / 100)]);
        state.counters["median_ms"] = latencies[count / 2];
    }
    // Reports the worst round's percentile, while median_ms holds the value of the round that ran
    // last.
    state.counters["p99_ms"] = *std::max_element (p99s.begin(), p99s.end());
}
// The time shown per iteration is mostly the sender's pauses, about 1.16 s for 400 messages. The
// latencies are in the counters.
BENCHMARK (BM_MessageToInvocationLatency)->Iterations (orvabench::iterations (3))->Unit (benchmark::kMillisecond);
} // namespace
