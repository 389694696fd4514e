/*
 * Runs orva::Queue with a RealTimeCriticalSection as its lock. An item's kind decides whether
 * pushOrReplace overwrites a pending item, and its payload shows which push survived. Each test
 * fills a queue and empties it through drain, so order and content are checked together; the last
 * one also pops while a second thread pushes.
 */
#include "orva/utility/orva_Queue.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Item
{
    int kind = 0;
    int payload = 0;
};

// Leaves the payload out, so a newer item replaces a pending one of its kind whatever it carries.
bool sameKind (const Item& queued, const Item& incoming) { return queued.kind == incoming.kind; }

using ItemQueue = orva::Queue<Item, orva::RealTimeCriticalSection>;

std::vector<std::pair<int, int>> drain (ItemQueue& queue)
{
    std::vector<std::pair<int, int>> items;
    Item item;
    // pop returns false once nothing is left. A thread still pushing could prolong this loop, so
    // the threaded test joins its producer before draining.
    while (queue.pop (item))
        items.emplace_back (item.kind, item.payload);
    return items;
}

TEST (Queue, PushOrReplaceOverwritesTheFirstMatchInPlaceAndAppendsOtherwise)
{
    ItemQueue queue;
    const struct
    {
        int kind, payload;
    } pushes[] = { { 1, 10 }, { 2, 20 }, { 1, 11 }, { 3, 30 }, { 2, 21 }, { 1, 12 } };

    for (const auto& p : pushes)
        queue.pushOrReplace ({ p.kind, p.payload }, sameKind);

    EXPECT_EQ (queue.size(), 3u);
    // Kinds in the order they first became pending, each with its newest payload.
    EXPECT_EQ (drain (queue), (std::vector<std::pair<int, int>> { { 1, 12 }, { 2, 21 }, { 3, 30 } }));
    EXPECT_TRUE (queue.isEmpty());

    queue.pushOrReplace ({ 2, 1 }, sameKind);
    EXPECT_EQ (drain (queue), (std::vector<std::pair<int, int>> { { 2, 1 } }));
}

TEST (Queue, PlainPushesKeepTheirOrderAcrossTheRingsGrowthAndWrap)
{
    ItemQueue queue (4);
    Item item;

    // Pops between pushes move the ring's head, so later growth copies a wrapped ring.
    for (int i = 0; i < 40; ++i)
    {
        queue.push ({ 0, i });
        if (i % 3 == 2)
        {
            ASSERT_TRUE (queue.pop (item));
        }
    }

    // 13 of the 40 pushes were followed by a pop (i = 2, 5, ... 38), so payloads 13 to 39 remain,
    // 27 items.
    const auto items = drain (queue);
    ASSERT_EQ (items.size(), 40u - 13u);
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_EQ (items[i].second, items[i - 1].second + 1);
    EXPECT_EQ (items.back().second, 39);
}

TEST (Queue, ABoundedNumberOfKindsStopsTheStorageGrowingWhateverThePushRate)
{
    ItemQueue queue;

    std::atomic<bool> done { false };
    std::thread producer ([&]
                          {
                              for (int i = 0; i < 100000; ++i)
                                  queue.pushOrReplace ({ i % 18, i }, sameKind);
                              done = true;
                          });

    size_t delivered = 0;
    Item item;
    while (! done.load())
    {
        if (queue.pop (item))
            ++delivered;
        else
            std::this_thread::yield();
        if (queue.size() > 18)
        {
            ADD_FAILURE() << "more than one entry per kind";
            break;
        }
    }
    // The lambda refers to locals of this scope, so the thread must end before they do, also after
    // the break above. Items pushed since the last pop are still queued.
    producer.join();

    const auto items = drain (queue);
    EXPECT_GT (delivered + items.size(), 0u);
    EXPECT_LE (items.size(), 18u);
    EXPECT_LE (queue.getCapacity(), 32u);
}
} // namespace
