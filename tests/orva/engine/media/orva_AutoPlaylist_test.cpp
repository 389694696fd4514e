// The automatic playlist over a playlist of the real collection: the row searches, and
// whole mixes on the session's two decks running on a JACK server with its dummy driver
// (MP3 and FLAC tones made at test time, each master sought near its end to keep the
// runs short).

#include "orva/engine/media/orva_AutoPlaylist.h"

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/orvatest_JackDummyServer.h"
#include "support/orvatest_TimerSlack.h"
#include "support/player_DeckFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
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
/** What the automatic playlist did, sampled on every turn of the message loop: each
    change of (on, state, master, row) as a line, and each crossfade with its positions
    and its start and end times. */
struct Timeline
{
    struct Crossfade
    {
        double startMs = 0.0, endMs = 0.0;
        double remainingAtStart = 0.0;
        std::vector<double> positions;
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
        {
            lines.add (line);
            // The next track went to the slave while the master plays on.
            if (automatic->getState() == 3 && master != nullptr && master->isPlaying() && ! running)
                remainingAtLoad.push_back (master->getMediaLengthInMilliseconds() - master->getCurrentPositionInMilliseconds());
        }

        const double x = orva::getMixerComponent()->getCrossfaderValue();

        if (running && ! crossfading)
        {
            crossfades.push_back ({ now, 0.0, 0.0, {} });
            if (auto* slave = automatic->slavePlayer())
                crossfades.back().remainingAtStart = slave->getMediaLengthInMilliseconds() - slave->getCurrentPositionInMilliseconds();
            if (onCrossfadeStart)
                onCrossfadeStart();
        }
        if (crossfading && x != lastX)
            crossfades.back().positions.push_back (x);
        if (crossfading && ! running)
            crossfades.back().endMs = now;

        crossfading = running;
        lastX = x;
    }

    AutoPlaylist* automatic = nullptr;
    juce::StringArray lines;
    std::vector<Crossfade> crossfades;
    std::vector<double> remainingAtLoad;
    std::function<void()> onCrossfadeStart;
    bool crossfading = false;
    double lastX = -1.0;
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
        orva::AudioIO::getInstance()->getAudioDeviceManager().closeAudioDevice();
        server.reset();
        tracks.reset();
    }

    static juce::String trackName (int i) { return "track" + juce::String (i) + (i % 2 == 0 ? ".mp3" : ".flac"); }

    void SetUp() override
    {
        ASSERT_TRUE (server->isRunning()) << "JACK's dummy server is needed for this test: " << server->getError();
        ASSERT_TRUE (openError.isEmpty()) << openError;
        ASSERT_TRUE (encodedOk) << "lame and flac are needed for this test";
        DeckTest::SetUp();
        setSetting (Id::autoCue, false);

        deckA = orva::getPlayer (0);
        deckB = orva::getPlayer (1);
        adapter = std::make_unique<orva::MediaPlaylistAdapter>();
        automatic = automaticPlaylistOf (*adapter);
        ASSERT_NE (automatic, nullptr);
        timeline.automatic = automatic;
    }

    void TearDown() override
    {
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
            pump (1);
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

    /** The positions the test's poll saw, in order, each one of the expected steps and
        the last one the final step. A late tick is followed at once by the next (each
        keeps its own deadline), so a loaded machine's poll can see one of them only. */
    static void expectPositions (const std::vector<double>& actual, const std::vector<double>& expected)
    {
        ASSERT_FALSE (actual.empty());
        size_t next = 0;
        for (size_t i = 0; i < actual.size(); ++i)
        {
            while (next < expected.size() && std::abs (expected[next] - actual[i]) > 1e-9)
                ++next;
            ASSERT_LT (next, expected.size()) << "position " << i << " (" << actual[i] << ") is not a step in order";
            ++next;
        }
        EXPECT_NEAR (actual.back(), expected.back(), 1e-9);
        if (actual.size() != expected.size())
            std::cout << "the poll saw " << actual.size() << " of " << expected.size() << " crossfade steps" << std::endl;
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

    // Loaded 6000 ms and started 3000 ms before the master's end, as its positions came.
    ASSERT_EQ (timeline.remainingAtLoad.size(), 4u);
    for (auto remaining : timeline.remainingAtLoad)
    {
        EXPECT_LE (remaining, 6000.0);
        EXPECT_GT (remaining, 5000.0);
    }

    ASSERT_EQ (timeline.crossfades.size(), 4u);
    double worst = 0.0;
    for (size_t i = 0; i < timeline.crossfades.size(); ++i)
    {
        const auto& c = timeline.crossfades[i];
        SCOPED_TRACE ("crossfade " + std::to_string (i));
        EXPECT_LE (c.remainingAtStart, 3000.0);
        EXPECT_GT (c.remainingAtStart, 2500.0);
        // Towards B from A on the even ones, back on the odd ones; the first tick (0 or 1)
        // leaves the crossfader where the previous mix put it.
        expectPositions (c.positions, i % 2 == 0 ? steps (1, 30, 30) : steps (29, 0, 30));
        const double duration = c.endMs - c.startMs;
        EXPECT_NEAR (duration, 3100.0, 100.0);
        worst = std::max (worst, std::abs (duration - 3100.0));
        std::cout << "crossfade " << i << ": " << duration << " ms" << std::endl;
    }
    RecordProperty ("worstCrossfadeDeviationMs", juce::String (worst, 1).toStdString());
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

        ASSERT_EQ (timeline.remainingAtLoad.size(), 1u);
        EXPECT_LE (timeline.remainingAtLoad[0], c.load);
        // How late the load is seen depends on how busy the machine keeps the message loop;
        // it always comes before the mix starts.
        EXPECT_GT (timeline.remainingAtLoad[0], c.load - orvatest::timerSlack (2000.0));
        EXPECT_GT (timeline.remainingAtLoad[0], c.start);
        ASSERT_EQ (timeline.crossfades.size(), 1u);
        EXPECT_LE (timeline.crossfades[0].remainingAtStart, c.start);
        EXPECT_GT (timeline.crossfades[0].remainingAtStart, c.start - orvatest::timerSlack (500.0));
    }

    // 100 ms: the first tick leaves the crossfader on A, the second ends the mix on B.
    expectPositions (timeline.crossfades[0].positions, { 1.0 });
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
        ASSERT_TRUE (runUntil ([&] { return automatic->getState() == 1; }, (int) orvatest::timerSlack (20000.0),
                               seekEachMasterNearItsEnd (orvatest::timerSlack (3500.0))))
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

    // With no mix time, the master switch before the one-tick crossfade lasts a single
    // tick, which a loaded machine's poll can miss.
    auto lines = orva::test::lines ({ "on 0 A 0", "off 2 - -1", "on 0 A 0", "off 2 - -1", "on 0 A 0", "on 3 A 1", "on 3 B 1", "on 1 B 1" });
    if (! timeline.lines.contains ("on 3 B 1"))
        lines.removeString ("on 3 B 1");
    EXPECT_EQ (timeline.lines, lines);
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
