/*
 * Checks that adding a session group announces it to the collection's listeners while the groups
 * manager stores none.
 */
#include <gtest/gtest.h>

#include "orva/engine/media/orva_GroupsManager.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;
using test::MediaLibraryTest;

TEST_F (MediaLibraryTest, GroupsAreAnnouncedButNoneIsKept)
{
    auto* groups = collection->getGroupsManager();
    ASSERT_NE (groups, nullptr);
    EXPECT_EQ (groups->getNumberOfGroups(), 0);
    EXPECT_EQ (groups->getCurrentGroup(), 0);

    groups->addKestruneSessionGroup ("Warm-up", juce::Colours::white);
    groups->addKestruneSessionGroup ("Peak", juce::Colours::white);

    EXPECT_EQ (recorder.events(), test::lines ({ "groupAdded Warm-up 0", "groupAdded Peak 0" }));
    EXPECT_EQ (groups->getNumberOfGroups(), 0);
    // With no groups even index 0 is out of range, and it gives null just as a negative index
    // does.
    EXPECT_EQ (groups->getMediaGroup (0), nullptr);
    EXPECT_EQ (groups->getMediaGroup (-1), nullptr);
}
