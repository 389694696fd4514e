// The automatic playlist over a playlist of the real collection: the row searches, and
// whole mixes on the session's two decks running on a JACK server with its dummy driver
// (MP3 and FLAC tones made at test time, each master sought near its end to keep the
// runs short).

#include "orva/engine/media/orva_AutoPlaylist.h"

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"
#include "orva/ui/media/orva_AutoPlaylistComponent.h"
#include "orva/ui/media/orva_DefaultAutoPlaylistSkin.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/orvatest_JackDummyServer.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <set>

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using orva::AutoPlaylist;
using orva::Player;
using playertest::Id;
using playertest::pump;
using playertest::pumpUntil;
using playertest::setSetting;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;

AutoPlaylist* automaticPlaylistOf (orva::MediaPlaylistAdapter& adapter)
{
    return dynamic_cast<AutoPlaylist*> (adapter.getAutoPlaylist());
}

//==============================================================================
/** The row searches over a playlist of files that exist or not; no decks needed. */
class AutoPlaylistSearch : public orva::test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        adapter = std::make_unique<orva::MediaPlaylistAdapter>();
        automatic = automaticPlaylistOf (*adapter);
        ASSERT_NE (automatic, nullptr);
    }

    void TearDown() override
    {
        adapter.reset();
        MediaLibraryTest::TearDown();
    }

    void makeRows (int n, const std::set<int>& missing)
    {
        adapter->removeElements ([&] { juce::SparseSet<int> all; all.addRange ({ 0, 100 }); return all; }());
        for (int row = 0; row < n; ++row)
        {
            const auto file = folder.getChildFile ("row" + juce::String (row) + ".wav");
            if (missing.count (row) == 0)
                file.replaceWithText ("x");
            else
                file.deleteFile();
            adapter->insertItem (insert (file.getFullPathName(), 300 + row), -1);
        }
    }

    fixtures::TemporaryFolder folder { "autoplaylist-search" };
    std::unique_ptr<orva::MediaPlaylistAdapter> adapter;
    AutoPlaylist* automatic = nullptr;
};

TEST_F (AutoPlaylistSearch, NextAndPreviousTryEachRowOnceAndWrapOnlyWithRepeat)
{
    struct Case { int n; std::set<int> missing; bool repeat; int cursor, next, previous; };
    const Case cases[] = {
        { 5, { 2, 3 }, false, 1, 4, 0 },
        { 5, { 2, 3 }, false, 4, -1, 1 },      // the last row: no wrap without repeat
        { 5, {}, false, 4, -1, 3 },
        { 5, {}, false, 0, 1, -1 },            // the first row: no wrap downwards either
        { 5, {}, true, 4, 0, 3 },
        { 5, { 0 }, true, 4, 1, 3 },           // a missing row 0 does not end a repeating playlist
        { 5, { 4 }, true, 0, 1, 3 },           // nor a missing last row going down
        { 5, { 1, 2, 3, 4 }, true, 0, 0, 0 },  // the cursor's own row comes last
        { 5, { 0, 1, 2, 3, 4 }, true, 2, -1, -1 },
        { 1, {}, true, 0, 0, 0 },              // a one-row playlist repeats
        { 1, {}, false, 0, -1, -1 },
    };

    for (const auto& c : cases)
    {
        makeRows (c.n, c.missing);
        automatic->setRepeatMode (c.repeat);
        automatic->setCurrentTrack (c.cursor);
        EXPECT_EQ (automatic->getNextValidTrack(), c.next) << c.n << " rows, repeat " << c.repeat << ", from " << c.cursor;
        EXPECT_EQ (automatic->getPreviousValidTrack(), c.previous) << c.n << " rows, repeat " << c.repeat << ", from " << c.cursor;
    }
}

TEST_F (AutoPlaylistSearch, StartsStoppedWithTheDefaultMixTimeAndSetsMixTimesInSeconds)
{
    EXPECT_EQ (automatic->getState(), 2);
    EXPECT_FALSE (automatic->isOn());
    EXPECT_EQ (automatic->getMixTime(), 3000);

    const std::pair<int, int> mixTimes[] = { { 0, 100 }, { 8, 8000 }, { 3, 3000 } };
    for (auto [seconds, ms] : mixTimes)
    {
        automatic->setMixTime (seconds);
        EXPECT_EQ (automatic->getMixTime(), ms);
    }
}

//==============================================================================
/** What the automatic playlist did: each change of (on, state, master, row) as a line,
    each crossfade with its positions and when each came, and each load of the next track
    and start of a mix with the position reports that led to it. */
struct Timeline
{
    struct Crossfade
    {
        double startMs = 0.0, endMs = 0.0;
        std::vector<double> positions, positionTimes;
    };

    /** A load or a mix's start: the remaining time in the master's report that made it
        (or the master's end when no report did), the remaining time in its report before,
        and the time just before the call that made it. */
    struct Decision
    {
        bool byReport = false, byEnd = false;
        double remaining = std::numeric_limits<double>::quiet_NaN();
        double previous = std::numeric_limits<double>::quiet_NaN();
        double beforeMs = 0.0;
    };

    void sample()
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        auto* master = automatic->masterPlayer();
        const juce::String deck = master == nullptr ? "-" : master == orva::getPlayer (0) ? "A" : "B";
        const auto line = juce::String (automatic->isOn() ? "on " : "off ") + juce::String (automatic->getState()) + " " + deck
                          + " " + juce::String (automatic->getCurrentTrack());
        const bool running = automatic->isTimerRunning (AutoPlaylist::crossfadeTimerId);
        if (lines.isEmpty() || lines.strings.getLast() != line)
            lines.add (line);

        const double x = orva::getMixerComponent()->getCrossfaderValue();

        if (running && ! crossfading)
        {
            crossfades.push_back ({ now, 0.0, {}, {} });
            if (onCrossfadeStart)
                onCrossfadeStart();
        }
        if (crossfading && x != lastX)
        {
            crossfades.back().positions.push_back (x);
            crossfades.back().positionTimes.push_back (now);
        }
        if (crossfading && ! running)
            crossfades.back().endMs = now;

        crossfading = running;
        lastX = x;
    }

    AutoPlaylist* automatic = nullptr;
    juce::StringArray lines;
    std::vector<Crossfade> crossfades;
    std::vector<Decision> loads, starts;
    // The last report of each deck that the automatic playlist acts on (playing forwards).
    std::map<const Player*, double> lastReport;
    std::function<void()> onCrossfadeStart;
    // While the test runs the message loop: what comes from it is sampled as it returns.
    bool pumping = false;
    bool crossfading = false;
    double lastX = -1.0;
};

/** The automatic playlist under test, as the playlist model holds it, sampling the
    timeline after each call from the message loop (a timer's tick, a deck's report or
    change) and noting each load and mix start with the report that made it. The loop
    can run two late ticks in one turn: sampled only per turn, one of them would be lost. */
class WatchedAutoPlaylist : public AutoPlaylist
{
public:
    WatchedAutoPlaylist (orva::PlaylistModel* model, Timeline& t) : AutoPlaylist (model), timeline (t) {}

    void timerCallback (int timerId) override { watch (nullptr, 0.0, [&] { AutoPlaylist::timerCallback (timerId); }); }

    void positionChanged (const Player* deck, double positionMs) override
    {
        const bool counted = deck != nullptr && deck->isPlaying() && ! deck->isReverse();
        watch (counted ? deck : nullptr, counted ? deck->getMediaLengthInMilliseconds() - positionMs : 0.0,
               [&] { AutoPlaylist::positionChanged (deck, positionMs); });
    }

    void playbackStateChanged (const Player* deck, orva::PlayerAudioProcessor::PlaybackState state) override
    {
        watch (nullptr, 0.0, [&] { AutoPlaylist::playbackStateChanged (deck, state); });
    }

    void mediaHasChanged (const Player* deck) override
    {
        watch (nullptr, 0.0, [&] { AutoPlaylist::mediaHasChanged (deck); });
    }

private:
    void watch (const Player* reporter, double remaining, const std::function<void()>& call)
    {
        // Calls the decks make from inside another are part of it.
        if (depth > 0)
        {
            call();
            return;
        }

        const double before = juce::Time::getMillisecondCounterHiRes();
        const int stateBefore = getState();
        const bool mixingBefore = isTimerRunning (crossfadeTimerId);
        const Player* master = masterPlayer();
        ++depth;
        call();
        --depth;

        const auto decision = [&]
        {
            Timeline::Decision d;
            d.byReport = reporter != nullptr && reporter == master;
            d.byEnd = reporter == nullptr && master != nullptr && ! master->isPlaying();
            if (d.byReport)
                d.remaining = remaining;
            if (const auto last = timeline.lastReport.find (master); last != timeline.lastReport.end())
                d.previous = last->second;
            d.beforeMs = before;
            return d;
        };
        if ((stateBefore == 0 || stateBefore == 1) && getState() == 3 && ! isTimerRunning (delayedLoadTimerId))
            timeline.loads.push_back (decision());
        if (! mixingBefore && isTimerRunning (crossfadeTimerId))
            timeline.starts.push_back (decision());

        if (reporter != nullptr)
            timeline.lastReport[reporter] = remaining;
        if (timeline.pumping)
            timeline.sample();
    }

    Timeline& timeline;
    int depth = 0;
};

/** The session's decks on JACK, a playlist model with its automatic playlist, and five
    tracks of 12 to 20 s, MP3 and FLAC in turn. */
class AutoPlaylistOnJack : public playertest::DeckTest
{
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<orvatest::JackDummyServer> (rate, blockSize);
        if (server->isRunning())
            openError = orvatest::openJackDevice (orva::AudioIO::getInstance()->getAudioDeviceManager(), rate, blockSize);

        tracks = std::make_unique<fixtures::TemporaryFolder> ("autoplaylist-tracks");
        for (int i = 0; i < 5; ++i)
            encodedOk = fixtures::encodeTone (tracks->getChildFile (trackName (i)), 2, 12.0 + 2 * i) && encodedOk;
    }

    static void TearDownTestSuite()
    {
        if (auto* io = orva::AudioIO::getInstanceIfMade())
            io->getAudioDeviceManager().closeAudioDevice();
        server.reset();
        tracks.reset();
    }

    static juce::String trackName (int i) { return "track" + juce::String (i) + (i % 2 == 0 ? ".mp3" : ".flac"); }

    void SetUp() override
    {
        ASSERT_TRUE (server->isRunning()) << "JACK's dummy server is needed for this test: " << server->getError();
        ASSERT_TRUE (openError.isEmpty()) << openError;
        ASSERT_TRUE (encodedOk) << "lame and flac are needed for this test";
        sessionMade = true;
        DeckTest::SetUp();
        setSetting (Id::autoCue, false);

        deckA = orva::getPlayer (0);
        deckB = orva::getPlayer (1);
        adapter = std::make_unique<orva::MediaPlaylistAdapter>();
        auto watched = std::make_unique<WatchedAutoPlaylist> (adapter.get(), timeline);
        automatic = watched.get();
        adapter->setAutoPlaylist (std::move (watched));
        ASSERT_EQ (automaticPlaylistOf (*adapter), automatic);
        timeline.automatic = automatic;
    }

    void TearDown() override
    {
        // A set-up refused before the session was made leaves nothing to take down.
        if (! sessionMade)
            return;
        if (automatic != nullptr)
            automatic->stop();
        adapter.reset();
        DeckTest::TearDown();
    }

    /** The first `count` tracks as rows of the current playlist. */
    void makeRows (int count)
    {
        // New files for every call: the collection skips a path it already holds.
        ++batch;
        for (int i = 0; i < count; ++i)
        {
            const auto file = folder.getChildFile (juce::String (batch) + "-" + trackName (i));
            ASSERT_TRUE (tracks->getChildFile (trackName (i)).copyFileTo (file));
            rowFiles.push_back (file);
            const int id = collection->importMediaFile (file.getFullPathName());
            ASSERT_NE (id, 0);
            adapter->insertItem (id, -1);
        }
    }

    /** Empties the playlist and the record for the next case. */
    void startOver()
    {
        // A mix still running sees at its next tick that it was switched off.
        automatic->stop();
        EXPECT_TRUE (pumpUntil ([this] { return ! automatic->isTimerRunning (AutoPlaylist::crossfadeTimerId); }, 2000));
        deckA->pause();
        deckB->pause();
        adapter->removeElements ([] { juce::SparseSet<int> all; all.addRange ({ 0, 100 }); return all; }());
        rowFiles.clear();
        timeline = {};
        timeline.automatic = automatic;
        lastSought = { nullptr, -2 };
    }

    /** Runs the message loop, sampling, until the condition holds; false after the time-out. */
    bool runUntil (const std::function<bool()>& condition, int timeoutMs, const std::function<void()>& eachTurn = {})
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        for (;;)
        {
            timeline.sample();
            if (eachTurn)
                eachTurn();
            if (condition())
                return true;
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;
            timeline.pumping = true;
            pump (1);
            timeline.pumping = false;
        }
    }

    /** Seeks the master once per row, `remaining` ms before its track's end. */
    std::function<void()> seekEachMasterNearItsEnd (double remaining)
    {
        return [this, remaining]
        {
            auto* master = automatic->masterPlayer();
            const int state = automatic->getState();
            if (master == nullptr || (state != 0 && state != 1) || ! master->isPlaying())
                return;
            const auto key = std::make_pair (master, automatic->getCurrentTrack());
            if (key == lastSought)
                return;
            lastSought = key;
            master->seekTo (master->getMediaLengthInMilliseconds() - remaining, false, false);
        };
    }

    bool runUntilOff (int timeoutMs, double remaining)
    {
        return runUntil ([this] { return ! automatic->isOn(); }, timeoutMs, seekEachMasterNearItsEnd (remaining));
    }

    bool runUntilState (int state, int timeoutMs, double remaining = 0.0)
    {
        return runUntil ([this, state] { return automatic->getState() == state && ! automatic->isTimerRunning (0); }, timeoutMs,
                         remaining > 0.0 ? seekEachMasterNearItsEnd (remaining) : std::function<void()>());
    }

    static std::vector<double> steps (int from, int to, int of)
    {
        std::vector<double> values;
        for (int k = from; from <= to ? k <= to : k >= to; k += from <= to ? 1 : -1)
            values.push_back (k / static_cast<double> (of));
        return values;
    }

    static void expectPositions (const std::vector<double>& actual, const std::vector<double>& expected)
    {
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            // The crossfader slider shows a position to its step.
            EXPECT_NEAR (actual[i], expected[i], orva::MixerComponent::sliderIncrement / 2.0) << "step " << i;
    }

    /** Made at the first report that came inside the window (remaining <= window), or at
        the master's end when none came before it: no report inside was passed over. A
        loaded machine may deliver no report between a seek and the window. */
    static void expectFirstInside (const Timeline::Decision& d, double window)
    {
        if (d.byReport)
            EXPECT_LE (d.remaining, window);
        else
            EXPECT_TRUE (d.byEnd) << "made neither by a report nor by the master's end";
        if (! std::isnan (d.previous))
            EXPECT_GT (d.previous, window) << "a report inside the window was passed over";
    }

    /** The crossfade's ticks are due a tick apart from its start (the first one's step
        leaves the crossfader where it was): none came early. The framework's timer may
        fire early; a tick less than 1 ms before its due time counts as due. */
    static void expectNoStepEarly (const Timeline::Crossfade& c, const Timeline::Decision& start)
    {
        for (size_t k = 0; k < c.positionTimes.size(); ++k)
            EXPECT_GE (c.positionTimes[k] - start.beforeMs, (double) (k + 2) * AutoPlaylist::crossfadeTickMs - 1.0) << "step " << k;
    }

    static inline std::unique_ptr<orvatest::JackDummyServer> server;
    static inline juce::String openError;
    static inline std::unique_ptr<fixtures::TemporaryFolder> tracks;
    static inline bool encodedOk = true;

    Player* deckA = nullptr;
    Player* deckB = nullptr;
    std::unique_ptr<orva::MediaPlaylistAdapter> adapter;
    AutoPlaylist* automatic = nullptr;
    Timeline timeline;
    std::vector<juce::File> rowFiles;
    std::pair<Player*, int> lastSought { nullptr, -2 };
    int batch = 0;
    bool sessionMade = false;
};

TEST_F (AutoPlaylistOnJack, FiveRowsMixOneIntoTheNextOnAlternateDecksAndTheLastPlaysOn)
{
    makeRows (5);
    bool triedDuringCrossfade = false;
    timeline.onCrossfadeStart = [&]
    {
        if (triedDuringCrossfade)
            return;
        // Next and play do nothing while a crossfade runs.
        triedDuringCrossfade = true;
        automatic->playNextTrack (false);
        automatic->play (3);
        EXPECT_FALSE (automatic->isTimerRunning (AutoPlaylist::delayedLoadTimerId));
        EXPECT_EQ (automatic->getCurrentTrack(), 1);
    };

    automatic->play (0);
    ASSERT_TRUE (runUntilOff (80000, 6500.0)) << timeline.lines.joinIntoString (" | ");

    EXPECT_EQ (timeline.lines, orva::test::lines ({ "on 0 A 0", "on 3 A 1", "on 3 B 1", "on 1 B 1", "on 3 B 2", "on 3 A 2",
                                                    "on 0 A 2", "on 3 A 3", "on 3 B 3", "on 1 B 3", "on 3 B 4", "on 3 A 4",
                                                    "on 0 A 4", "off 2 - -1" }));
    EXPECT_TRUE (triedDuringCrossfade);
    EXPECT_TRUE (deckA->isPlaying()) << "the last track plays on";
    EXPECT_EQ (deckA->getAutoPlaylistRole(), Player::none);
    EXPECT_EQ (deckB->getAutoPlaylistRole(), Player::none);
    // The last mix ended on deck A: the mixer's crossfader has shut deck B off.
    auto& crossfader = orva::getDJMixerAudioProcessor()->getCrossFaderMixerAudioProcessor();
    EXPECT_FLOAT_EQ (crossfader.getGainA(), 1.0f);
    EXPECT_FLOAT_EQ (crossfader.getGainB(), 0.0f);

    // Loaded 6000 ms and started 3000 ms before the master's end, at the first report inside.
    ASSERT_EQ (timeline.loads.size(), 4u);
    for (const auto& load : timeline.loads)
        expectFirstInside (load, 6000.0);

    ASSERT_EQ (timeline.crossfades.size(), 4u);
    ASSERT_EQ (timeline.starts.size(), 4u);
    for (size_t i = 0; i < timeline.crossfades.size(); ++i)
    {
        const auto& c = timeline.crossfades[i];
        SCOPED_TRACE ("crossfade " + std::to_string (i));
        expectFirstInside (timeline.starts[i], 3000.0);
        // Towards B from A on the even ones, back on the odd ones; the first tick (0 or 1)
        // leaves the crossfader where the previous mix put it.
        expectPositions (c.positions, i % 2 == 0 ? steps (1, 30, 30) : steps (29, 0, 30));
        expectNoStepEarly (c, timeline.starts[i]);
        std::cout << "crossfade " << i << ": " << c.endMs - c.startMs << " ms" << std::endl;
    }
}

TEST_F (AutoPlaylistOnJack, MixTimesSetWhenTheNextTrackIsLoadedAndStarted)
{
    struct Case { int seconds; double load, start; };
    const Case cases[] = { { 8, 11000.0, 8000.0 }, { 0, 3100.0, 100.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        startOver();
        makeRows (2);
        automatic->setMixTime (c.seconds);

        // The long mix is not waited for: its start is what matters here.
        automatic->play (0);
        ASSERT_TRUE (runUntil ([&] { return ! timeline.crossfades.empty() && (c.seconds == 8 || automatic->getState() == 1); },
                               30000, seekEachMasterNearItsEnd (c.load + 400.0)))
            << timeline.lines.joinIntoString (" | ");

        ASSERT_EQ (timeline.loads.size(), 1u);
        expectFirstInside (timeline.loads[0], c.load);
        ASSERT_EQ (timeline.crossfades.size(), 1u);
        ASSERT_EQ (timeline.starts.size(), 1u);
        expectFirstInside (timeline.starts[0], c.start);
        EXPECT_LE (timeline.loads[0].beforeMs, timeline.starts[0].beforeMs) << "loaded before the mix started";
    }

    // 100 ms: the first tick leaves the crossfader on A, the second ends the mix on B.
    expectPositions (timeline.crossfades[0].positions, { 1.0 });
    expectNoStepEarly (timeline.crossfades[0], timeline.starts[0]);
}

TEST_F (AutoPlaylistOnJack, MissingRowsAreSkippedBothWaysAndNoRowLeftSwitchesOff)
{
    makeRows (5);
    ASSERT_TRUE (rowFiles[2].deleteFile() && rowFiles[3].deleteFile());
    automatic->setMixTime (0);

    automatic->play (1);
    timeline.sample();
    automatic->playNextTrack (false);
    ASSERT_TRUE (runUntilState (1, 10000)) << timeline.lines.joinIntoString (" | ");
    automatic->playPreviousTrack();
    ASSERT_TRUE (runUntilState (0, 10000)) << timeline.lines.joinIntoString (" | ");

    // Nothing valid after row 1 with repeat off: switched off as at the end.
    ASSERT_TRUE (rowFiles[4].deleteFile());
    automatic->playNextTrack (false);
    timeline.sample();

    EXPECT_EQ (timeline.lines, orva::test::lines ({ "on 0 A 1", "on 3 A 4", "on 3 B 4", "on 1 B 4", "on 3 B 1", "on 3 A 1",
                                                    "on 0 A 1", "off 2 - -1" }));
    ASSERT_EQ (timeline.crossfades.size(), 2u);
    expectPositions (timeline.crossfades[0].positions, { 1.0 });
    expectPositions (timeline.crossfades[1].positions, { 0.0 });
    EXPECT_TRUE (deckA->isPlaying());
    EXPECT_FALSE (deckB->isPlaying());
}

TEST_F (AutoPlaylistOnJack, RepeatPreparesFromTheTopAfterTheLastRowAndRepeatsAOneRowPlaylist)
{
    struct Case { int rows; std::set<int> missing; int first; const char* expected; };
    const Case cases[] = {
        { 1, {}, 0, "on 0 A 0|on 3 A 0|on 3 B 0|on 1 B 0" },
        { 5, {}, 4, "on 0 A 4|on 3 A 0|on 3 B 0|on 1 B 0" },
        { 5, { 0 }, 4, "on 0 A 4|on 3 A 1|on 3 B 1|on 1 B 1" },
    };

    automatic->setMixTime (0);
    automatic->setRepeatMode (true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        startOver();
        makeRows (c.rows);
        for (auto row : c.missing)
            ASSERT_TRUE (rowFiles[(size_t) row].deleteFile());

        automatic->play (c.first);
        ASSERT_TRUE (runUntil ([&] { return automatic->getState() == 1; }, 60000, seekEachMasterNearItsEnd (3500.0)))
            << timeline.lines.joinIntoString (" | ");
        EXPECT_EQ (timeline.lines.joinIntoString ("|"), c.expected);
        EXPECT_FALSE (deckA->isPlaying()) << "the old master pauses at the end of the mix";
    }
}

TEST_F (AutoPlaylistOnJack, TheUserTakingTheSlaveOverSwitchesOffExceptDuringADelayedLoad)
{
    makeRows (3);
    setSetting (Id::securityMode, false);
    const auto other = locatorOf (rowFiles[2]);

    // Loading something else onto the slave.
    automatic->play (0);
    timeline.sample();
    ASSERT_TRUE (deckB->open (other, false, true));
    timeline.sample();
    EXPECT_TRUE (deckA->isPlaying());

    // Playing the slave.
    automatic->play (0);
    timeline.sample();
    deckB->play();
    timeline.sample();
    EXPECT_TRUE (deckA->isPlaying());
    deckB->pause();

    // Playing it within the 400 ms before a delayed load is ours.
    automatic->setMixTime (0);
    automatic->play (0);
    timeline.sample();
    automatic->playNextTrack (false);
    deckB->play();
    ASSERT_TRUE (runUntilState (1, 10000)) << timeline.lines.joinIntoString (" | ");
    EXPECT_EQ (automatic->getCurrentTrack(), 1);
    EXPECT_FALSE (deckA->isPlaying());

    EXPECT_EQ (timeline.lines, orva::test::lines ({ "on 0 A 0", "off 2 - -1", "on 0 A 0", "off 2 - -1", "on 0 A 0", "on 3 A 1",
                                                    "on 3 B 1", "on 1 B 1" }));
}

TEST_F (AutoPlaylistOnJack, SwitchingOnWhileOnlyDeckBPlaysMakesBTheMaster)
{
    makeRows (2);
    ASSERT_TRUE (deckB->open (locatorOf (rowFiles[0]), false, true));
    deckB->play();

    automatic->setOnOffMode (true);
    EXPECT_EQ (automatic->masterPlayer(), deckB);
    EXPECT_EQ (deckB->getAutoPlaylistRole(), Player::master);
    EXPECT_EQ (deckA->getAutoPlaylistRole(), Player::slave);

    automatic->play (1);
    EXPECT_EQ (automatic->getState(), 1);
    EXPECT_DOUBLE_EQ (orva::getMixerComponent()->getCrossfaderValue(), 1.0);

    // Both playing or neither: deck A.
    automatic->stop();
    for (bool bothPlay : { true, false })
    {
        deckA->open (locatorOf (rowFiles[1]), true, true);
        if (bothPlay) { deckA->play(); deckB->play(); }
        else { deckA->pause(); deckB->pause(); }
        automatic->setOnOffMode (true);
        EXPECT_EQ (automatic->masterPlayer(), deckA) << bothPlay;
        automatic->setOnOffMode (false);
    }
}

TEST_F (AutoPlaylistOnJack, AMasterThatEndsBeforeAnyReportInsideTheMixTimeStillStartsTheMix)
{
    makeRows (2);
    automatic->setMixTime (0);
    automatic->play (0);
    deckA->seekTo (deckA->getMediaLengthInMilliseconds() - 2500.0, false, false);
    ASSERT_TRUE (runUntil ([&] { return automatic->getState() == 3 && deckB->getMedia() != 0; }, 10000))
        << timeline.lines.joinIntoString (" | ");

    // The message thread is busy while the master plays out its last 300 ms: the next
    // report already finds it paused at its end.
    deckA->seekTo (deckA->getMediaLengthInMilliseconds() - 300.0, false, false);
    juce::Thread::sleep (1000);
    EXPECT_TRUE (runUntil ([&] { return automatic->getState() == 1 && ! automatic->isTimerRunning (0); }, 5000))
        << timeline.lines.joinIntoString (" | ");
    EXPECT_TRUE (deckB->isPlaying());
}

TEST_F (AutoPlaylistOnJack, ADeckPlayingBackwardsNeverPrepares)
{
    makeRows (2);
    automatic->play (0);
    ASSERT_TRUE (deckA->setReverse (true));
    deckA->seekTo (deckA->getMediaLengthInMilliseconds() - 5000.0, false, false);

    EXPECT_FALSE (runUntil ([&] { return automatic->getState() == 3; }, 800));
    EXPECT_EQ (deckB->getMedia(), 0);

    ASSERT_TRUE (deckA->setReverse (false));
    EXPECT_TRUE (runUntil ([&] { return automatic->getState() == 3; }, 3000));
    EXPECT_NE (deckB->getMedia(), 0);
}

TEST_F (AutoPlaylistOnJack, RemovingThePlayedRowSwitchesOffAndItsTrackPlaysOn)
{
    makeRows (3);
    automatic->play (1);
    ASSERT_TRUE (automatic->isOn());

    adapter->removeElements ([] { juce::SparseSet<int> rows; rows.addRange ({ 1, 2 }); return rows; }());
    EXPECT_FALSE (automatic->isOn());
    EXPECT_EQ (automatic->getState(), 2);
    EXPECT_TRUE (deckA->isPlaying());
    EXPECT_EQ (deckA->getAutoPlaylistRole(), Player::none);
}
} // namespace

TEST_F (AutoPlaylistOnJack, PanelDoesNotShowARefusedPlayAsPlaying)
{
    makeRows (2);
    ASSERT_TRUE (rowFiles[0].deleteFile());
    orva::DefaultAutoPlaylistSkin skin;
    orva::AutoPlaylistComponent panel (automatic, skin);
    juce::Button* playPause = nullptr;
    std::function<juce::Component* (juce::Component&)> find = [&] (juce::Component& root) -> juce::Component* {
        for (auto* child : root.getChildren())
        {
            if (child->getName() == "PlayPause")
                return child;
            if (auto* found = find (*child))
                return found;
        }
        return nullptr;
    };
    playPause = dynamic_cast<juce::Button*> (find (panel));
    ASSERT_NE (playPause, nullptr);
    panel.setSelectedRow (0);
    playPause->setToggleState (true, juce::sendNotificationSync);
    EXPECT_NE (automatic->getAutoPlaylistState(), 0);
    EXPECT_EQ (playPause->getToggleState(), automatic->getAutoPlaylistState() != 2);
    EXPECT_FALSE (playPause->getToggleState());
}
