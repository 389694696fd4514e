#include <gtest/gtest.h>

#include "orva/core/media/iTunes/orva_ITunesMediaPropertiesManager.h"
#include "orva/core/media/orva_MediaPropertiesManager.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/media/orva_FocusedMedia.h"
#include "orva/engine/media/orva_MediaPlaylist.h"
#include "orva/engine/media/orva_MediaPlaylistsManager.h"

using namespace orva;

// The singletons are deleted once, at shutdown, and never made again: this process
// deletes them itself, so the test lives in its own executable.
TEST (MediaLibraryShutdown, DeletedSingletonsAreNotCreatedAgain)
{
    auto* collection = OrvaMediaLibrary::getInstance();
    ASSERT_NE (collection, nullptr);
    ASSERT_NE (OrvaMediaPropertiesManager::getInstance(), nullptr);
    EXPECT_EQ (collection->mediaPropertiesManager(), OrvaMediaPropertiesManager::getInstance());

    // A playlist still registered when the collection goes unregisters cleanly.
    collection->getPlaylistsManager()->addPlaylistToMediaLibrary (new MediaPlaylist());
    collection->importMediaFile ("/m/a.mp3");

    delete collection;
    EXPECT_EQ (OrvaMediaLibrary::getInstance(), nullptr);
    EXPECT_EQ (OrvaMediaPropertiesManager::getInstance(), nullptr);

    // Sets made afterwards keep nothing but their friendly name: no manager knows names.
    juce::StringPairArray values;
    values.set ("Name", "x");
    MediaProperties late (1, values, false);
    EXPECT_EQ (late.getPropertyValue ("Name"), "");
    EXPECT_FALSE (late.setPropertyValue ("Name", "y"));

    auto* focus = FocusedMedia::getInstance();
    ASSERT_NE (focus, nullptr);
    delete focus;
    EXPECT_EQ (FocusedMedia::getInstance(), nullptr);

    ASSERT_NE (ITunesMediaPropertiesManager::getInstance(), nullptr);
    ITunesMediaPropertiesManager::deleteInstance();
    EXPECT_EQ (ITunesMediaPropertiesManager::getInstance(), nullptr);
}
