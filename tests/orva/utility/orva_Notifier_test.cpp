#include <gtest/gtest.h>

#include "orva/utility/orva_Notifier.h"

#include <array>
#include <vector>

namespace
{
struct Owner;

struct Listener
{
    virtual ~Listener() = default;
    virtual void changed (const Owner*, int value) = 0;
};

struct Owner : orva::Notifier<Owner, Listener>
{
    using Changed = orva::UnaryNotification<Owner, Listener, int, &Listener::changed>;
    void send (int value) { notify (Changed (value)); }
};

struct Recorder : Listener
{
    std::vector<int>* log = nullptr;
    int id = 0;
    Owner* removeFrom = nullptr;

    void changed (const Owner*, int) override
    {
        log->push_back (id);
        if (removeFrom != nullptr)
            removeFrom->removeListener (this);
    }
};
} // namespace

TEST (VectorSetTest, InsertKeepsOrderAndDuplicates)
{
    orva::VectorSet<int> set;
    for (int x : { 7, 3, 5 })
        set.insertIfNotContained (x);

    EXPECT_EQ (set.insert (5), 1);
    EXPECT_EQ (set.getStorage(), (std::vector<int> { 3, 5, 5, 7 }));
    EXPECT_EQ (set.indexOf (5), 1);
    EXPECT_FALSE (set.insertIfNotContained (7));
    EXPECT_TRUE (set.removeIfContained (5));
    EXPECT_EQ (set.getStorage(), (std::vector<int> { 3, 5, 7 }));
    EXPECT_EQ (set.indexOf (4), -1);
    EXPECT_FALSE (set.removeIfContained (4));
}

TEST (VectorSetTest, MappingTableFindsByKeyAlone)
{
    orva::VectorSet<orva::Mapping<int, const char*>> table;
    table.insert ({ 2, "two" });
    table.insert ({ 1, "one" });
    auto index = table.indexOf ({ 2, "anything" });
    ASSERT_EQ (index, 1);
    EXPECT_STREQ (table[index].value, "two");
}

TEST (NotifierTest, CallsInAddressOrderAndSurvivesSelfRemoval)
{
    Owner owner;
    std::vector<int> log;
    std::array<Recorder, 3> listeners;
    for (int i = 0; i < 3; ++i)
    {
        listeners[(size_t) i].log = &log;
        listeners[(size_t) i].id = i;
    }
    // Register in reverse order: delivery still follows addresses.
    for (int i = 2; i >= 0; --i)
        owner.addListener (&listeners[(size_t) i]);
    owner.addListener (&listeners[0]);
    EXPECT_EQ (owner.getNumListeners(), 3);

    owner.send (1);
    EXPECT_EQ (log, (std::vector<int> { 0, 1, 2 }));

    // The middle listener removes itself: the one after it is skipped this pass,
    // and the walk never reads beyond the shrunken list.
    log.clear();
    listeners[1].removeFrom = &owner;
    owner.send (2);
    EXPECT_EQ (log, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (owner.getNumListeners(), 2);

    // The last one removes itself: the walk ends at once.
    log.clear();
    listeners[2].removeFrom = &owner;
    owner.send (3);
    EXPECT_EQ (log, (std::vector<int> { 0, 2 }));
    EXPECT_EQ (owner.getNumListeners(), 1);
}
