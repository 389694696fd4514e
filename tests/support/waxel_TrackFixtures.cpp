/*
 * Makes music tracks for tests, reads them back asynchronously and builds reference waxels to
 * compare with. The usual path is writeMusic for the file, decodeAll for the samples a loaded
 * source delivers, waxelsOf for waxels made straight from those, and expectSameWaxels for the
 * verdict. decodeAll depends on pumpUntil: the pieces arrive on the message thread, so its loop
 * has to run while the read is going on.
 */
#include "support/waxel_TrackFixtures.h"

#include "support/analysis_MusicGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace waxeltest
{
// An extension other than .wav, .mp3 or .flac gives false, since no encoder then replaces the
// initial exit code of -1.
bool writeMusic (const juce::File& file, double seconds, int seed)
{
    analysis::MusicStyle style;
    style.seconds = seconds;
    style.seed = seed;
    auto audio = analysis::renderMusic (style);
    audio.applyGain (0.8f);

    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".wav")
        return fixtures::writeWav (file, audio, style.sampleRate, 16);

    // For track.mp3 the encoder's input is track.source.wav, beside the target.
    const auto wav = file.withFileExtension (".source.wav");
    if (! fixtures::writeWav (wav, audio, style.sampleRate, 16))
        return false;

    int code = -1;
    if (extension == ".mp3")
        code = fixtures::runTool ({ "lame", "--quiet", "-b", "192", wav.getFullPathName(), file.getFullPathName() });
    else if (extension == ".flac")
        code = fixtures::runTool ({ "flac", "--silent", "-f", "-o", file.getFullPathName(), wav.getFullPathName() });
    // Removed whether or not the encoder succeeded, so a failed run leaves no intermediate file.
    wav.deleteFile();
    return code == 0 && file.existsAsFile();
}

namespace
{
// Puts each piece at its own place in the track, so the order of arrival does not matter;
// stretches that never arrive stay silent.
struct Collector : orva::AsynchronousReadCallback
{
    explicit Collector (int length) : samples (2, length) { samples.clear(); }

    void handlePartialRead (juce::AudioSampleBuffer* buffer, int startInBuffer, int offset, int numSamples,
                            juce::int64 requestStart, int) override
    {
        // A request from 1000 with offset 256 lands at 1256. A mono piece fills both channels,
        // because the source channel is capped at the buffer's last one.
        const int at = static_cast<int> (requestStart) + offset;
        for (int c = 0; c < 2; ++c)
            samples.copyFrom (c, at, *buffer, juce::jmin (c, buffer->getNumChannels() - 1), startInBuffer, numSamples);
    }
    void finishRead (juce::int64, int) override { finished = true; }

    juce::AudioSampleBuffer samples;
    bool finished = false;
};
} // namespace

juce::AudioSampleBuffer decodeAll (orva::MediaSource& source)
{
    const int length = static_cast<int> (source.getLengthInSamples());
    Collector collector (length);
    source.asyncRead (&collector, 0, length);
    EXPECT_TRUE (pumpUntil ([&] { return collector.finished; })) << "the track was never read";
    // The collector lives on this stack frame and a timeout above does not end the function, so
    // the read is cancelled before the return.
    source.cancelReads (&collector);
    return collector.samples;
}

orva::WaxelBuffer waxelsOf (const juce::AudioSampleBuffer& decoded, int spw, long long start, int numSamples)
{
    orva::WaxelBuffer buffer;
    buffer.clear (spw);
    buffer.setStartSample (start);
    buffer.setNumSamples (numSamples);

    // With 1000 decoded samples, start 900 and numSamples 200, end is 1000 and 100 samples are
    // added.
    const long long end = juce::jmin<long long> (start + numSamples, decoded.getNumSamples());
    if (end <= start)
        return buffer;

    const int n = static_cast<int> (end - start);
    juce::AudioSampleBuffer copy (decoded.getNumChannels(), n);
    for (int c = 0; c < decoded.getNumChannels(); ++c)
    {
        copy.copyFrom (c, 0, decoded, c, static_cast<int> (start), n);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (copy.getSample (c, i)))
                copy.setSample (c, i, 0.0f);
    }
    buffer.addFrom (&copy, 0, n, start);
    return buffer;
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // Asked once more, so a condition met in the last 5 ms slice counts even when the deadline has
    // passed.
    return condition();
}

void expectSameWaxels (const orva::WaxelBuffer& actual, const orva::WaxelBuffer& expected)
{
    // A different layout ends the comparison here, before waxels are paired by index.
    ASSERT_EQ (actual.getSamplesPerWaxel(), expected.getSamplesPerWaxel());
    ASSERT_EQ (actual.getStartSample(), expected.getStartSample());
    ASSERT_EQ (actual.getNumWaxels(), expected.getNumWaxels());

    int mismatches = 0;
    for (int i = 0; i < actual.getNumWaxels() && mismatches < 5; ++i)
    {
        const auto& a = actual[i];
        const auto& e = expected[i];
        // The leading 1 keeps some tolerance for sums near zero: an expected sum of 99 allows a
        // difference of 0.01.
        const bool same = a.getNumSamples() == e.getNumSamples() && a.getMinimumCode() == e.getMinimumCode()
                          && a.getMaximumCode() == e.getMaximumCode()
                          && std::abs (a.getPositiveSum() - e.getPositiveSum()) <= 1e-4f * (1.0f + std::abs (e.getPositiveSum()))
                          && std::abs (a.getNegativeSum() - e.getNegativeSum()) <= 1e-4f * (1.0f + std::abs (e.getNegativeSum()))
                          && std::abs (a.getSquareSum() - e.getSquareSum()) <= 1e-4f * (1.0f + e.getSquareSum());
        if (! same)
        {
            ++mismatches;
            ADD_FAILURE() << "waxel " << i << ": count " << a.getNumSamples() << " vs " << e.getNumSamples() << ", codes "
                          << (int) a.getMinimumCode() << "/" << (int) a.getMaximumCode() << " vs " << (int) e.getMinimumCode()
                          << "/" << (int) e.getMaximumCode() << ", sums " << a.getPositiveSum() << " vs " << e.getPositiveSum();
        }
    }
}
} // namespace waxeltest
