/*
 * Checks that the watcher's callback runs once when the medium it holds by id is removed or the
 * session closes, and stays silent otherwise; the tests send the collection's own notices and read
 * the counter the callback raises.
 */
#include "orva/ui/media/orva_DeletedMediumWatcher.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;

namespace
{
class DeletedMediumWatcherTest : public test::MediaLibraryTest
{
protected:
    int calls = 0;
    // The callback writes to calls, which is declared first and so outlives the watcher.
    DeletedMediumWatcher watcher { [this] { ++calls; } };
};
} // namespace

TEST_F (DeletedMediumWatcherTest, OnlyTheWatchedMediumsDeletionOrAClosedSessionIsTold)
{
    collection->removeMedias (test::idList ({ 12 }));
    EXPECT_EQ (calls, 0) << "nothing watched";

    // The reference is read once, while it is alive; deletions compare the id kept.
    auto reference = std::make_unique<MediaReference> (12);
    watcher.watch (reference.get());
    reference.reset();
    EXPECT_EQ (watcher.getWatchedId(), 12);

    collection->removeMedias (test::idList ({ 11, 13 }));
    EXPECT_EQ (calls, 0);
    collection->removeMedias (test::idList ({ 11, 12 }));
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (watcher.getWatchedId(), 0);
    collection->removeMedias (test::idList ({ 12 }));
    EXPECT_EQ (calls, 1) << "told once";

    MediaReference other (40);
    watcher.watch (&other);
    collection->sendListenerSessionClosed();
    EXPECT_EQ (calls, 2);

    // Watching null replaces the earlier watch, so neither notice below may raise the count.
    watcher.watch (&other);
    watcher.watch (nullptr);
    collection->removeMedias (test::idList ({ 40 }));
    collection->sendListenerSessionClosed();
    EXPECT_EQ (calls, 2);
}
