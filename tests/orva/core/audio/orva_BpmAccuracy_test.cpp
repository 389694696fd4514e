#include <gtest/gtest.h>

#include "orva/core/audio/orva_Bpm.h"
#include "support/analysis_MusicGenerator.h"

#include <cmath>
#include <cstdio>

namespace
{
using namespace orva;

/** Feeds a track the way a loaded track's background read does: 32768-sample pieces. */
float detect (juce::AudioSampleBuffer& track, double rate)
{
    Bpm bpm (2, rate);
    constexpr int piece = 32768;

    for (int start = 0; start < track.getNumSamples(); start += piece)
    {
        juce::AudioSampleBuffer block (2, piece);
        const int n = std::min (piece, track.getNumSamples() - start);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, track, c, start, n);
        bpm.processBlock (juce::AudioSourceChannelInfo (&block, 0, n));
    }

    return bpm.getBpm();
}

// Twenty tempos from 80 to 150 BPM, with straight and swung hats, four-on-the-floor and
// broken kicks, a bass line and a noise floor. Accuracy1 counts estimates within 4 %.
TEST (BpmAccuracy, FindsTheTempoOfDrumAndBassMaterialAcrossTheDefaultRange)
{
    Bpm::setBpmRange (78, 155);

    int withinFourPercent = 0;
    double errorSum = 0.0;
    constexpr int numTempos = 20;

    for (int i = 0; i < numTempos; ++i)
    {
        analysis::MusicStyle style;
        style.bpm = 80.0 + 70.0 * i / (numTempos - 1);
        style.swing = (i % 3) * 0.15;
        style.fourOnTheFloor = (i % 2) == 0;
        style.seconds = 30.0;
        style.seed = 17 + i;

        auto track = analysis::renderMusic (style);
        const double found = detect (track, style.sampleRate);
        const double error = std::fabs (found - style.bpm) / style.bpm;

        if (error <= 0.04)
            ++withinFourPercent;
        errorSum += error;

        std::printf ("tempo %7.2f swing %.2f %s -> %7.2f (%+.2f %%)\n", style.bpm, style.swing,
                     style.fourOnTheFloor ? "4/4  " : "broken", found, 100.0 * (found - style.bpm) / style.bpm);
    }

    const double accuracy1 = static_cast<double> (withinFourPercent) / numTempos;
    std::printf ("Accuracy1 %.0f %%, mean error %.2f %%\n", 100.0 * accuracy1, 100.0 * errorSum / numTempos);

    // Four-on-the-floor below about 117 BPM comes out at 4/3 of its tempo: the
    // four-beat window then also spans three beats, and the correlation leans towards
    // shorter lags while the detector's power estimate settles. Everything else lands
    // within a fraction of a percent.
    EXPECT_GE (accuracy1, 0.75);
    EXPECT_LE (errorSum / numTempos, 0.09);
}
} // namespace
