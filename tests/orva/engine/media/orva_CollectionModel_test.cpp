#include <thread>

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;
using test::MediaLibraryTest;

TEST_F (MediaLibraryTest, CollectionModelKeepsOneReferencePerMediumInAnnouncedOrder)
{
    EXPECT_EQ (CollectionModel::getInstance(), model);
    EXPECT_EQ (model->getFriendlyName(), "Collection");
    EXPECT_EQ (model->getNumElements(), 0);

    const auto a = insert ("/m/a.mp3", 3);
    const auto b = insert ("/m/b.mp3", 1);
    const auto c = insert ("/m/c.mp3", 2);

    ASSERT_EQ (model->getNumElements(), 3);
    EXPECT_EQ (model->unfilteredElement (0)->getID(), a);
    EXPECT_EQ (model->unfilteredElement (1)->getID(), b);
    EXPECT_EQ (model->unfilteredElement (2)->getID(), c);
    EXPECT_EQ (model->unfilteredElement (3), nullptr);

    auto* reference = model->getMediaReference (b);
    ASSERT_NE (reference, nullptr);
    EXPECT_EQ (reference, model->unfilteredElement (1));
    EXPECT_EQ (reference->getMediaProps(), collection->getMediaProperties (b));
    EXPECT_NE (reference->getMediaStateMonitor(), nullptr);
    EXPECT_EQ (model->getMediaReference (99), nullptr);
}

TEST_F (MediaLibraryTest, CollectionModelDropsDeletedMediaAndEmptiesOnSessionClose)
{
    const auto a = insert ("/m/a.mp3", 3);
    const auto b = insert ("/m/b.mp3", 1);
    const auto c = insert ("/m/c.mp3", 2);

    collection->removeMedias (test::idList ({ b, 404 }));
    ASSERT_EQ (model->getNumElements(), 2);
    EXPECT_EQ (model->unfilteredElement (0)->getID(), a);
    EXPECT_EQ (model->unfilteredElement (1)->getID(), c);
    EXPECT_EQ (model->getMediaReference (b), nullptr);

    model->mediaDeleted (404); // not held: nothing changes
    EXPECT_EQ (model->getNumElements(), 2);

    collection->sendListenerSessionClosed();
    EXPECT_EQ (model->getNumElements(), 0);
    EXPECT_EQ (model->getMediaReference (a), nullptr);
}

// Imports announce media on their worker while the message thread reads the model.
TEST_F (MediaLibraryTest, CollectionModelTakesAnnouncementsFromAWorkerWhileBeingRead)
{
    std::atomic<bool> done { false };
    std::thread worker ([&]
    {
        for (int i = 1; i <= 2000; ++i)
            insert ("/w/" + juce::String (i) + ".mp3", i);
        done = true;
    });

    while (! done)
    {
        const auto count = model->getNumElements();
        if (count > 0)
        {
            auto* last = model->unfilteredElement (count - 1);
            ASSERT_NE (last, nullptr);
            EXPECT_EQ (model->getMediaReference (last->getID()), last);
        }
    }

    worker.join();
    EXPECT_EQ (model->getNumElements(), 2000);
}
