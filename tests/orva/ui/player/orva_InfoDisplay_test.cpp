// The title line on a session's real deck: the name of each track loaded, and again
// after the deck reports an edit. The deck loads on its AudioIO session and tells its
// listeners through the message loop.

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/ui/player/orva_InfoDisplay.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/player_DeckFixtures.h"

using namespace orva;

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

class InfoDisplayTest : public playertest::DeckTest
{
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        deck->addListener (&info);
        info.setSize (300, 20);
    }
    void TearDown() override
    {
        deck->removeListener (&info);
        DeckTest::TearDown();
    }
    InfoDisplay info;
};
} // namespace

TEST_F (InfoDisplayTest, ShowsTheNameOfEachTrackTheDeckLoads)
{
    EXPECT_TRUE (info.getText().isEmpty());
    EXPECT_EQ (info.getDisplay().getBounds(), info.getLocalBounds());

    ASSERT_TRUE (deck->open (locatorOf (writeTone ("First Tune.wav", 1.0)), true, true));
    EXPECT_EQ (deck->getMediaFriendlyName(), info.getText()) << "a load with no device shows at once";
    ASSERT_TRUE (playertest::pumpUntil ([&] { return info.getText().isNotEmpty(); }, 5000));
    EXPECT_TRUE (info.getText().contains ("First Tune")) << info.getText();
    EXPECT_EQ (info.getDisplay().getText(), info.getText());

    ASSERT_TRUE (deck->open (locatorOf (writeTone ("Second Tune.wav", 1.0)), true, true));
    ASSERT_TRUE (playertest::pumpUntil ([&] { return info.getText().contains ("Second Tune"); }, 5000));

    // A tag edit of the loaded track: the collection tells the deck, the deck its listeners.
    const int id = deck->getMedia();
    ASSERT_NE (id, 0);
    ASSERT_TRUE (MediaReference (id).setPropertyValue (PropertyNames::artist, "The Editors"));
    collection->sendListenerMediaPropertiesChanged (id);
    ASSERT_TRUE (playertest::pumpUntil ([&] { return info.getText().contains ("The Editors"); }, 5000)) << info.getText();
    EXPECT_EQ (info.getText(), deck->getMediaFriendlyName());

    info.mediaHasChanged (nullptr);
    EXPECT_TRUE (info.getText().contains ("The Editors")) << "no deck: the name stays";
}
