// The built-in layouts. Eight controller slots applied with eight different layouts to
// one mapping set: goal under 10 ms for all eight. With them all mapped, the message path
// (a MIDI thread's look-up, value byte and queueing): goal under 5 us per message.

#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiControllersMappings.h"
#include "orva/midi/orva_ParametersCommandsManager.h"

#include "MidiBenchSupport.h"

#include <benchmark/benchmark.h>

#include <set>

namespace
{
using Layout = orva::MidiControllersMappings::MidiController;
using Words = orva::ParametersCommandsManager;

using orvabench::TimingCommandTarget;

struct Slot
{
    Layout layout;
    int midiChannel;
    const char* device;
};

const Slot slots[] = {
    { Layout::VCI100KSNewFirmware, 1, "slot 1" }, { Layout::CDJ400DeckA, 1, "slot 2" },
    { Layout::CDJ400DeckB, 2, "slot 3" },         { Layout::VCM100, 1, "slot 4" },
    { Layout::SCS1DFocusedDeck, 3, "slot 5" },    { Layout::TotalControl, 1, "slot 6" },
    { Layout::DP2, 0, "slot 7" },                 { Layout::IMix, 1, "slot 8" },
};
constexpr int rowsOfTheSlots = 79 + 23 + 23 + 46 + 20 + 64 + 107 + 61;

void applySlots (orva::MidiMappingSet& set)
{
    auto* registry = orva::MidiControllersMappings::getInstance();
    for (const auto& slot : slots)
        registry->registerMidiController (slot.layout, &set, slot.midiChannel, slot.device, true);
}

/** The application's commands as far as the layouts use them: found once by applying
    the layouts over a manager that knows every word of the device channels. */
juce::Array<juce::CommandID> commandsOfTheLayouts()
{
    TimingCommandTarget everything;
    for (int id = 0x20050; id <= 0x20065; ++id)
        everything.commands.add (id);
    everything.commands.addArray ({ 0x30001, 0x30002 });
    for (int action : { 0, 5, 6, 7, 12, 13, 14, 15 })
        for (int channel = 0; channel <= 5; ++channel)
            for (int id = 0; id < 256; ++id)
                everything.commands.add (Words::makeParameterCommand ((unsigned char) action, (unsigned char) channel, (unsigned char) id, 0));

    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&everything);
    orva::MidiMappingSet probe (&manager, std::make_unique<orvabench::NoMidiInputs>());
    applySlots (probe);

    std::set<juce::CommandID> used;
    if (auto xml = probe.createXml())
        for (auto* mapping : xml->getChildIterator())
            used.insert ((juce::CommandID) mapping->getStringAttribute ("commandId").getHexValue32());
    juce::Array<juce::CommandID> result;
    for (auto id : used)
        result.add (id);
    return result;
}

struct LayoutWorld
{
    LayoutWorld()
    {
        target.commands = commandsOfTheLayouts();
        manager.registerAllCommandsForTarget (&target);
        manager.setFirstCommandTarget (&target);
        set = std::make_unique<orva::MidiMappingSet> (&manager, std::make_unique<orvabench::NoMidiInputs>());
    }

    ~LayoutWorld() { manager.setFirstCommandTarget (nullptr); }

    TimingCommandTarget target;
    juce::ApplicationCommandManager manager;
    std::unique_ptr<orva::MidiMappingSet> set;
};

LayoutWorld& world() { return orvabench::madeOnce<LayoutWorld>(); }

void BM_EightSlotsApplied (benchmark::State& state)
{
    auto& w = world();
    for (auto _ : state)
    {
        state.PauseTiming();
        w.set->clearAllMidiEvents();
        state.ResumeTiming();
        applySlots (*w.set);
    }
    if (w.set->getNumMidiEvents() != rowsOfTheSlots)
        return state.SkipWithError ("the eight slots did not leave every row of their layouts");
}
BENCHMARK (BM_EightSlotsApplied)->Unit (benchmark::kMillisecond);

void BM_MessagePathWithEightSlotsMapped (benchmark::State& state)
{
    auto& w = world();
    w.set->clearAllMidiEvents();
    applySlots (*w.set);
    if (w.set->getNumMidiEvents() != rowsOfTheSlots)
        return state.SkipWithError ("the eight slots are not all mapped");

    // The iMix crossfader, a row of the last slot applied.
    orvabench::timeMessagePath (state, *w.set, w.target, "slot 8", juce::MidiMessage::controllerEvent (1, 65, 100));
}
BENCHMARK (BM_MessagePathWithEightSlotsMapped);
} // namespace
