// The reader on real tracks: the pieces are decoded on the shared AsynchronousAudioReader
// thread and delivered through the message loop, which the tests run until they settle.

#include <gtest/gtest.h>

#include "orva/core/audio/waxels/orva_WaxelReader.h"

#include "crashdump/orva_DebugOutput.h"

#include "support/MediaSourceFixtures.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/waxel_TrackFixtures.h"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace orva;

// Registering from a static initialiser puts the environment in place before the tests run.
// GoogleTest takes ownership of the pointer, so it must not be deleted here.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

namespace
{
using Request = std::pair<long long, int>;

/** A reader that logs each request the first time one of its pieces arrives. */
class LoggingReader : public WaxelReader, public WaxelBufferListener
{
public:
    // The reader listens to itself. The destructor body still runs with the WaxelReader base
    // alive, so the listener can be removed there before the base goes.
    LoggingReader() { addListener (this); }
    ~LoggingReader() override { removeListener (this); }

    void handlePartialRead (juce::AudioSampleBuffer* buffer, int bufferStart, int offset, int count,
                            juce::int64 requestStart, int requestLength) override
    {
        // Comparing with the last entry is enough while the pieces of one request arrive one after
        // another: several pieces give a single entry. Logging comes before the base class decides
        // about the piece, so dropped pieces are logged too.
        if (requests.empty() || requests.back() != Request (requestStart, requestLength))
            requests.emplace_back (requestStart, requestLength);
        // Without this call no piece would reach the buffer and the unread range would not shrink,
        // so waiting for isSettled would time out.
        WaxelReader::handlePartialRead (buffer, bufferStart, offset, count, requestStart, requestLength);
    }

    void waxelBufferChanged (int first, int count) override
    {
        EXPECT_EQ (first, 0);
        EXPECT_EQ (count, 0);
        // Tests compare this counter before and after a step to see whether listeners were told
        // anything.
        ++changes;
    }

    /** What the waveform layer does before each paint. */
    void prepare (double startMs, double lengthMs)
    {
        setStart (startMs);
        setLength (lengthMs);
    }

    // Both halves matter: no request may be pending, and no sample of the window may be left
    // unread. A reader between tracks or windows can meet one without the other.
    bool isSettled() const { return ! isReadInFlight() && getUnreadRange().isEmpty(); }

    std::vector<Request> requests;
    int changes = 0;
};

constexpr double rate = 44100.0;
constexpr int granularity = WaxelReader::readGranularity;

/** The requests the reader makes over a window with nothing read, in its order. */
std::vector<Request> expectedOrder (long long start, long long end, long long centre, bool reversed)
{
    std::vector<Request> order;
    // Cuts a range into granularity-sized requests from the end where reading begins, leaving any
    // shorter remainder for last. For a range of 2.5 granules, forward leaves the half granule at
    // the top, backward leaves it at the bottom.
    auto run = [&] (long long from, long long to, bool backwards)
    {
        if (! backwards)
            for (long long s = from; s < to; s += granularity)
                order.emplace_back (s, static_cast<int> (std::min<long long> (granularity, to - s)));
        else
            for (long long e = to; e > from; e -= granularity)
            {
                // The request start is e - n, because a request is described by its lowest sample
                // even when the requests walk backwards.
                const auto n = std::min<long long> (granularity, e - from);
                order.emplace_back (e - n, static_cast<int> (n));
            }
    };
    if (! reversed)
    {
        // Forward playback reads what lies ahead of the centre first, then the part behind it,
        // also from low to high.
        run (centre, end, false);
        run (start, centre, false);
    }
    else
    {
        // Reversed playback reads down from the centre to the start, then from the end down to the
        // centre, so the samples just after the centre come last.
        run (start, centre, true);
        run (centre, end, true);
    }
    return order;
}

// The tests own the sources and give the reader a raw pointer, so a source has to outlive its use
// by the reader. Files live in a temporary folder that belongs to the fixture and outlasts the
// sources, which are locals of the test bodies.
class WaxelReaderOnTracks : public testing::Test
{
protected:
    std::unique_ptr<MediaSource> load (const juce::String& name, double seconds, int seed = 3)
    {
        const auto file = folder.getChildFile (name);
        // ASSERT cannot be used in a function that returns a value, so a failed write is reported
        // here and the callers stop on a null source.
        EXPECT_TRUE (waxeltest::writeMusic (file, seconds, seed)) << name;
        return std::unique_ptr<MediaSource> (decktest::loadFile (file));
    }

    fixtures::TemporaryFolder folder { "waxel-reader" };
};
} // namespace

TEST_F (WaxelReaderOnTracks, ChoosesPowersOfTenOfSamplesPerWaxel)
{
    auto source = load ("short.wav", 1.0);
    ASSERT_NE (source, nullptr);
    WaxelReader reader;
    reader.setMedia (source.get(), 100.0);
    // The waxel size is the largest power of ten not above the samples per pixel: 5 ms is 220.5
    // samples and gives 100, 300 ms is 13230 and gives 10000. At 2500 ms, 110250 samples would
    // give 100000, but the size is capped at 65535, the most a waxel's sixteen-bit count can hold.
    for (const auto& [ms, spw] : { std::pair { 5.0, 100 }, std::pair { 0.04, 1 }, std::pair { 2500.0, 65535 },
                                   std::pair { 100.0, 1000 }, std::pair { 300.0, 10000 }, std::pair { 0.03, 1 } })
    {
        reader.setScale (ms);
        EXPECT_EQ (reader.getSamplesPerWaxel(), spw) << ms;
    }
    reader.setMedia (nullptr, 0.0);
}

TEST_F (WaxelReaderOnTracks, SettledItsBufferEqualsWaxelsMadeStraightFromTheDecodedSamples)
{
    for (const auto* name : { "music.wav", "music.flac", "music.mp3" })
    {
        SCOPED_TRACE (name);
        auto source = load (name, 20.0);
        ASSERT_NE (source, nullptr);
        const auto decoded = waxeltest::decodeAll (*source);

        LoggingReader reader;
        reader.setScale (5.0);
        reader.setMedia (source.get(), 2000.0);
        reader.prepare (10000.0, 2000.0);
        reader.prepare (10000.0, 2000.0);
        // The window is three visible lengths with the view in the middle: (10000 - 2000) ms at
        // 44100 Hz is sample 352800, and each length of 2000 ms is 88200 samples.
        EXPECT_EQ (reader.getReadStart(), 352800) << "one visible length before the view";
        EXPECT_EQ (reader.getReadSampleCount(), 3 * 88200);
        ASSERT_TRUE (waxeltest::pumpUntil ([&] { return reader.isSettled(); }));
        EXPECT_TRUE (WaxelReader::sanityCheck (reader));
        // Requests at the edge of a range may be shorter than the granularity, so this is an upper
        // bound.
        for (const auto& [start, length] : reader.requests)
            EXPECT_LE (length, granularity);

        // The reference is cut from one continuous decode at the same absolute start. A lost,
        // doubled or shifted piece at a request boundary would show up as a differing waxel.
        waxeltest::expectSameWaxels (reader.getWaxelBuffer(), waxeltest::waxelsOf (decoded, 100, 352800, 3 * 88200));
        reader.setMedia (nullptr, 0.0);
    }
}

TEST_F (WaxelReaderOnTracks, ReadsFromThePlayHeadInThePlayingDirectionFirst)
{
    auto source = load ("order.wav", 30.0);
    ASSERT_NE (source, nullptr);

    for (bool reversed : { false, true })
    {
        LoggingReader reader;
        reader.setScale (5.0);
        reader.setMedia (source.get(), 2000.0);
        reader.prepare (2000.0, 2000.0);
        reader.prepare (2000.0, 2000.0);
        ASSERT_TRUE (waxeltest::pumpUntil ([&] { return reader.isSettled(); }));

        // A jump far away: the whole new window is unread.
        reader.setReversed (reversed);
        reader.requests.clear();
        reader.setStart (20000.0);
        ASSERT_TRUE (waxeltest::pumpUntil ([&] { return reader.isSettled(); }));

        const long long start = reader.getReadStart();
        const long long end = start + reader.getReadSampleCount();
        // The old window ended at 6000 ms and the new one runs from 18000 to 24000 ms, so nothing
        // carries over and the full order can be predicted. Its middle, 21000 ms, is where reading
        // begins.
        EXPECT_EQ (start, 18000 * 44100 / 1000);
        const auto expected = expectedOrder (start, end, start + reader.getReadSampleCount() / 2, reversed);
        EXPECT_EQ (reader.requests, expected) << (reversed ? "reversed" : "forward");
        reader.setMedia (nullptr, 0.0);
    }
}

TEST_F (WaxelReaderOnTracks, AOneScreenScrollReadsOnlyTheNewScreenAndAZoomKeepingTheWaxelSizeReadsNothing)
{
    auto source = load ("scroll.wav", 30.0);
    ASSERT_NE (source, nullptr);
    const auto decoded = waxeltest::decodeAll (*source);

    LoggingReader reader;
    reader.setScale (5.0);
    reader.setMedia (source.get(), 2000.0);
    reader.prepare (5000.0, 2000.0);
    reader.prepare (5000.0, 2000.0);
    ASSERT_TRUE (waxeltest::pumpUntil ([&] { return reader.isSettled(); }));
    // Taken before the scroll, because prepare moves the window. It stands at 9000 ms, sample
    // 396900, while the scrolled window reaches to 11000 ms, which leaves 88200 samples to read.
    const long long oldEnd = reader.getReadStart() + reader.getReadSampleCount();

    reader.requests.clear();
    reader.prepare (7000.0, 2000.0);
    ASSERT_TRUE (waxeltest::pumpUntil ([&] { return reader.isSettled(); }));
    long long requested = 0;
    for (const auto& [start, length] : reader.requests)
    {
        // A request starting below the old end would read samples again that the buffer had kept
        // across the scroll.
        EXPECT_GE (start, oldEnd);
        requested += length;
    }
    EXPECT_EQ (requested, 88200) << "one screen";
    waxeltest::expectSameWaxels (reader.getWaxelBuffer(),
                                 waxeltest::waxelsOf (decoded, 100, reader.getReadStart(), reader.getReadSampleCount()));

    reader.requests.clear();
    reader.setScale (6.0); // 264.6 samples per pixel: still 100 per waxel
    EXPECT_FALSE (reader.isReadInFlight());
    // The condition is never met, so the message loop runs for its full limit of 50 and gives an
    // unwanted read the chance to deliver something. The result is ignored for that reason.
    waxeltest::pumpUntil ([] { return false; }, 50);
    EXPECT_TRUE (reader.requests.empty());

    // 2205 samples per pixel: 1000 per waxel, everything again.
    reader.setScale (50.0);
    EXPECT_EQ (reader.getWaxelBuffer().getSamplesPerWaxel(), 1000);
    EXPECT_TRUE (reader.isReadInFlight());
    ASSERT_TRUE (waxeltest::pumpUntil ([&] { return reader.isSettled(); }));
    waxeltest::expectSameWaxels (reader.getWaxelBuffer(),
                                 waxeltest::waxelsOf (decoded, 1000, reader.getReadStart(), reader.getReadSampleCount()));
    reader.setMedia (nullptr, 0.0);
}

TEST_F (WaxelReaderOnTracks, ATrackChangeInFlightCancelsAndTheOldTrackCanGo)
{
    auto a = load ("a.wav", 20.0, 5);
    auto b = load ("b.mp3", 20.0, 6);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    const auto decodedB = waxeltest::decodeAll (*b);

    LoggingReader reader;
    reader.setScale (5.0);
    reader.setMedia (a.get(), 4000.0);
    ASSERT_TRUE (reader.isReadInFlight());

    // The change comes while a read of the first track is in flight. Once setMedia returns, the
    // reader may no longer touch that track, as it is destroyed on the next line.
    reader.setMedia (b.get(), 4000.0);
    a.reset(); // its pieces must never arrive
    EXPECT_TRUE (reader.isReadInFlight()) << "the next read starts at once";
    ASSERT_TRUE (waxeltest::pumpUntil ([&] { return reader.isSettled(); }));
    waxeltest::expectSameWaxels (reader.getWaxelBuffer(), waxeltest::waxelsOf (decodedB, 100, 0, reader.getReadSampleCount()));

    // Taken before detaching, so the comparison at the end covers both setMedia with null and the
    // later prepare: neither may notify the listeners.
    const int changes = reader.changes;
    reader.setMedia (nullptr, 0.0);
    EXPECT_EQ (reader.getReadSampleCount(), 0);
    reader.prepare (1000.0, 1000.0);
    EXPECT_FALSE (reader.isReadInFlight()) << "without a track nothing is read";
    EXPECT_EQ (reader.changes, changes);
}

TEST_F (WaxelReaderOnTracks, AnEmptyWindowAsksForNoRead)
{
    auto source = load ("empty.wav", 1.0);
    ASSERT_NE (source, nullptr);
    LoggingReader reader;
    // A track with a visible length of zero gives an empty window. Listeners are still told about
    // the new track, unlike when the track is taken away.
    reader.setMedia (source.get(), 0.0);
    EXPECT_TRUE (reader.getUnreadRange().isEmpty());
    EXPECT_FALSE (reader.isReadInFlight());
    EXPECT_GT (reader.changes, 0);
    reader.setMedia (nullptr, 0.0);
}

TEST_F (WaxelReaderOnTracks, NonFiniteSamplesOfADamagedFloatFileCountAsSilence)
{
    auto audio = juce::AudioSampleBuffer (2, 44100);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (c, i, 0.5f * std::sin (0.01f * i));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Left gets a NaN at i and right an infinity at i + 7, negative just for the odd 5001. As the
    // channels are mixed to mono, damage in either one reaches the mix, so eight separate samples
    // are affected, two of each kind being neighbours or nearly so.
    for (int i : { 10, 5000, 5001, 30000 })
    {
        audio.setSample (0, i, nan);
        audio.setSample (1, i + 7, i % 2 == 0 ? inf : -inf);
    }
    const auto file = folder.getChildFile ("damaged.wav");
    ASSERT_TRUE (fixtures::writeWav (file, audio, rate, 32));
    std::unique_ptr<MediaSource> source (decktest::loadFile (file));
    ASSERT_NE (source, nullptr);
    const auto decoded = waxeltest::decodeAll (*source);
    // If decoding had already replaced the bad values, the checks below would pass without
    // exercising the reader, so the test stops here in that case.
    ASSERT_FALSE (std::isfinite (decoded.getSample (0, 5000))) << "the chain passes the damage on";

    LoggingReader reader;
    reader.setScale (0.04); // one sample per waxel: every damaged sample has a waxel of its own
    reader.setMedia (source.get(), 1000.0);
    ASSERT_TRUE (waxeltest::pumpUntil ([&] { return reader.isSettled(); }));
    const auto& buffer = reader.getWaxelBuffer();
    for (int i = 0; i < buffer.getNumWaxels(); ++i)
    {
        // A NaN or infinity that enters a running sum stays in it, so the sums reveal one that
        // slipped through. The minimum and maximum codes are whole numbers and could not show it.
        ASSERT_TRUE (std::isfinite (buffer[i].getSquareSum())) << i;
        ASSERT_TRUE (std::isfinite (buffer[i].getPositiveSum())) << i;
    }
    waxeltest::expectSameWaxels (buffer, waxeltest::waxelsOf (decoded, 1, 0, reader.getReadSampleCount()));
    reader.setMedia (nullptr, 0.0);
}

TEST_F (WaxelReaderOnTracks, PiecesOutsideTheUnreadRangeOrOverAReadPartAreDropped)
{
    EXPECT_FALSE (Debug::waxels.load());
    auto source = load ("drops.wav", 20.0);
    ASSERT_NE (source, nullptr);
    LoggingReader reader;
    reader.setScale (5.0);
    reader.setMedia (source.get(), 2000.0);
    reader.prepare (5000.0, 2000.0);
    reader.prepare (5000.0, 2000.0);
    ASSERT_TRUE (waxeltest::pumpUntil ([&] { return reader.isSettled(); }));

    // One screen further: the new screen is unread, next to what was read.
    reader.setReversed (true); // so the next read starts away from the seam
    reader.prepare (7000.0, 2000.0);
    // The window moved from 3000..9000 ms to 5000..11000 ms, leaving one unread range. Its two
    // bounds are the seam at sample 396900 and the end of the window.
    const auto unreadBefore = reader.getUnreadRange().getBounds();
    ASSERT_EQ (unreadBefore.size(), 2u);
    const long long seam = unreadBefore.front();

    // Summing the counts shows whether a piece was accepted, even a silent one. Before the first
    // piece the kept 4000 ms account for 176400 samples.
    auto countAll = [&]
    {
        long long n = 0;
        for (int i = 0; i < reader.getWaxelBuffer().getNumWaxels(); ++i)
            n += reader.getWaxelBuffer()[i].getNumSamples();
        return n;
    };
    const long long before = countAll();

    // From here until the final wait the message loop does not run, so pieces of the reader's own
    // request cannot arrive in between and the counts change through these direct calls alone.
    juce::AudioSampleBuffer piece (2, 1000);
    piece.clear();
    reader.handlePartialRead (&piece, 0, 0, 1000, reader.getReadStart() + reader.getReadSampleCount() + 5000, 1000);
    reader.handlePartialRead (&piece, 0, 0, 1000, 0, 1000);
    EXPECT_EQ (countAll(), before) << "outdated pieces";
    // Half of this piece covers samples already read and half covers unread ones. Adding it would
    // count the first 500 samples twice, and the unread bounds must stay as they were so that the
    // other 500 are still fetched.
    reader.handlePartialRead (&piece, 0, 0, 1000, seam - 500, 1000);
    EXPECT_EQ (countAll(), before) << "a piece over a read part is dropped whole";
    EXPECT_EQ (reader.getUnreadRange().getBounds(), unreadBefore);

    reader.handlePartialRead (&piece, 0, 0, 1000, seam, 1000);
    EXPECT_EQ (countAll(), before + 1000) << "an unread piece is added";
    EXPECT_EQ (reader.getUnreadRange().getBounds().front(), seam + 1000);

    // The reader must still finish the window after the hand-fed piece has taken the first 1000
    // samples out of the unread range.
    ASSERT_TRUE (waxeltest::pumpUntil ([&] { return reader.isSettled(); }));
    reader.setMedia (nullptr, 0.0);
}
