/*
 * Checks sorted sets, listener notification, index-checked vectors, linear search helpers, cloning
 * and default construction. The notification tests share one pattern: an owner type derives from a
 * notifier, listeners register by pointer, and a send leaves a trace that the test compares with
 * the expected calls. Recorders write to a log reached through a raw pointer, so a test must set
 * that pointer before the first callback. Registering a listener twice adds no second entry, yet
 * the hooks tied to registration still run.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_Clonable.h"
#include "orva/utility/orva_DefaultConstructible.h"
#include "orva/utility/orva_Notifier.h"
#include "orva/utility/orva_Vector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
// Declared ahead because the two types need each other: the listener's callback takes a pointer to
// the owner, while the owner's notification names the callback's address and so needs the complete
// listener.
struct Owner;

struct Listener
{
    virtual ~Listener() = default;
    virtual void changed (const Owner*, int value) = 0;
};

struct Owner : orva::Notifier<Owner, Listener>
{
    using Changed = orva::UnaryNotification<Owner, Listener, int, &Listener::changed>;
    // Wraps the value in a notification object bound to the callback; notify then delivers it to
    // the registered listeners.
    void send (int value) { notify (Changed (value)); }
};

struct Recorder : Listener
{
    // Must point to a live vector before the first send, since the callback dereferences it
    // without a check.
    std::vector<int>* log = nullptr;
    int id = 0;
    // Null keeps the listener registered; otherwise it leaves this owner from inside its own
    // callback.
    Owner* removeFrom = nullptr;

    void changed (const Owner*, int) override
    {
        // Logged before the removal, so a listener that leaves still shows up in the pass in which
        // it left.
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

    // With 3, 5, 7 stored, the second 5 is reported at index 1. Unlike insertIfNotContained, this
    // call accepts a value that is already there.
    EXPECT_EQ (set.insert (5), 1);
    EXPECT_EQ (set.getStorage(), (std::vector<int> { 3, 5, 5, 7 }));
    EXPECT_EQ (set.indexOf (5), 1);
    EXPECT_FALSE (set.insertIfNotContained (7));
    // Takes out a single one of the two equal entries, so one 5 remains.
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
    // The lookup gives a different text on purpose: entries match on the key. Key 1 was inserted
    // last but sorts first, which puts key 2 at index 1.
    auto index = table.indexOf ({ 2, "anything" });
    ASSERT_EQ (index, 1);
    EXPECT_STREQ (table[index].value, "two");
}

TEST (NotifierTest, CallsInAddressOrderAndSurvivesSelfRemoval)
{
    Owner owner;
    std::vector<int> log;
    // Elements of one array lie at rising addresses, so ids 0, 1, 2 in the log stand for address
    // order.
    std::array<Recorder, 3> listeners;
    for (int i = 0; i < 3; ++i)
    {
        listeners[(size_t) i].log = &log;
        listeners[(size_t) i].id = i;
    }
    // Register in reverse order: delivery still follows addresses.
    for (int i = 2; i >= 0; --i)
        owner.addListener (&listeners[(size_t) i]);
    // A repeated registration, which must leave the count at 3 and cause no second delivery.
    owner.addListener (&listeners[0]);
    EXPECT_EQ (owner.getNumListeners(), 3);

    owner.send (1);
    EXPECT_EQ (log, (std::vector<int> { 0, 1, 2 }));

    // The middle listener removes itself: the one after it is skipped this pass,
    // and the walk never reads beyond the shrunken list.
    log.clear();
    // Being skipped is not being removed: listener 2 stays registered and receives the next send,
    // which is why the later log reads 0, 2.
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

namespace
{
// An owner that records every hook call, to show the hooks run whether or not the
// set changed.
struct HookedOwner : orva::Notifier<HookedOwner, Listener>
{
    // Mutable because the hooks that write to it are const. A plus marks an addition and a minus a
    // removal.
    mutable std::vector<std::pair<char, const Listener*>> hookCalls;

    void listenerAdded (Listener* l) const override { hookCalls.emplace_back ('+', l); }
    void listenerRemoved (Listener* l) const override { hookCalls.emplace_back ('-', l); }
};

struct Settings;

struct SettingListener
{
    std::vector<std::tuple<const SettingListener*, const Settings*, int>>* log = nullptr;
    // Not virtual: the notifier reaches it through the member pointer given as a template
    // argument.
    void settingChanged (const Settings* s, int id) { log->emplace_back (this, s, id); }
};

// Brings each new listener up to date by replaying its one setting, as owners of a
// SimpleNotifier do.
struct Settings : orva::SimpleNotifier<SettingListener, const Settings*, int, &SettingListener::settingChanged>
{
    int currentId = 42;
    mutable int updates = 0;

    // Calls the given listener directly instead of notifying, so listeners already registered do
    // not get the replay.
    void updateListener (SettingListener& l) const override
    {
        ++updates;
        l.settingChanged (this, currentId);
    }
};
} // namespace

TEST (NotifierTest, HooksRunWhetherOrNotTheSetChanged)
{
    HookedOwner owner;
    std::array<Recorder, 2> listeners;

    owner.addListener (&listeners[0]);
    owner.addListener (&listeners[0]);
    owner.removeListener (&listeners[1]);
    owner.removeListener (&listeners[0]);
    owner.removeListener (&listeners[0]);

    using Call = std::pair<char, const Listener*>;
    // Five calls give five entries, including the repeated add, the removal of a listener that was
    // not registered and the repeated removal. A hook therefore can't be read as proof that the
    // set changed.
    EXPECT_EQ (owner.hookCalls, (std::vector<Call> { { '+', &listeners[0] }, { '+', &listeners[0] },
                                                     { '-', &listeners[1] }, { '-', &listeners[0] },
                                                     { '-', &listeners[0] } }));
    EXPECT_EQ (owner.getNumListeners(), 0);
}

TEST (NotifierTest, NullaryNotificationReachesEveryListenerOnce)
{
    struct Pinged;
    struct PingListener
    {
        int pings = 0;
        const Pinged* from = nullptr;
        void ping (const Pinged* p) { ++pings; from = p; }
    };
    struct Pinged : orva::Notifier<Pinged, PingListener>
    {
        void send() { notify (orva::NullaryNotification<Pinged, PingListener, &PingListener::ping>()); }
    };

    Pinged owner;
    std::array<PingListener, 3> listeners;
    for (auto& l : listeners)
        owner.addListener (&l);
    // Registered twice, yet it must count one ping like the others.
    owner.addListener (&listeners[1]);

    owner.send();
    for (auto& l : listeners)
    {
        EXPECT_EQ (l.pings, 1);
        EXPECT_EQ (l.from, &owner);
    }
}

TEST (SimpleNotifierTest, UpdatesOnEveryAddAndDeliversInAddressOrder)
{
    Settings settings;
    std::vector<std::tuple<const SettingListener*, const Settings*, int>> log;
    std::array<SettingListener, 2> listeners;
    for (auto& l : listeners)
        l.log = &log;

    using Call = std::tuple<const SettingListener*, const Settings*, int>;

    // Added twice: one entry, brought up to date both times.
    settings.addListener (&listeners[1]);
    settings.addListener (&listeners[1]);
    EXPECT_EQ (settings.getNumListeners(), 1);
    EXPECT_EQ (log, (std::vector<Call> { { &listeners[1], &settings, 42 }, { &listeners[1], &settings, 42 } }));

    // The third add brings the update count to 3 with two listeners registered: updates follow the
    // calls to addListener, not the entries.
    settings.addListener (&listeners[0]);
    EXPECT_EQ (settings.updates, 3);

    // Drops the replayed 42 entries, so that what follows shows the notification alone.
    log.clear();
    settings.notify (&settings, 7);
    EXPECT_EQ (log, (std::vector<Call> { { &listeners[0], &settings, 7 }, { &listeners[1], &settings, 7 } }));

    // Removing runs no hook; removing an absent listener changes nothing.
    settings.removeListener (&listeners[0]);
    settings.removeListener (&listeners[0]);
    EXPECT_EQ (settings.getNumListeners(), 1);
    EXPECT_EQ (settings.updates, 3);

    log.clear();
    settings.notify (&settings, 8);
    EXPECT_EQ (log, (std::vector<Call> { { &listeners[1], &settings, 8 } }));
}

TEST (VectorTest, OutOfRangeIndexGivesNullOrZero)
{
    int a = 1, b = 2;
    orva::Vector<int*> pointers;
    pointers.add (&a);
    pointers.add (&b);

    EXPECT_EQ (pointers[0], &a);
    EXPECT_EQ (pointers[1], &b);
    // Index 2 is the first one past the two entries; negative indices take the same path as those
    // that are too large.
    for (int index : { -1, 2, 3, -1000 })
        EXPECT_EQ (pointers[index], nullptr) << "index " << index;

    orva::Vector<int> numbers;
    numbers.add (7);
    EXPECT_EQ (numbers[0], 7);
    // An element type that is not a pointer yields 0, which a caller can't tell from a stored 0
    // without checking the size.
    EXPECT_EQ (numbers[-1], 0);
    EXPECT_EQ (numbers[1], 0);
}

TEST (VectorTest, CopyIsIndependentAndClearEmptiesAndFrees)
{
    orva::Vector<int, juce::CriticalSection> original;
    for (int x : { 3, 1, 2 })
        original.add (x);

    orva::Vector<int, juce::CriticalSection> copy (original);
    original.clear();

    EXPECT_EQ (original.size(), 0);
    // Zero capacity shows that the storage itself was given up; clearing a std::vector alone would
    // leave its capacity as it was.
    EXPECT_EQ (original.getStorage().capacity(), 0u);
    EXPECT_EQ (original[0], 0);
    EXPECT_EQ (copy.getStorage(), (std::vector<int> { 3, 1, 2 }));

    orva::Vector<int, juce::CriticalSection> assigned;
    assigned = copy;
    EXPECT_EQ (assigned.getStorage(), copy.getStorage());
}

TEST (PlainArrayTest, ContainsAndRemoveIfContainedSearchLinearly)
{
    std::vector<int> values { 4, 1, 4, 2 };

    EXPECT_TRUE (orva::contains (values, 2));
    EXPECT_FALSE (orva::contains (values, 3));

    // Removes the first match and keeps the order of the rest: 4, 1, 4, 2 becomes 1, 4, 2.
    EXPECT_TRUE (orva::removeIfContained (values, 4));
    EXPECT_EQ (values, (std::vector<int> { 1, 4, 2 }));
    EXPECT_FALSE (orva::removeIfContained (values, 9));
    EXPECT_EQ (values, (std::vector<int> { 1, 4, 2 }));

    // Pointers of a derived type are looked up in an array of base pointers.
    std::array<Recorder, 2> recorders;
    std::vector<Listener*> listeners { &recorders[0] };
    EXPECT_TRUE (orva::contains (listeners, &recorders[0]));
    EXPECT_FALSE (orva::contains (listeners, &recorders[1]));
    EXPECT_TRUE (orva::removeIfContained (listeners, &recorders[0]));
    EXPECT_TRUE (listeners.empty());
}

namespace
{
struct Shape : orva::Clonable<Shape>
{
    virtual int corners() const = 0;
};

struct Square : Shape
{
    explicit Square (int s) : side (s) {}
    int corners() const override { return 4; }
    // Copies through the copy constructor of Square. A class derived from Square has to override
    // this again, or its clones would be plain Squares.
    std::unique_ptr<Shape> clone() const override { return std::make_unique<Square> (*this); }
    int side;
};
} // namespace

TEST (ClonableTest, CloneKeepsTheDynamicTypeAndIsSeparate)
{
    Square original (3);
    const Shape& asShape = original;

    auto copy = asShape.clone();
    ASSERT_NE (copy, nullptr);
    auto* square = dynamic_cast<Square*> (copy.get());
    ASSERT_NE (square, nullptr);
    EXPECT_EQ (square->side, 3);
    EXPECT_NE (square, &original);
}

TEST (DefaultConstructibleTest, BuildsTheBaseWithNoArguments)
{
    orva::DefaultConstructible<juce::Component> component;
    // Bound as a plain component, so the size set through this reference must show up in the
    // wrapper as well.
    juce::Component& asComponent = component;

    EXPECT_TRUE (asComponent.getBounds().isEmpty());
    EXPECT_EQ (asComponent.getNumChildComponents(), 0);
    asComponent.setBounds (0, 0, 10, 20);
    EXPECT_EQ (component.getHeight(), 20);
}
