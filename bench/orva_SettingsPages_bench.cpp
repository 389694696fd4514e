#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "../tests/support/midi_CommandFixtures.h"
#include "BenchSupport.h"
#include "kestrune/ui/ks_AboutComponent.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsFile.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/settings/orva_MidiSettingsEditor.h"
#include "orva/ui/settings/orva_SettingsPanel.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace
{
/** Commands in the categories of the program, as the key page lists them. */
struct ManyCommands : juce::ApplicationCommandTarget
{
    static constexpr int count = 120;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override
    {
        for (int i = 0; i < count; ++i)
            ids.add (0x70000 + i);
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        static const char* const categories[] = { "General", "Recording", "All Players", "Mixer", "Player A", "Player B" };
        const int i = (int) id - 0x70000;
        info.setInfo ("Command " + juce::String (i), "Bench command", categories[i % 6], 0);
        info.addDefaultKeypress ('a' + i % 26, i % 2 == 0 ? juce::ModifierKeys::commandModifier : juce::ModifierKeys::shiftModifier);
    }
    bool perform (const InvocationInfo&) override { return true; }
};

/** The program's settings with every holder, over a device manager and MIDI inputs of
    the benchmark's own, so that no other benchmark's device owner is touched. Made once
    and kept until the framework's shutdown. */
struct PreferencesSpine
{
    PreferencesSpine()
    {
        // The settings file's place is fixed at construction: a temporary one.
        const char* previous = std::getenv ("XDG_CONFIG_HOME");
        const juce::String saved (previous != nullptr ? previous : "");
        home.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);
        settings = std::make_unique<orva::SettingsFile> ("Tarsk", "Kestrune", "settings");
        if (previous != nullptr)
            ::setenv ("XDG_CONFIG_HOME", saved.toRawUTF8(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");

        orva::initialiseOrva (settings.get(), "Tarsk", "Kestrune", nullptr);
        settings->registerSettings (provider);
        settings->addAudioSettingsFor (&devices, 8, 8);
        // The key page lists what the command manager knows: a program's worth of commands.
        orva::getCommandManager()->registerAllCommandsForTarget (&commands);
        // As the preferences window sets it: the About page is the about box.
        settings->aboutPageFactory = kestrune::createAboutComponent;
        settings->addKeyboardSettingsFor (orva::getCommandManager()->getKeyMappings());
        settings->addMidiSettingsFor (orva::getMidiMappingSet());
        ports.addInput ("Controller A");
        ports.addInput ("Controller B");
    }

    ~PreferencesSpine()
    {
        orva::Recorder::deleteInstance();
        settings.reset();
        orva::shutdownOrva();
        home.deleteRecursively();
    }

    juce::File home = orvabench::scratchFolder().getNonexistentChildFile ("tarsk-bench-prefs", "", false);
    std::unique_ptr<orva::SettingsFile> settings;
    orva::KestruneSettingsProvider provider { juce::Rectangle<int> (0, 0, 1440, 900) };
    juce::AudioDeviceManager devices;
    miditest::FakeMidiInputPorts ports;
    ManyCommands commands;
};

PreferencesSpine& getSpine()
{
    static PreferencesSpine* const made = [] {
        auto* spine = new PreferencesSpine();
        orvabench::atFrameworkShutdown ([spine] { delete spine; });
        return spine;
    }();
    return *made;
}

juce::Component* makePage (int page)
{
    auto& spine = getSpine();
    auto* settings = spine.settings.get();
    switch (page)
    {
        case 0: return settings->createMediaSettingsPage();
        case 1: return settings->createAudioSettingsPage();
        case 2: return settings->createKeyboardSettingsPage();
        case 3: return new orva::MidiSettingsEditor (spine.ports);
        case 4: return settings->createRecSettingsPage();
        default: return settings->aboutPageFactory();
    }
}

const char* const pageNames[] = { "General", "Audio", "Keyboard", "MIDI", "Recording", "About" };

// Building one page of the preferences, laid out at the panel's 450 x 425, and deleting
// it, as a click on its button does (goal: under 50 ms each).
void BM_BuildSettingsPage (benchmark::State& state)
{
    const int page = (int) state.range (0);
    state.SetLabel (pageNames[page]);
    getSpine();
    // In a parent, as in the panel: the key page fills its tree only then.
    juce::Component panel;
    panel.setSize (450, 500);

    for (auto _ : state)
    {
        std::unique_ptr<juce::Component> built (makePage (page));
        if (built == nullptr)
        {
            state.SkipWithError ("no page was built");
            return;
        }
        panel.addAndMakeVisible (*built);
        built->setBounds (0, 75, 450, 425);
        // Every page holds its controls; the MIDI page its eight slots.
        if (built->getNumChildComponents() == 0)
        {
            state.SkipWithError ("the page holds no control");
            return;
        }
        if (auto* midi = dynamic_cast<orva::MidiSettingsEditor*> (built.get()); midi != nullptr && midi->getTabs().getNumTabs() != 8)
        {
            state.SkipWithError ("the MIDI page has not its eight slots");
            return;
        }
        if (auto* keys = dynamic_cast<juce::KeyMappingEditorComponent*> (built.get()))
        {
            int rows = 0;
            for (auto* child : keys->getChildren())
                if (auto* tree = dynamic_cast<juce::TreeView*> (child))
                    rows = tree->getNumRowsInTree();
            if (rows < 6)
            {
                state.SkipWithError ("the key page lists no category");
                return;
            }
        }
        benchmark::DoNotOptimize (built.get());
    }
}
BENCHMARK (BM_BuildSettingsPage)->DenseRange (0, 5)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (0.5));
} // namespace
