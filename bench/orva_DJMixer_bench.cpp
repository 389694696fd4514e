// Cost of one DJ mixer block: the session's 10-channel buffer through both channels
// (selector, trim, 3-band EQ, cue send, mute, fader and meter), the crossfader, the master
// volume and meter and the cue bus, with both channels cueing, meters pushing to visible
// displays and channel 1's bass knob moving every block (a redesign every block).
// The goal is under 0.5 % of the block's duration on one core; the "percentOfBlock"
// counter gives the measured share at 44.1 kHz.

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>

namespace
{
constexpr double sampleRate = 44100.0;

struct ShownDisplay : orva::VuMeterDisplayBase
{
    ShownDisplay() { setVisible (true); }
};

/** Three displays, made and deleted within each run, while the framework exists. */
struct Displays
{
    ShownDisplay channel1, channel2, master;
};

void BM_DJMixerBlock (benchmark::State& state)
{
    const int frames = static_cast<int> (state.range (0));
    Displays displays;

    orva::DJMixerAudioProcessor mixer;
    mixer.getChannelSelectorAudioProcessor (1)->setInputMap (orva::MixerComponent::playerA);
    mixer.getChannelSelectorAudioProcessor (2)->setInputMap (orva::MixerComponent::playerB);
    mixer.prepareToPlay (sampleRate, frames);
    mixer.setVuMeterDisplay (1, &displays.channel1);
    mixer.setVuMeterDisplay (2, &displays.channel2);
    mixer.setVuMeterDisplay (-1, &displays.master);
    mixer.getCueingAudioProcessor (1)->setCueing (true);
    mixer.getCueingAudioProcessor (2)->setCueing (true);
    mixer.setCrossfaderGains (0.8f, 0.6f);
    mixer.setGain (0.6f, 2);
    mixer.setTrebleGain (0.7f, 2);

    // What the session delivers: previewer, deck A, line A, deck B, line B.
    juce::AudioBuffer<float> input (10, frames);
    for (int c = 0; c < 10; ++c)
        for (int i = 0; i < frames; ++i)
            input.setSample (c, i, 0.3f * static_cast<float> (std::sin (0.01 * (c + 1) * i)));
    juce::AudioBuffer<float> buffer (10, frames);
    juce::MidiBuffer midi;

    double totalSeconds = 0.0;
    int block = 0;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        mixer.setBassGain (static_cast<float> (block++ % 16) / 16.0f, 1);

        const auto start = std::chrono::steady_clock::now();
        mixer.processBlock (buffer, midi);
        const auto end = std::chrono::steady_clock::now();

        benchmark::DoNotOptimize (buffer.getReadPointer (2)[frames - 1]);
        const double seconds = std::chrono::duration<double> (end - start).count();
        state.SetIterationTime (seconds);
        totalSeconds += seconds;
    }

    for (int meter : { 1, 2, -1 })
        mixer.setVuMeterDisplay (meter, nullptr);

    if (buffer.getMagnitude (0, frames) <= 0.0f)
        state.SkipWithError ("the mixer's output was silent");

    const double blockSeconds = frames / sampleRate;
    state.counters["percentOfBlock"] = 100.0 * (totalSeconds / static_cast<double> (state.iterations())) / blockSeconds;
    state.SetItemsProcessed (state.iterations() * frames);
}
} // namespace

BENCHMARK (BM_DJMixerBlock)->Arg (128)->Arg (256)->Arg (512)->UseManualTime()->Unit (benchmark::kMicrosecond);
