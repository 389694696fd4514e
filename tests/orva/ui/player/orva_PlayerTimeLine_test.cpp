// The deck's layer stack on a session's real decks: its order, and its listeners that
// join one deck and move to another. The decks load on their AudioIO session and tell
// their listeners through the message loop.

#include <gtest/gtest.h>

#include "orva/engine/main/orva_Session.h"
#include "orva/ui/player/orva_PlayerTimeLine.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/player_DeckFixtures.h"

using namespace orva;

namespace
{
// Tests the deck's layer stack first with no deck attached, then on live decks. In the deck tests
// a track is opened, the stack is attached with setPlayer, and the message loop is pumped until a
// marker or a recorder shows the change, because the reports arrive after the call that caused
// them. The environment below is registered during static initialisation, so GoogleTest sets it up
// before the first test, and GoogleTest owns the object.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

class DeckLayers : public playertest::DeckTest
{
protected:
    void TearDown() override
    {
        // The fixture's members outlive TearDown, so the layers are still there to be unregistered
        // from the deck here.
        layers.setPlayer (nullptr); // the decks go before the layers
        DeckTest::TearDown();
    }

    PlayerTimeLine layers;
};
} // namespace

TEST (PlayerTimeLine, StacksWaveformRulerLoopAndCuesWithCueZeroOnTop)
{
    PlayerTimeLine layers;
    // The list runs from bottom to top, so cue 0 comes last, after cues 1 to 3.
    const std::vector<TimeLine*> expected { &layers.getWaveform(), &layers.getRuler(), &layers.getLoop(), &layers.getCue (1),
                                            &layers.getCue (2),    &layers.getCue (3), &layers.getCue (0) };
    EXPECT_EQ (layers.getTimeLines(), expected);

    // The listeners have their own order: the ruler is not among them and the cues run from 0 to
    // 3.
    const std::vector<PlayerListener*> listeners { &layers.getWaveform(), &layers.getLoop(), &layers.getCue (0),
                                                   &layers.getCue (1),    &layers.getCue (2), &layers.getCue (3) };
    EXPECT_EQ (layers.getPlayerListeners(), listeners);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (layers.getCue (i).getMarker().getCueIndex(), i);
        EXPECT_EQ (layers.getCue (i).getMarker().getFlagY(), IntRange (0, 12)) << "every flag at position 0";
    }
    EXPECT_FALSE (layers.getRuler().isHidden());
}

TEST_F (DeckLayers, TheListenersFollowTheAttachedDeckOnly)
{
    const auto location = locatorOf (writeTone ("tone.wav", 4.0));
    ASSERT_TRUE (deck->open (location, true, true));
    auto* other = getPlayer (1);
    ASSERT_NE (other, nullptr);
    ASSERT_TRUE (other->open (location, true, true));
    // A cue is set and reported only on a deck holding its track.
    ASSERT_TRUE (playertest::pumpUntil ([&] { return deck->getMediaSource() != nullptr && other->getMediaSource() != nullptr; }, 10000))
        << "both tracks loaded";

    layers.setPlayer (deck);
    layers.setPlayer (deck); // no second registration
    deck->setCuePoint (2, 1000.0);
    ASSERT_TRUE (playertest::pumpUntil ([&] { return layers.getCue (2).getMarker().getPosition() == 1000.0; }, 5000));

    layers.setPlayer (other);
    // The old deck changes first: if cue 2 still listened to it, its marker would go to 2000. The
    // wait is on cue 3, which only the new deck sets.
    deck->setCuePoint (2, 2000.0);
    other->setCuePoint (3, 1500.0);
    ASSERT_TRUE (playertest::pumpUntil ([&] { return layers.getCue (3).getMarker().getPosition() == 1500.0; }, 5000));
    EXPECT_EQ (layers.getCue (2).getMarker().getPosition(), 1000.0) << "the old deck is no longer heard";

    layers.setPlayer (nullptr);
    EXPECT_EQ (layers.getWaveform().getReader().getMediaSource(), nullptr) << "the track let go with the deck";
    other->setCuePoint (3, 500.0);
    // Silence gives no condition to wait for, so the loop runs for a fixed 300 ms, and cue 3 must
    // stay at 1500 instead of moving to 500.
    playertest::pump (300);
    EXPECT_EQ (layers.getCue (3).getMarker().getPosition(), 1500.0);
}

TEST_F (DeckLayers, AListenerInsertedWhileADeckIsAttachedJoinsItOnce)
{
    layers.setPlayer (deck);
    playertest::RecordingPlayerListener extra;
    layers.insertPlayerListener (&extra);
    layers.insertPlayerListener (&extra);
    ASSERT_TRUE (deck->open (locatorOf (writeTone ("tone.wav", 2.0)), true, true));
    ASSERT_TRUE (playertest::pumpUntil ([&] { return extra.count ("mediaHasChanged") > 0; }, 5000));
    playertest::pump (200);
    // Comparing with the fixture's own count avoids assuming how often a load reports; a double
    // registration would count higher.
    EXPECT_EQ (extra.count ("mediaHasChanged"), events.count ("mediaHasChanged"));
    // The recorder is a local that dies before TearDown detaches the deck, so it has to leave the
    // list here.
    layers.removePlayerListener (&extra);
}
