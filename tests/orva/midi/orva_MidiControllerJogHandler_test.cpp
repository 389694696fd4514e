/*
 * Checks how the jog wheel decoders turn raw controller values into signed ticks and milliseconds,
 * and how they report the start and end of a scratch. A table of rows goes through a factory that
 * picks the decoder by name, then through one parameterised test that feeds the ticks it gets into
 * the millisecond conversion. The later tests call the decoders directly for jog ids, channels and
 * listener counts. The last two depend on the message loop, since an inferred stop reaches the
 * listener only while that loop runs.
 */
#include <gtest/gtest.h>

#include "orva/midi/orva_MidiControllerJogHandlers.h"
#include "support/midi_CommandFixtures.h"

#include <memory>

namespace
{
using namespace orva;

// One expected conversion. Ticks carry the direction in their sign and may be fractional, as the
// CDJ400 rows show.
struct TickRow
{
    const char* decoder;
    int rawValue;
    // Seconds covered by the message. Only the CDJ400 rows set it, because there the raw value is
    // a speed: 0.02 held for 1.0 s gives 20 ms.
    double dt;
    double ticks;
    double deltaMs;
};

std::unique_ptr<MidiControllerJogHandler> makeDecoder (const std::string& name)
{
    if (name == "VCI100")
        return std::make_unique<VCI100JogHandler>();
    if (name == "TotalControl")
        return std::make_unique<TotalControlJogHandler>();
    if (name == "CDJ400")
        return std::make_unique<CDJ400JogHandler> (2);
    if (name == "SCS1D")
        return std::make_unique<SCS1DJogHandler> (6);
    if (name == "IMix")
        return std::make_unique<IMixJogHandler>();
    if (name == "DP2")
        return std::make_unique<DP2JogHandler>();
    // Any other name ends here, which is how the "Default" row gets the base class. A misspelt
    // name would silently test the base class too.
    return std::make_unique<MidiControllerJogHandler>();
}

class JogTicks : public ::testing::TestWithParam<TickRow> {};

TEST_P (JogTicks, TurnRawValuesIntoTicksAndMilliseconds)
{
    const auto& row = GetParam();
    const auto decoder = makeDecoder (row.decoder);
    const double ticks = decoder->internalGetTickIncrementFor (row.rawValue, row.dt);
    EXPECT_NEAR (ticks, row.ticks, 1e-5) << row.decoder << " raw " << row.rawValue;
    // Takes the decoder's own ticks, not the row's. The tolerance is wider than for ticks because
    // some expected values are rounded to four decimals, such as 10.4167 for 10.41667.
    EXPECT_NEAR (decoder->getDeltaInMs (ticks), row.deltaMs, 1e-3) << row.decoder << " raw " << row.rawValue;
}

// Milliseconds per tick for 400, 128 and 75 ticks in 1333.33 ms: about 3.3333, 10.4167 and
// 17.7778.
constexpr double tick400 = 1333.3333333333333 / 400;
constexpr double tick128 = 1333.3333333333333 / 128;
constexpr double tick75 = 1333.3333333333333 / 75;

// The rows sit on the edges where the sign flips. TotalControl counts raw - 1 up to 63 and raw -
// 127 from 64, so 63 gives 62 and 64 gives -63. CDJ400 at raw 0 has speed -(63 * 0.06254 + 0.06) /
// 3 = -1.3333, hence -7.2 ticks in one second.
INSTANTIATE_TEST_SUITE_P (
    Decoders, JogTicks,
    ::testing::Values (TickRow { "VCI100", 65, 0, 1, tick400 }, TickRow { "VCI100", 64, 0, 0, 0 },
                       TickRow { "VCI100", 63, 0, -1, -3.3333 },
                       TickRow { "TotalControl", 1, 0, 0, 0 }, TickRow { "TotalControl", 127, 0, 0, 0 },
                       TickRow { "TotalControl", 2, 0, 1, tick128 }, TickRow { "TotalControl", 63, 0, 62, 62 * tick128 },
                       TickRow { "TotalControl", 64, 0, -63, -63 * tick128 }, TickRow { "TotalControl", 126, 0, -1, -tick128 },
                       TickRow { "CDJ400", 127, 0.010, 1.3125 * 5.4 * 0.010 * 1000 / 1000, 13.125 },
                       TickRow { "CDJ400", 64, 5.0, 0, 0 }, TickRow { "CDJ400", 65, 1.0, 0.02 * 5.4, 20.0 },
                       TickRow { "CDJ400", 0, 1.0, -(63 * 0.06253968179225922 + 0.06) / 3 * 5.4, -1333.3333 },
                       TickRow { "SCS1D", 63, 0, 1, 10.4167 }, TickRow { "SCS1D", 64, 0, -1, -10.4167 },
                       TickRow { "IMix", 65, 0, 1, 10.4167 }, TickRow { "IMix", 64, 0, -1, -10.4167 },
                       TickRow { "DP2", 69, 0, 5, 5 * tick75 }, TickRow { "DP2", 64, 0, 0, 0 },
                       TickRow { "Default", 9, 0, 1, 10.4167 }));

TEST (JogDecoders, JogsAndDecks)
{
    const TotalControlJogHandler total;
    EXPECT_EQ (total.getJogIdFor (24), 1);
    EXPECT_EQ (total.getJogIdFor (25), 0);
    EXPECT_EQ (total.getDeviceChannelForJogId (1), 3);
    EXPECT_EQ (total.getDeviceChannelForJogId (0), 2);
    // Id 7 lies beyond the two jogs and answers 0, which neither real jog does.
    EXPECT_EQ (total.getDeviceChannelForJogId (7), 0);
    EXPECT_TRUE (total.isAutoScratch());
    EXPECT_EQ (total.getNumJogs(), 2);

    const IMixJogHandler imix;
    EXPECT_EQ (imix.getJogIdFor (83), 0);
    EXPECT_EQ (imix.getDeviceChannelForJogId (0), 0) << "the iMix names the focused deck";

    const CDJ400JogHandler cdj (3);
    EXPECT_EQ (cdj.getLayout(), 3);
    EXPECT_FLOAT_EQ (cdj.getCDJ400Speed (63), -0.02f);
    EXPECT_FLOAT_EQ (cdj.getCDJ400Speed (65), 0.02f);
    EXPECT_NEAR (cdj.getCDJ400Speed (127), 1.3125, 1e-4);
    EXPECT_NEAR (cdj.getCDJ400Speed (0), -1.3333, 1e-4);
    EXPECT_FLOAT_EQ (cdj.getCDJ400Speed (64.5), 0.0f) << "64.5 rounds to even: standstill";
}

class CountingListener : public MidiControllerJogHandlerListener
{
public:
    void stopScratching (MidiControllerJogHandler*, int jogId) override
    {
        // Both vectors grow together, so one index names the same stop in each.
        stops.push_back (jogId);
        stopTimes.push_back (juce::Time::getMillisecondCounterHiRes());
    }

    std::vector<int> stops;
    std::vector<double> stopTimes;
};

TEST (JogDecoders, ListenerCounts)
{
    MidiControllerJogHandler decoder;
    CountingListener listener;

    decoder.retainListener (&listener);
    decoder.retainListener (&listener);
    EXPECT_EQ (decoder.getListenerCount (&listener), 2);
    decoder.releaseListener (&listener);
    decoder.releaseListener (&listener);
    EXPECT_EQ (decoder.getListenerCount (&listener), 0);
    decoder.releaseListener (&listener); // not listed: ignored
    // Shows that the surplus release left no debt: a count driven to -1 would come back as 0 here.
    decoder.retainListener (&listener);
    EXPECT_EQ (decoder.getListenerCount (&listener), 1) << "added back with a count of 1";
    decoder.forgetListener (&listener);
    EXPECT_EQ (decoder.getListenerCount (&listener), 0);
}

// A burst of messages on a touch-inferring decoder: start pending for each of them, one
// stop a full idle interval after the last, per jog; the next message starts anew.
TEST (JogDecoders, AutoScratchInfersTouchFromMovement)
{
    TotalControlJogHandler decoder;
    CountingListener listener;
    decoder.retainListener (&listener);

    EXPECT_TRUE (decoder.jogMoved (0)) << "the first message starts a movement";

    // Messages 30 ms apart for longer than the idle interval, while the message loop is
    // held back: a stop counted from the first one would be due as soon as it runs again.
    double lastMove = 0;
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_TRUE (decoder.shouldStartScratching (0));
        EXPECT_FALSE (decoder.shouldStopScratching (0));
        juce::Thread::sleep (30);
        lastMove = juce::Time::getMillisecondCounterHiRes(); // no later than the decoder's own
        // False because the movement is already under way; the call only puts off its stop.
        EXPECT_FALSE (decoder.jogMoved (0));
    }

    // Must be an ASSERT, as the next check reads the first stop time.
    ASSERT_TRUE (miditest::runMessageLoopUntil ([&] { return ! listener.stops.empty(); }, 10000));
    EXPECT_GE (listener.stopTimes[0] - lastMove, (double) decoder.getIdleInterval())
        << "the stop waits the whole idle interval after the last message";
    EXPECT_EQ (listener.stops, std::vector<int> { 0 });
    EXPECT_TRUE (decoder.shouldStopScratching (0));
    EXPECT_FALSE (decoder.shouldStartScratching (0));

    // Gives a timer that kept repeating the chance to send a second stop.
    miditest::runMessageLoop (250);
    EXPECT_EQ (listener.stops.size(), 1u) << "one stop per movement";

    EXPECT_TRUE (decoder.jogMoved (1)) << "the other jog is independent";
    // Moving jog 1 must not revive jog 0, whose movement has ended.
    EXPECT_FALSE (decoder.shouldStartScratching (0));
    ASSERT_TRUE (miditest::runMessageLoopUntil ([&] { return listener.stops.size() == 2; }));
    EXPECT_EQ (listener.stops[1], 1);

    EXPECT_TRUE (decoder.jogMoved (0)) << "a message after the stop starts a new movement";
    EXPECT_TRUE (decoder.shouldStartScratching (0));
    // Jog 0 is moving again, and the listener, declared after the decoder, is destroyed first, so
    // it is detached here.
    decoder.forgetListener (&listener);
}

TEST (JogDecoders, WithoutAutoScratchNoTimerRuns)
{
    VCI100JogHandler decoder;
    CountingListener listener;
    decoder.retainListener (&listener);
    EXPECT_TRUE (decoder.jogMoved (0));
    EXPECT_TRUE (decoder.shouldStartScratching (0));
    miditest::runMessageLoop (250);
    EXPECT_TRUE (listener.stops.empty());
    // A silent listener alone would not rule out a timer still waiting to fire.
    EXPECT_FALSE (decoder.isTimerRunning (0));
}
} // namespace
