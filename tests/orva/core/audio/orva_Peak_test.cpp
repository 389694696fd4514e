/*
 * Exercises Peak, which holds two byte arrays per track, an envelope in row 0 and onsets in row 1,
 * together with tempo, cue points and a loop. One group of tests checks the grain arithmetic and
 * the saved file byte by byte, then damages saved files to see which are refused. Another feeds
 * tones through the analysis and compares the resulting grains, including while a second thread is
 * reading them. The file tests share a fixture that gives each test its own temporary folder and
 * one peak file path inside it.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/orva_Peak.h"
#include "orva/core/media/orva_PeakFileLocation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <bit>
#include <csignal>
#include <functional>
#include <map>
#include <numbers>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace
{
using namespace orva;

/** Lets this process write no file beyond a size, as a full disk would (root is held to
    it too, unlike to a read-only folder); writes past it fail instead of killing the
    process. */
class ScopedFileSizeLimit
{
public:
    // The signal is ignored before the limit is set, because a write past the limit would
    // otherwise end the process. Only the soft limit is lowered, so the destructor may raise it
    // again without special rights. The limit holds for the whole process, so the object should
    // live no longer than the save under test.
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        applied = setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        // The limit goes back first, then the handler, so at no moment can a write meet the limit
        // with the deadly default in place.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    // A test has to check this, since without the limit the save would succeed and the test would
    // prove nothing.
    bool applied = false;

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
};

class PeakTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name, so the folder still has to be made. The peak
        // file itself does not exist until a test saves it.
        folder = juce::File::createTempFile ("peaks");
        ASSERT_TRUE (folder.createDirectory());
        file = folder.getChildFile ("track.mp3.opk");
    }

    void TearDown() override { folder.deleteRecursively(); }

    // A missing file gives an empty block.
    juce::MemoryBlock bytesOf (const juce::File& f) const
    {
        juce::MemoryBlock block;
        f.loadFileAsData (block);
        return block;
    }

    /** Rewrites part of a saved file. */
    void patch (size_t offset, std::initializer_list<std::uint8_t> values)
    {
        // The bytes are written as given, so numbers have to be listed low byte first. The offset
        // and the values have to lie inside the file; nothing here checks that.
        auto block = bytesOf (file);
        size_t i = offset;
        for (auto v : values)
            static_cast<std::uint8_t*> (block.getData())[i++] = v;
        ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
    }

    void truncateTo (size_t size)
    {
        auto block = bytesOf (file);
        // Meant for shortening only: the leading bytes are kept, while a larger size would append
        // bytes of no defined value.
        block.setSize (size);
        ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
    }

    /** Fills both arrays with a recognisable pattern. */
    static void fillPattern (Peak& peak)
    {
        // Both patterns wrap modulo 256 and repeat only after 256 grains, and they run in opposite
        // directions, so shifted or swapped arrays are noticed.
        auto* buffer = peak.getPeakBuffer();
        for (int i = 0; i < buffer->getNumSamples(); ++i)
        {
            buffer->getWritePointer (0)[i] = static_cast<unsigned char> (i * 7);
            buffer->getWritePointer (1)[i] = static_cast<unsigned char> (255 - i * 3);
        }
    }

    juce::File folder;
    juce::File file;
};

// The inputs length and rate, followed by what a Peak with a 5 ms grain must make of them. The
// grain is rounded to whole samples, at least 1: 65536 x 0.005 = 327.68 gives 328, 220.5 gives
// 220, and 0.45 gives 1. The grain count is rounded up: 441000 / 220 = 2004.5 gives 2005. The
// short rate is the rate modulo 65536, so 96000 becomes 30464 and 65536 becomes 0. Seconds are cut
// to whole ones: 1000 / 90 gives 11.
struct GrainCase
{
    juce::int64 length;
    double rate;
    int grainSamples;
    int grains;
    int shortRate;
    int seconds;
};

class PeakGrains : public ::testing::TestWithParam<GrainCase>
{
};

TEST_P (PeakGrains, GrainAndGrainCountFollowTheTrueRate)
{
    const auto& c = GetParam();
    Peak peak (c.length, c.rate, 5.0);
    EXPECT_EQ (peak.getGrainInSamples(), c.grainSamples);
    EXPECT_EQ (peak.getPeaksLength(), c.grains);
    EXPECT_EQ (peak.getPeakBuffer()->getNumChannels(), 2);
    EXPECT_EQ (peak.getPeakBuffer()->getNumSamples(), c.grains);
    // The getter returns the full rate, even where the 16-bit field of the file cannot hold it.
    EXPECT_EQ (peak.getSampleRate(), static_cast<int> (c.rate));
    EXPECT_EQ (peak.getComputedPeakSize(), 0);

    // The 16-bit fields of the file keep the low bits of the rate and of the seconds.
    juce::TemporaryFile saved (".opk");
    // The temporary file is removed when this object ends, also on the early return below.
    if (c.grains == 0)
    {
        EXPECT_FALSE (peak.savePeaks (saved.getFile())) << "a file without grains would be refused on load";
        return;
    }
    ASSERT_TRUE (peak.savePeaks (saved.getFile()));
    juce::MemoryBlock block;
    saved.getFile().loadFileAsData (block);
    const auto* b = static_cast<const std::uint8_t*> (block.getData());
    // Low byte first, put together by hand so that the check does not depend on the byte order of
    // the machine.
    EXPECT_EQ (b[6] | (b[7] << 8), c.shortRate);
    EXPECT_EQ (b[32] | (b[33] << 8), c.seconds);
}

INSTANTIATE_TEST_SUITE_P (Tracks, PeakGrains,
                          ::testing::Values (GrainCase { 441000, 44100.0, 220, 2005, 44100, 10 },
                                             GrainCase { 480000, 48000.0, 240, 2000, 48000, 10 },
                                             GrainCase { 960000, 96000.0, 480, 2000, 30464, 10 },
                                             GrainCase { 655360, 65536.0, 328, 1999, 0, 10 },
                                             GrainCase { 1000, 90.0, 1, 1000, 90, 11 },
                                             GrainCase { 0, 44100.0, 220, 0, 44100, 0 }));

TEST_F (PeakTest, ASavedFreshPeakHasTheFileLayout)
{
    Peak peak (441000, 44100.0, 5.0);
    peak.setBpm (128.5f);
    peak.setCuePos (1, 1234.5, true);
    peak.setLoop (2000.0, 4000.0);
    ASSERT_TRUE (peak.savePeaks (file));

    const auto block = bytesOf (file);
    // A header of 96 bytes, then one byte per grain for the envelope and one for the onsets: 4106
    // bytes in all.
    ASSERT_EQ (block.getSize(), 96u + 2u * 2005u);
    const auto* b = static_cast<const std::uint8_t*> (block.getData());

    const auto u16 = [b] (int o) { return b[o] | (b[o + 1] << 8); };
    const auto u32 = [b] (int o) { return static_cast<std::uint32_t> (b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (b[o + 3] << 24)); };
    // Starts at the highest of the eight bytes and shifts down to the lowest, then takes the bits
    // as a double.
    const auto f64 = [b] (int o)
    {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | b[o + i];
        return std::bit_cast<double> (v);
    };

    EXPECT_EQ (u32 (0), 0u);
    // Bytes 4 and 5 hold the version, which decides on loading whether an onset array is expected.
    EXPECT_EQ (b[4], 0x03);
    EXPECT_EQ (b[5], 0x00);
    // 0xAC44 is 44100, stored low byte first.
    EXPECT_EQ (b[6], 0x44);
    EXPECT_EQ (b[7], 0xAC);
    EXPECT_EQ (u16 (8), 4);
    EXPECT_EQ (u16 (10), 0);
    EXPECT_EQ (u32 (12), 2005u);
    EXPECT_EQ (u32 (16), 44100u) << "the whole rate";
    EXPECT_EQ (u32 (20), 441000u) << "the length in samples";
    EXPECT_EQ (u32 (24), 0u);
    EXPECT_EQ (u32 (28), 0u);
    EXPECT_EQ (u32 (32), 10u);
    EXPECT_EQ (u32 (36), 0u);
    EXPECT_EQ (u32 (40), 1u);
    EXPECT_EQ (std::bit_cast<float> (u32 (44)), 128.5f);
    // Cue point i is a double at 48 + 8 x i, so the one set above sits at 56. The other three keep
    // -1, the mark for "not set". The loop follows at 80 and 88.
    EXPECT_EQ (f64 (48), -1.0);
    EXPECT_EQ (f64 (56), 1234.5);
    EXPECT_EQ (f64 (64), -1.0);
    EXPECT_EQ (f64 (72), -1.0);
    EXPECT_EQ (f64 (80), 2000.0);
    EXPECT_EQ (f64 (88), 4000.0);
}

TEST_F (PeakTest, SaveAndLoadKeepTheArraysAndTheMarks)
{
    Peak saved (441000, 44100.0, 5.0);
    fillPattern (saved);
    saved.setBpm (121.25f);
    saved.setCuePos (0, 10.0, true);
    saved.setCuePos (3, 99.5, true);
    saved.setLoop (500.0, 1500.0);
    ASSERT_TRUE (saved.savePeaks (file));

    // A separate object of the same track, so nothing can match merely because it was never
    // replaced.
    Peak loaded (441000, 44100.0, 5.0);
    ASSERT_TRUE (loaded.loadPeaks (file));
    EXPECT_TRUE (loaded.isLoaded());
    EXPECT_EQ (loaded.getPeaksLength(), 2005);
    // A loaded peak counts as fully computed, so a reader of the computed size may use the whole
    // arrays at once.
    EXPECT_EQ (loaded.getComputedPeakSize(), 2005);
    // After loading, the grain time comes from the file's whole seconds and grain count, not from
    // the 5 ms asked for.
    EXPECT_DOUBLE_EQ (loaded.getGrainInMs(), 10.0 * 1000.0 / 2005.0); // about 4.9875 ms
    EXPECT_EQ (loaded.getBpm(), 121.25f);
    EXPECT_EQ (loaded.getCuePos (0), 10.0);
    EXPECT_EQ (loaded.getCuePos (1), -1.0);
    EXPECT_EQ (loaded.getCuePos (3), 99.5);
    double start = 0.0, end = 0.0;
    loaded.getLoop (start, end);
    EXPECT_EQ (start, 500.0);
    EXPECT_EQ (end, 1500.0);

    for (int i = 0; i < 2005; ++i)
    {
        ASSERT_EQ (loaded.getPeakBuffer()->getReadPointer (0)[i], saved.getPeakBuffer()->getReadPointer (0)[i]) << i;
        ASSERT_EQ (loaded.getPeakBuffer()->getReadPointer (1)[i], saved.getPeakBuffer()->getReadPointer (1)[i]) << i;
    }
}

TEST_F (PeakTest, AnOlderVersionFillsTheEnvelopeOnly)
{
    Peak saved (441000, 44100.0, 5.0);
    fillPattern (saved);
    ASSERT_TRUE (saved.savePeaks (file));
    // Marks the file as version 2.
    patch (4, { 2, 0 });
    truncateTo (96 + 2005); // such a file has no onset array

    Peak loaded (441000, 44100.0, 5.0);
    ASSERT_TRUE (loaded.loadPeaks (file));
    for (int i = 0; i < 2005; ++i)
    {
        ASSERT_EQ (loaded.getPeakBuffer()->getReadPointer (0)[i], saved.getPeakBuffer()->getReadPointer (0)[i]) << i;
        // Row 1 stays at zero; the shorter file must neither be refused nor have envelope bytes
        // read as onsets.
        ASSERT_EQ (loaded.getPeakBuffer()->getReadPointer (1)[i], 0) << i;
    }
}

TEST_F (PeakTest, AFileOfTheEarlierFormIsCheckedByItsShortRateAndSeconds)
{
    Peak saved (441000, 44100.0, 5.0);
    fillPattern (saved);
    ASSERT_TRUE (saved.savePeaks (file));
    // Clears bytes 16 to 27. A zero whole rate and a zero length tell the loader to fall back on
    // the 16-bit rate at 6 and the seconds at 32.
    patch (16, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }); // no whole rate, no sample length

    Peak sameTrack (441000, 44100.0, 5.0);
    EXPECT_TRUE (sameTrack.loadPeaks (file));
    // 441500 / 44100 is 10.01, which is still 10 whole seconds, while 485100 samples below make 11
    // and are refused.
    Peak sameSeconds (441500, 44100.0, 5.0);
    EXPECT_TRUE (sameSeconds.loadPeaks (file)) << "only whole seconds can be compared";
    Peak longer (441000 + 44100, 44100.0, 5.0);
    EXPECT_FALSE (longer.loadPeaks (file));
}

TEST_F (PeakTest, RefusedFilesLeaveThePeakAsItWas)
{
    Peak saved (441000, 44100.0, 5.0);
    fillPattern (saved);
    saved.setBpm (140.0f);

    // Each entry damages a freshly saved file in one way. Offset 12 is the grain count, where four
    // 0xff bytes read as -1 and a top byte of 0x7f gives 2147483647, which must be refused without
    // asking for that much memory. At 16, 0xBB80 is a rate of 48000, and at 20 the length becomes
    // a single sample. Cutting one byte off the end shows that the arrays have to be complete.
    const std::vector<std::pair<const char*, std::function<void()>>> damages = {
        { "50 bytes", [&] { truncateTo (50); } },
        { "header only", [&] { truncateTo (96); } },
        { "onset array short by one", [&] { truncateTo (96 + 2 * 2005 - 1); } },
        { "no grains", [&] { patch (12, { 0, 0, 0, 0 }); } },
        { "negative grains", [&] { patch (12, { 0xff, 0xff, 0xff, 0xff }); } },
        { "huge grain count", [&] { patch (12, { 0xff, 0xff, 0xff, 0x7f }); } },
        { "another rate", [&] { patch (16, { 0x80, 0xbb, 0, 0 }); } },
        { "another length", [&] { patch (20, { 0x01, 0, 0, 0 }); } },
        { "missing", [&] { file.deleteFile(); } },
    };

    for (const auto& [name, damage] : damages)
    {
        ASSERT_TRUE (saved.savePeaks (file));
        damage();

        // A new target each time, given marks that differ from those in the file, so a loader that
        // copies the header before it has checked everything would be caught.
        Peak target (441000, 44100.0, 5.0);
        target.setCuePos (2, 777.0, true);
        target.setBpm (99.0f);
        EXPECT_FALSE (target.loadPeaks (file)) << name;
        EXPECT_FALSE (target.isLoaded()) << name;
        EXPECT_EQ (target.getCuePos (2), 777.0) << name << ": the marks are untouched";
        EXPECT_EQ (target.getBpm(), 99.0f) << name;
        EXPECT_EQ (target.getPeaksLength(), 2005) << name;
        // Still the 5 ms asked for; a taken-over header would have made it about 4.9875.
        EXPECT_DOUBLE_EQ (target.getGrainInMs(), 5.0) << name;
    }
}

TEST_F (PeakTest, A96kTrackKeepsItsTrueRate)
{
    Peak saved (960000, 96000.0, 5.0);
    ASSERT_TRUE (saved.savePeaks (file));
    const auto block = bytesOf (file);
    const auto* b = static_cast<const std::uint8_t*> (block.getData());
    EXPECT_EQ (b[6] | (b[7] << 8), 30464) << "the 16-bit field keeps the low bits";
    // Three bytes are enough here, as 96000 is below 2^24.
    EXPECT_EQ (b[16] | (b[17] << 8) | (b[18] << 16), 96000);

    Peak reloaded (960000, 96000.0, 5.0);
    ASSERT_TRUE (reloaded.loadPeaks (file));
    EXPECT_EQ (reloaded.getSampleRate(), 96000);
    EXPECT_EQ (reloaded.getGrainInSamples(), 480);

    // This rate matches the 16-bit field exactly, so only the whole rate at 16 can tell the two
    // tracks apart.
    Peak at30464 (960000, 30464.0, 5.0);
    EXPECT_FALSE (at30464.loadPeaks (file));
}

TEST_F (PeakTest, SavingReplacesTheWholeFileThroughARename)
{
    Peak longer (441000, 44100.0, 5.0);
    fillPattern (longer);
    ASSERT_TRUE (longer.savePeaks (file));

    Peak shorter (44100, 44100.0, 5.0);
    ASSERT_TRUE (shorter.savePeaks (file));
    // 44100 / 220 rounds up to 201 grains, so the file shrinks from 4106 to 498 bytes. Writing
    // over the old file in place would have left its tail behind.
    EXPECT_EQ (file.getSize(), 96 + 2 * shorter.getPeaksLength());

    // Counted once without hidden files and once with them, so a leftover temporary file is found
    // even if it is hidden.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file is left";

    // A folder that does not exist: refused, nothing written anywhere.
    EXPECT_FALSE (shorter.savePeaks (folder.getChildFile ("missing").getChildFile ("x.opk")));
    // Saving must not create the parent folder as a side effect.
    EXPECT_FALSE (folder.getChildFile ("missing").exists());
}

TEST_F (PeakTest, ASaveThatFailsHalfWayLeavesThePreviousFileReadable)
{
    Peak previous (441000, 44100.0, 5.0);
    fillPattern (previous);
    previous.setBpm (121.25f);
    ASSERT_TRUE (previous.savePeaks (file));
    // The whole content is kept for comparison, since a damaged file could still have the right
    // size.
    const auto before = bytesOf (file);

    Peak next (441000, 44100.0, 5.0);
    // A different tempo makes it visible which of the two saves is read back at the end.
    next.setBpm (90.0f);
    {
        // Room for the header and part of the arrays only.
        ScopedFileSizeLimit fullDisk (1000);
        ASSERT_TRUE (fullDisk.applied);
        EXPECT_FALSE (next.savePeaks (file)) << "a short write is a failed save";
    }

    // These checks come after the block, when the limit has been lifted.
    EXPECT_EQ (file.getSize(), static_cast<juce::int64> (before.getSize()));
    EXPECT_TRUE (bytesOf (file) == before) << "the previous file is untouched";
    Peak loaded (441000, 44100.0, 5.0);
    ASSERT_TRUE (loaded.loadPeaks (file));
    EXPECT_EQ (loaded.getBpm(), 121.25f);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file is left";
}

TEST_F (PeakTest, ClearZeroesTheArraysAndKeepsTheMarks)
{
    Peak peak (441000, 44100.0, 5.0);
    fillPattern (peak);
    peak.setCuePos (0, 12.0, true);
    // Saving and loading first sets the loaded flag and the computed size, so there is something
    // for clear to reset.
    ASSERT_TRUE (peak.savePeaks (file));
    ASSERT_TRUE (peak.loadPeaks (file));

    peak.clear();
    EXPECT_FALSE (peak.isLoaded());
    EXPECT_EQ (peak.getComputedPeakSize(), 0);
    EXPECT_EQ (peak.getCuePos (0), 12.0);
    // The bitwise or of both rows is 0 only if both bytes are.
    for (int i = 0; i < peak.getPeaksLength(); ++i)
        ASSERT_EQ (peak.getPeakBuffer()->getReadPointer (0)[i] | peak.getPeakBuffer()->getReadPointer (1)[i], 0);
}

TEST (Peak, MarksOfTheHeader)
{
    Peak peak (44100, 44100.0, 5.0);
    EXPECT_EQ (Peak::getMaxCuePointsNum(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (peak.getCuePos (i), -1.0);

    peak.setCuePos (2, 1234.5, true);
    EXPECT_EQ (peak.getCuePos (2), 1234.5);
    // With false the position passed in does not count; the cue point goes back to -1.
    peak.setCuePos (2, 1234.5, false);
    EXPECT_EQ (peak.getCuePos (2), -1.0);

    // Indices outside 0 to 3 are ignored. In the file layout a fifth cue point would fall on the
    // loop start and one at -1 on the tempo, so the tempo and loop checks below would show a stray
    // write.
    peak.setCuePos (4, 1.0, true);
    peak.setCuePos (-1, 1.0, true);
    EXPECT_EQ (peak.getCuePos (4), -1.0);
    EXPECT_EQ (peak.getBpm(), 0.0f);

    double start = 0.0, end = 0.0;
    peak.getLoop (start, end);
    EXPECT_EQ (start, -1.0);
    EXPECT_EQ (end, -1.0);
}

// value is normalised in an array whose largest entry is max, and should become normalised.
struct NormaliseCase
{
    unsigned char value, max, normalised;
};

class PeakNormalise : public ::testing::TestWithParam<NormaliseCase>
{
};

// 255 x (ln (v / m + 1) / ln 2)^0.4, rounded.
TEST_P (PeakNormalise, SpreadsOnsetsTowardsTheTop)
{
    const auto& c = GetParam();
    // Three grains of 220 samples, so the array holds exactly the maximum, the value under test
    // and a zero. For 25 of 51, ln (1.490) / ln 2 = 0.576, to the power 0.4 is 0.802, and times
    // 255 gives 204.
    Peak peak (220 * 3, 44100.0, 5.0);
    auto* onsets = peak.getPeakBuffer()->getWritePointer (1);
    onsets[0] = c.max;
    onsets[1] = c.value;
    onsets[2] = 0;
    peak.normalize (1);
    EXPECT_EQ (onsets[0], 255);
    EXPECT_EQ (onsets[1], c.normalised);
    EXPECT_EQ (onsets[2], 0);
}

INSTANTIATE_TEST_SUITE_P (Values, PeakNormalise,
                          ::testing::Values (NormaliseCase { 51, 51, 255 }, NormaliseCase { 0, 51, 0 },
                                             NormaliseCase { 25, 51, 204 }, NormaliseCase { 1, 51, 61 },
                                             NormaliseCase { 100, 200, 206 }));

TEST (Peak, NormalisingLeavesAllZeroChannelsAndOtherChannelsAlone)
{
    Peak peak (220 * 4, 44100.0, 5.0);
    auto* envelope = peak.getPeakBuffer()->getWritePointer (0);
    envelope[1] = 40;
    // The onsets are all zero, so there is no maximum to divide by and they must stay zero. The
    // envelope shows that the other row is not touched.
    peak.normalize (1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (peak.getPeakBuffer()->getReadPointer (1)[i], 0);
    EXPECT_EQ (envelope[1], 40);

    peak.normalizeAndThreshold (0.5f, 0);
    // A single non-zero entry is its own maximum and goes straight to 255.
    EXPECT_EQ (envelope[1], 255);

    envelope[0] = 100;
    envelope[1] = 40;
    envelope[2] = 60;
    peak.normalizeAndThreshold (0.5f, 0); // 40 -> 102, 60 -> 153 (> 127 -> 255)
    EXPECT_EQ (envelope[0], 255);
    // Below the threshold of 0.5 x 255 a value keeps its scaled size and is not set to zero.
    EXPECT_EQ (envelope[1], 102);
    EXPECT_EQ (envelope[2], 255);
}

//==============================================================================
juce::AudioSampleBuffer tone (double frequency, int length, double rate)
{
    // Both channels get the same sine at half scale. It begins at phase 0, so the first sample is
    // 0, which the test of a repeated analysis relies on.
    juce::AudioSampleBuffer buffer (2, length);
    for (int i = 0; i < length; ++i)
    {
        const auto v = static_cast<float> (0.5 * std::sin (2.0 * std::numbers::pi * frequency * i / rate));
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }
    return buffer;
}

double meanEnvelope (const Peak& peak, int from)
{
    double sum = 0.0;
    for (int i = from; i < peak.getPeaksLength(); ++i)
        sum += peak.getPeakBuffer()->getReadPointer (0)[i];
    // from has to be smaller than the number of grains, or this divides by zero.
    return sum / (peak.getPeaksLength() - from);
}

TEST (Peak, TheEnvelopeFollowsTheLowMidBand)
{
    constexpr int length = 44100;
    std::map<double, double> envelopes;

    // One tone below the band, one inside it and one above.
    for (double frequency : { 30.0, 250.0, 5000.0 })
    {
        Peak peak (length, 44100.0, 5.0);
        auto audio = tone (frequency, length, 44100.0);
        for (int start = 0; start < length; start += 8192)
        {
            // The last block is shorter, 44100 - 5 x 8192 = 3140 samples, and has to be accepted
            // like the full ones.
            const int n = std::min (8192, length - start);
            juce::AudioSampleBuffer block (2, n);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, audio, c, start, n);
            EXPECT_EQ (peak.processBlock (juce::AudioSourceChannelInfo (&block, 0, n)), n);
        }
        EXPECT_EQ (peak.getComputedPeakSize(), peak.getPeaksLength());
        // The first 50 grains, 11000 samples or a quarter of a second, are left out so that the
        // start of the tone does not weigh on the mean.
        envelopes[frequency] = meanEnvelope (peak, 50);
    }

    // The absolute bound comes first, because the ratios alone could also hold between levels
    // close to zero.
    EXPECT_GT (envelopes[250.0], 60.0);
    EXPECT_GT (envelopes[250.0], 3.0 * envelopes[5000.0]);
    EXPECT_GT (envelopes[250.0], 2.0 * envelopes[30.0]);
}

TEST (Peak, ConsecutiveBlocksGiveTheArraysOfOneLongBlock)
{
    // A block of 32768 samples is 136 grains of 240 and 128 samples more, so the block borders
    // fall inside grains. The analysis has to carry its place in the grain and its levels from one
    // block to the next. The 1228 samples at the end add a short last block.
    constexpr int length = 3 * 32768 + 1228;
    const auto audio = tone (180.0, length, 48000.0);

    Peak whole (length, 48000.0, 5.0), pieces (length, 48000.0, 5.0);
    // The channel info takes a writable buffer, and audio is const.
    auto copy = audio;
    whole.processBlock (juce::AudioSourceChannelInfo (&copy, 0, length));

    for (int start = 0; start < length; start += 32768)
    {
        const int n = std::min (32768, length - start);
        juce::AudioSampleBuffer block (2, n);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, audio, c, start, n);
        pieces.processBlock (juce::AudioSourceChannelInfo (&block, 0, n));
    }

    for (int i = 0; i < whole.getPeaksLength(); ++i)
    {
        ASSERT_EQ (whole.getPeakBuffer()->getReadPointer (0)[i], pieces.getPeakBuffer()->getReadPointer (0)[i]) << i;
        ASSERT_EQ (whole.getPeakBuffer()->getReadPointer (1)[i], pieces.getPeakBuffer()->getReadPointer (1)[i]) << i;
    }
}

TEST (Peak, AnAnalysisAfterClearStartsAfresh)
{
    constexpr int length = 44100;
    const auto audio = tone (220.0, length, 44100.0); // starts at 0, so seeding adds nothing

    Peak fresh (length, 44100.0, 5.0), again (length, 44100.0, 5.0);
    auto first = audio, second = audio, third = audio;
    fresh.processBlock (juce::AudioSourceChannelInfo (&first, 0, length));
    // Half the track is 22050 samples, 100 grains and 50 samples, so clear meets an analysis
    // stopped within a grain and has to drop that remainder too.
    again.processBlock (juce::AudioSourceChannelInfo (&second, 0, length / 2));
    again.clear();
    again.processBlock (juce::AudioSourceChannelInfo (&third, 0, length));

    ASSERT_EQ (again.getComputedPeakSize(), fresh.getComputedPeakSize());
    for (int i = 0; i < fresh.getPeaksLength(); ++i)
        ASSERT_EQ (again.getPeakBuffer()->getReadPointer (0)[i], fresh.getPeakBuffer()->getReadPointer (0)[i]) << i;
}

TEST (Peak, TheComputedSizeIsReadOnAnotherThreadWhileTheAnalysisRuns)
{
    // The worker analyses block by block, as the analysis thread does; this thread reads
    // the size and the grains below it, as the waveform display does.
    constexpr int length = 4 * 44100;
    constexpr int blockSize = 2048;
    auto audio = tone (180.0, length, 44100.0);
    Peak peak (length, 44100.0, 5.0);

    // Set only after the last block, so once it reads true the full size must be visible.
    std::atomic<bool> finished { false };
    std::thread worker ([&] {
        for (int start = 0; start < length; start += blockSize)
            peak.processBlock (juce::AudioSourceChannelInfo (&audio, start, std::min (blockSize, length - start)));
        finished = true;
    });

    std::vector<int> sizes;
    unsigned sum = 0;
    for (bool last = false; ! last;)
    {
        // The flag is read before the size. The other way round, the worker could finish between
        // the two reads, and the loop would end on a size that is too small.
        last = finished.load();
        const int size = peak.getComputedPeakSize();
        sizes.push_back (size);
        // Only grains below the size just read are touched. They are complete by then, while the
        // worker goes on writing above them.
        for (int i = 0; i < size; ++i)
            sum += peak.getPeakBuffer()->getReadPointer (0)[i];
        std::this_thread::yield();
    }
    worker.join();

    EXPECT_TRUE (std::is_sorted (sizes.begin(), sizes.end())) << "the size never goes back";
    // The last pass ran after the worker had finished, so it has to have seen every grain.
    EXPECT_EQ (sizes.back(), peak.getPeaksLength());
    EXPECT_GT (sum, 0u) << "the grains below the size were read";
}

TEST (Peak, TheFileNameAndFolderComeFromTheSharedLocation)
{
    // Peak must give the same names and folder as the shared location class, or peaks saved
    // through one would not be found through the other.
    EXPECT_EQ (Peak::createPeakFileName ("/music/a/track.mp3"), PeakFileLocation::fileNameFor ("/music/a/track.mp3"));
    EXPECT_EQ (Peak::getPeakDirectory(), PeakFileLocation::currentPeakFolder().getFullPathName());
}
} // namespace
