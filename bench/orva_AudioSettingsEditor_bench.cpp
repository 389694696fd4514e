#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/support/orvatest_JackDummyServer.h"
#include "BenchSupport.h"
#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/engine/settings/orva_AudioSettings.h"
#include "orva/ui/audio/orva_AudioRoutingConfigDisplay.h"
#include "orva/ui/audio/orva_AudioSettingsEditor.h"
#include "orva/ui/audio/orva_OrvaAudioDeviceSelectorComponent.h"

namespace
{
// Building the audio page over the JACK device "system" of a dummy server (6 playback
// ports), laid out at the panel's 450 x 425, and deleting it, as a click on the "Audio"
// button does (goal: under 50 ms). The device manager is the benchmark's own.
void BM_JackAudioPageCreateEditor (benchmark::State& state)
{
    orvatest::JackDummyServer server (44100, 512, 6, 4);
    if (! server.isRunning())
    {
        state.SkipWithError (server.getError().toRawUTF8());
        return;
    }

    {
        juce::AudioDeviceManager manager;
        manager.getAvailableDeviceTypes(); // a new manager makes its types on first use
        if (const auto error = orvatest::openJackDevice (manager, 44100, 512); error.isNotEmpty())
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }

        const orva::AudioSettings settings (&manager, nullptr, 4, 6);
        for (auto _ : state)
        {
            std::unique_ptr<orva::AudioSettingsEditor> editor (settings.createEditor());
            editor->setSize (450, 425);
            auto* selector = dynamic_cast<orva::OrvaAudioDeviceSelectorComponent*> (editor->getDeviceSelector());
            if (selector == nullptr || selector->getOutputChannelList() == nullptr
                || selector->getOutputChannelList()->getNumRows() != 6 || selector->getDeviceBox().getText() != "system")
            {
                state.SkipWithError ("the page does not show the JACK device's six outputs");
                break;
            }
            benchmark::DoNotOptimize (editor.get());
        }
        manager.closeAudioDevice();
    }
}
BENCHMARK (BM_JackAudioPageCreateEditor)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (0.5));

// One hover of the routing diagram at the page's 330 x 115: the pointer moves onto the
// other mixer connector, the lines are rebuilt and the whole diagram with its
// connectors is painted (goal: under 1 ms).
void BM_RoutingDiagramHoverRepaint (benchmark::State& state)
{
    // The session's routing in its first preset, "Simple Stereo": four lines.
    orva::SessionAudioProcessor session (4, 8);
    orva::AudioRoutingConfigDisplay diagram;
    diagram.setBounds (0, 0, 330, 115);
    if (diagram.getPath (0).isEmpty() || diagram.getPath (3).isEmpty())
    {
        state.SkipWithError ("the diagram draws no lines");
        return;
    }
    juce::Image image (juce::Image::ARGB, 330, 115, true);
    int hovered = 0;
    for (auto _ : state)
    {
        hovered = 1 - hovered;
        diagram.mouseDownOn (&diagram.getMixerConnector (hovered), true, true);
        image.clear (image.getBounds());
        juce::Graphics g (image);
        diagram.paintEntireComponent (g, true);
    }
    // The frame of the zones is on the picture, and the hovered connector's lines are lit.
    if (image.getPixelAt (1, 57).getAlpha() != 255 || diagram.getPathColour (hovered == 0 ? 0 : 2).getAlpha() != 255)
        state.SkipWithError ("the diagram was not painted");
}
BENCHMARK (BM_RoutingDiagramHoverRepaint)->Unit (benchmark::kMicrosecond)->MinTime (orvabench::minTime (0.5));
} // namespace
