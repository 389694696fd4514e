/*
 * Sends a steady 0.8 signal through the fader and compares the peak its meter passes to a display
 * with the samples that come out. A meter placed before the gain stage shows the input level at
 * any gain; one placed after it shows the level times the gain. The shared helper attaches the
 * display and settles the gain before it measures.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_ChannelFaderWithVuMeterAudioProcessor.h"
#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"
#include "support/mixer_AudioIOTeardown.h"

using orva::ChannelFaderWithVuMeterAudioProcessor;

namespace
{
juce::MidiBuffer midi;

/** The level the fader's meter shows after a few steady blocks at the given fader gain. */
float meteredPeak (bool vuBeforeFader, float faderGain, float* outputSample)
{
    ChannelFaderWithVuMeterAudioProcessor fader (2, vuBeforeFader);
    fader.prepareToPlay (44100, 512);
    orva::VuMeterDisplayBase display;
    display.setVisible (true);
    fader.getVuMeterAudioProcessor().setDisplay (&display);
    fader.getVolumeStageAudioProcessor().getGainStageAudioProcessor().internalSetGain (faderGain);

    // Let the gain ramp pass, then measure from cleared meters.
    juce::AudioBuffer<float> buffer (2, 512);
    fader.processBlock (buffer, midi);
    fader.releaseResources();
    fader.prepareToPlay (44100, 512);
    for (int block = 0; block < 3; ++block)
    {
        // Processing is in place, so the input is written afresh for each block; otherwise a gain
        // of 0.5 would compound to 0.4, 0.2, 0.1.
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.8f, 512);
        fader.processBlock (buffer, midi);
    }
    *outputSample = buffer.getSample (0, 100);
    // The display is declared after the fader and so destroyed first. Detaching it keeps the meter
    // from holding a dangling pointer.
    fader.getVuMeterAudioProcessor().setDisplay (nullptr);
    return display.getValue (0).peak;
}
} // namespace

TEST (ChannelFaderTest, MeterBeforeTheFaderIgnoresTheFaderGain)
{
    for (float gain : { 1.0f, 0.5f, 0.0f })
    {
        float out = 0;
        EXPECT_EQ (meteredPeak (true, gain, &out), 0.8f) << gain;
        EXPECT_FLOAT_EQ (out, 0.8f * gain);
    }
}

TEST (ChannelFaderTest, MeterAfterTheFaderShowsTheFadedLevel)
{
    float out = 0;
    EXPECT_FLOAT_EQ (meteredPeak (false, 0.5f, &out), 0.4f);
    EXPECT_EQ (meteredPeak (false, 0.0f, &out), 0.0f);
}

TEST (ChannelFaderTest, NamesAndParts)
{
    ChannelFaderWithVuMeterAudioProcessor fader (2, true);
    EXPECT_EQ (fader.getName(), "ChannelFaderWithVuMeter");
    EXPECT_TRUE (fader.isVuBeforeFader());
    EXPECT_EQ (fader.getGain(), 1.0f);
    EXPECT_EQ (fader.getVuMeterAudioProcessor().getName(), "VuMeter");
    fader.prepareToPlay (48000, 256);
    // Hold times scale with the prepared rate: 38400 / 48000 is 0.8 s and 96000 / 48000 is 2 s.
    EXPECT_EQ (fader.getVuMeterAudioProcessor().getPeakHoldSamples(), 38400);
    EXPECT_EQ (fader.getVuMeterAudioProcessor().getClipHoldSamples(), 96000);
}
