/*
 * Checks a settings store: how a provider's table of ids fills it, how changes reach listeners,
 * and how values go to and from a property set. The fixture registers a four-entry table with a
 * manager that counts its change hook, and tests compare that count with the notices a recording
 * listener collects. Changes made on the test thread, which is the message thread, are applied
 * within the call; those from a worker wait until that thread dispatches messages or makes a
 * change of its own. The last group tests a single SettingInfo without a manager.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_PropertyValueTypes.h"

namespace
{
using namespace orva;

/** A manager that counts its change hook, as the settings file's saving would. */
struct CountingSettingsManager : SettingsManager
{
    void settingsChanged() override { ++hookCalls; }
    int hookCalls = 0;
};

struct Notice
{
    int id;
    juce::String value;
};

/** Records every notification with the value it could read at that moment. */
struct RecordingListener : SettingsListener
{
    // Reading the value back from the manager shows that the new value is already stored when
    // listeners are told.
    void settingChanged (const SettingsManager* manager, int id) override
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        notices.push_back ({ id, manager->getValueOf (id).toRawString() });
    }

    std::vector<int> ids() const
    {
        std::vector<int> result;
        for (const auto& n : notices)
            result.push_back (n.id);
        return result;
    }

    std::vector<Notice> notices;
};

/** A small table: ids given in a mixed order, two visible pages. */
struct SmallProvider : SettingsProvider
{
    void getAllSettings (juce::Array<int>& ids) const override
    {
        // 3 comes before 1 and 2, so the ascending order the tests expect cannot come from the
        // order of this list.
        for (int id : { 3, 1, 2, 10 })
            ids.add (id);
    }

    void getSettingInfo (int id, SettingInfo& info) const override
    {
        // 1 is hidden and has no page; 3 and 10 share Page A, which gives getPages a duplicate to
        // leave out. An id outside the table leaves the info untouched.
        switch (id)
        {
            case 1: info.setHiddenSettingInfo ("first", 1); break;
            case 2: info.setUserSettingInfo ("second", true, "Second", "Page B", new BoolPropertyEditor()); break;
            case 3: info.setUserSettingInfo ("third", 0.5, "Third", "Page A", new DoublePropertyEditor (0, 1, 0.1)); break;
            case 10: info.setUserSettingInfo ("tenth", "text", "Tenth", "Page A", new StringPropertyEditor()); break;
            default: break;
        }
    }
};

class SettingsManagerTest : public testing::Test
{
protected:
    void SetUp() override { manager.registerSettings (provider); }

    // Runs after tests that never added the listener, too. The listener must come off here because
    // members are destroyed in reverse order, so it goes before the manager that would still hold
    // it. The short dispatch then delivers posted messages while the manager is alive.
    void TearDown() override
    {
        manager.removeListener (&listener);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    CountingSettingsManager manager;
    SmallProvider provider;
    RecordingListener listener;
};

// ---------------------------------------------------------------------------------------
TEST_F (SettingsManagerTest, RegistersTheTableAndGivesTheProviderTheManager)
{
    for (int id : { 1, 2, 3, 10 })
        EXPECT_TRUE (manager.hasSetting (id)) << id;
    EXPECT_FALSE (manager.hasSetting (4));

    EXPECT_EQ (manager.getSettingInfo (2).getName(), "second");
    EXPECT_EQ (manager.getSettingInfo (2).getDescription(), "Second");
    EXPECT_TRUE (manager.getDefaultValueOf (3) == PropertyValue (0.5));
    // Registration has to link the provider to the manager, as SmallProvider itself keeps no
    // values.
    EXPECT_TRUE (provider.getSettingValue (10) == PropertyValue ("text"));
    EXPECT_EQ (manager.hookCalls, 0) << "registering changes no value";
}

TEST_F (SettingsManagerTest, UnregisteredIdsAreHarmless)
{
    // An id without a setting gives an undefined value, an info with an empty name or a null
    // editor instead of failing.
    EXPECT_FALSE (manager.getValueOf (99).isDefined());
    EXPECT_FALSE (manager.getDefaultValueOf (99).isDefined());
    EXPECT_EQ (manager.getSettingInfo (99).getName(), "");
    EXPECT_EQ (manager.createSettingEditorFor (99), nullptr);

    manager.addListener (&listener);
    // Adding a listener reports the existing settings to it at once, so the record is cleared
    // before the change under test.
    listener.notices.clear();
    manager.setValueOf (99, 5, true);
    EXPECT_TRUE (listener.notices.empty());
    EXPECT_EQ (manager.hookCalls, 0);
}

TEST_F (SettingsManagerTest, ANewListenerHearsEveryIdInAscendingOrder)
{
    manager.addListener (&listener);
    EXPECT_EQ (listener.ids(), (std::vector<int> { 1, 2, 3, 10 }));

    // Adding it again repeats the whole report, 4 + 4 notices, but must not list it twice, or a
    // later change would reach it twice.
    manager.addListener (&listener);
    EXPECT_EQ (listener.ids(), (std::vector<int> { 1, 2, 3, 10, 1, 2, 3, 10 }));
    EXPECT_EQ (manager.getNumListeners(), 1) << "added twice, listed once";

    SettingsManager empty;
    RecordingListener early;
    empty.addListener (&early);
    EXPECT_TRUE (early.notices.empty()) << "no settings, nothing to tell";
    // early is declared after empty and so destroyed first; it has to be removed before that.
    empty.removeListener (&early);
}

TEST_F (SettingsManagerTest, ChangesOnTheMessageThreadApplyAtOnce)
{
    manager.addListener (&listener);
    listener.notices.clear();

    // No dispatch loop runs between the change and the checks, so the notice has to be made inside
    // setValueOf.
    manager.setValueOf (1, 7, true);
    ASSERT_EQ (listener.notices.size(), 1u);
    EXPECT_EQ (listener.notices[0].id, 1);
    EXPECT_EQ (listener.notices[0].value, "7");
    EXPECT_EQ (manager.hookCalls, 1);
}

TEST_F (SettingsManagerTest, AnEqualValueTellsNobodyAndSavesNothing)
{
    manager.addListener (&listener);
    listener.notices.clear();

    // Both calls repeat the table's defaults, 1 and 0.5, so the values compare equal and neither
    // the listener nor the hook is called.
    manager.setValueOf (1, 1, true);
    manager.setValueOf (3, 0.5, true);
    EXPECT_TRUE (listener.notices.empty());
    EXPECT_EQ (manager.hookCalls, 0);

    // The int 1 and the double 1.0 are equal as numbers, but the type differs, so this replaces
    // the value.
    manager.setValueOf (1, 1.0, true);
    EXPECT_EQ (listener.notices.size(), 1u) << "another type is a change";
    EXPECT_TRUE (manager.getValueOf (1).isDouble());
}

TEST_F (SettingsManagerTest, ChangesFromAnotherThreadArriveInOrderOnTheMessageThread)
{
    manager.addListener (&listener);
    listener.notices.clear();

    std::thread worker ([this] {
        manager.setValueOf (1, 100, true);
        manager.setValueOf (1, 200, true);
        manager.setValueOf (10, juce::String ("from worker"), true);
    });
    // After the join all three changes are queued, and the message thread was blocked meanwhile
    // and dispatched nothing. The next checks therefore see the old state without a race.
    worker.join();

    EXPECT_TRUE (listener.notices.empty()) << "nothing is applied off the message thread";
    EXPECT_TRUE (manager.getValueOf (1) == PropertyValue (1));

    // Under a deadline only a hang misses: the queued changes come in a posted message.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (listener.notices.size() < 3 && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // Two changes of one setting are not merged into the last: 100 and 200 each make a notice and
    // a hook call, which with id 10 gives 3.
    ASSERT_EQ (listener.notices.size(), 3u);
    EXPECT_EQ (listener.notices[0].id, 1);
    EXPECT_EQ (listener.notices[0].value, "100");
    EXPECT_EQ (listener.notices[1].id, 1);
    EXPECT_EQ (listener.notices[1].value, "200");
    EXPECT_EQ (listener.notices[2].id, 10);
    EXPECT_EQ (listener.notices[2].value, "from worker");
    EXPECT_TRUE (manager.getValueOf (1) == PropertyValue (200)) << "the later change wins";
    EXPECT_EQ (manager.hookCalls, 3);
}

TEST_F (SettingsManagerTest, AQueuedChangeComesBeforeALaterMessageThreadChange)
{
    manager.addListener (&listener);
    listener.notices.clear();

    std::thread worker ([this] { manager.setValueOf (1, 50, true); });
    worker.join();
    // A change on the message thread first applies what is queued. Otherwise 60 would be stored at
    // once and the older 50, arriving later, would overwrite it.
    manager.setValueOf (1, 60, true);

    ASSERT_EQ (listener.notices.size(), 2u);
    EXPECT_EQ (listener.notices[0].value, "50");
    EXPECT_EQ (listener.notices[1].value, "60");
    EXPECT_TRUE (manager.getValueOf (1) == PropertyValue (60));

    // The message posted for the worker's change may still arrive now; it must find nothing left
    // to apply, or 50 would be set again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (listener.notices.size(), 2u) << "the queue was already emptied";
}

TEST_F (SettingsManagerTest, QueuedChangesAreDroppedWithTheManager)
{
    SmallProvider ownProvider;
    auto owned = std::make_unique<SettingsManager>();
    owned->registerSettings (ownProvider);
    std::thread worker ([&owned] { owned->setValueOf (1, 9, true); });
    worker.join();
    // The manager goes while the worker's change to 9 is still queued, as nothing has been
    // dispatched since.
    owned.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // no update may reach the deleted manager
}

TEST_F (SettingsManagerTest, AnInPlaceEditIsOneChange)
{
    manager.addListener (&listener);
    RecordingListener second;
    manager.addListener (&second);
    listener.notices.clear();
    second.notices.clear();

    // An editor control holds the current value and assigns to it.
    auto& edited = const_cast<PropertyValue&> (manager.getValueOf (3));
    // Assigning through the reference bypasses setValueOf, so only the manager's own listening to
    // the stored value can notice it. Two listeners get one notice each, while the hook runs once
    // for the change, not once for each listener.
    edited = 0.75;

    EXPECT_EQ (listener.ids(), (std::vector<int> { 3 }));
    EXPECT_EQ (second.ids(), (std::vector<int> { 3 }));
    EXPECT_EQ (manager.hookCalls, 1);
    manager.removeListener (&second);
}

TEST_F (SettingsManagerTest, RegisteringAnIdTwiceKeepsTheFirst)
{
    // Uses id 1 again with another name and default. The stored setting has to stay, and the
    // manager must not attach itself to its value a second time, as the change to 5 would then be
    // reported twice.
    SettingInfo replacement (1);
    replacement.setHiddenSettingInfo ("replacement", 42);
    manager.registerSetting (replacement);
    EXPECT_EQ (manager.getSettingInfo (1).getName(), "first");

    manager.addListener (&listener);
    listener.notices.clear();
    manager.setValueOf (1, 5, true);
    EXPECT_EQ (listener.notices.size(), 1u) << "the manager listens to the stored value once";
}

TEST_F (SettingsManagerTest, PagesOfVisibleSettingsInIdOrder)
{
    // The array already holds Page B, and getPages adds to what it is given. In id order, 1 is
    // hidden and adds nothing, 2 finds its page present, 3 adds Page A and 10 finds that present.
    juce::StringArray pages ("Page B");
    manager.getPages (pages);
    EXPECT_EQ (pages, juce::StringArray ({ "Page B", "Page A" }));
}

TEST_F (SettingsManagerTest, WritesAndReadsAPropertySet)
{
    manager.setValueOf (1, 5, true);
    juce::PropertySet written;
    // The set is keyed by setting name, not id, and holds raw strings, so the bool true becomes
    // "1".
    manager.writeTo (written);
    EXPECT_EQ (written.getValue ("first"), "5");
    EXPECT_EQ (written.getValue ("second"), "1");
    EXPECT_EQ (written.getValue ("third"), "0.5");
    EXPECT_EQ (written.getValue ("tenth"), "text");

    juce::PropertySet defaults;
    // Writes the defaults, so "first" is 1 here although 5 was just set.
    manager.resetTo (defaults);
    EXPECT_EQ (defaults.getValue ("first"), "1");

    juce::PropertySet stored;
    // "second" and "tenth" get no entry, so reading gives them their defaults.
    stored.setValue ("first", "9");
    stored.setValue ("third", "0.25");

    manager.addListener (&listener);
    listener.notices.clear();
    // The earlier change to 5 already called the hook, so the count restarts. Reading then calls
    // it once for each of the four settings, even for "second", whose value stays true.
    manager.hookCalls = 0;
    manager.readFrom (stored);

    EXPECT_EQ (listener.ids(), (std::vector<int> { 1, 2, 3, 10 })) << "reading tells every setting, changed or not";
    EXPECT_EQ (manager.hookCalls, 4);
    EXPECT_TRUE (manager.getValueOf (1) == PropertyValue (9));
    EXPECT_TRUE (manager.getValueOf (2) == PropertyValue (true));
    EXPECT_TRUE (manager.getValueOf (3) == PropertyValue (0.25));
    EXPECT_TRUE (manager.getValueOf (10) == PropertyValue ("text"));
}

// ---------------------------------------------------------------------------------------
TEST (SettingInfo, FlagsAndKinds)
{
    // A new info has only its id: it is active and visible, but counts as not set and has no
    // editor until it is filled.
    SettingInfo info (4);
    EXPECT_EQ (info.getID(), 4);
    EXPECT_FALSE (info.isSet());
    EXPECT_TRUE (info.isActive());
    EXPECT_FALSE (info.isHidden());
    EXPECT_EQ (info.getEditor(), nullptr);

    info.setActive (false);
    EXPECT_FALSE (info.isActive());
    info.setActive (true);

    info.setHiddenSettingInfo ("key", 3);
    EXPECT_TRUE (info.isSet());
    EXPECT_TRUE (info.isHidden());
    EXPECT_TRUE (info.isActive());
    EXPECT_NE (dynamic_cast<const DefaultPropertyEditor*> (info.getEditor()), nullptr);
    EXPECT_TRUE (info.getCurrentValue() == PropertyValue (3));
    EXPECT_EQ (info.getDescription(), "");
    EXPECT_EQ (info.getCategoryName(), "");

    // Filling the info again replaces the editor but leaves the hidden flag alone, so an info once
    // hidden stays hidden.
    info.setUserSettingInfo ("key", 4, "Label", "Page", new IntPropertyEditor (0, 9));
    EXPECT_TRUE (info.isHidden()) << "a user setting keeps the hidden flag as it was";
    EXPECT_NE (dynamic_cast<const IntPropertyEditor*> (info.getEditor()), nullptr);
    // The check goes by address: the object holding the current value is the info's own, the one
    // holding the default is not.
    EXPECT_TRUE (info.isMine (&info.getCurrentValue()));
    EXPECT_FALSE (info.isMine (&info.getDefaultValue()));
}

TEST (SettingInfo, SetValueOnlyWhenDifferent)
{
    SettingInfo info (1);
    info.setHiddenSettingInfo ("pair", IntPairPropertyValue (1, 2));
    // setValue returns whether the value changed. Pairs compare by their numbers, so a new object
    // with 1,2 gives false and 2,2 gives true.
    EXPECT_FALSE (info.setValue (PropertyValue (IntPairPropertyValue (1, 2))));
    EXPECT_TRUE (info.setValue (PropertyValue (IntPairPropertyValue (2, 2))));
    // The first reset goes from 2,2 back to the default 1,2; the second finds it already there.
    EXPECT_TRUE (info.resetValue());
    EXPECT_FALSE (info.resetValue());
}

TEST (SettingInfo, CopiesCloneTheEditorAndDropValueListeners)
{
    struct Listener : PropertyValueListener
    {
        void propertyValueChanged (const PropertyValue*, int) override { ++calls; }
        int calls = 0;
    } listener;

    SettingInfo info (2);
    info.setUserSettingInfo ("list", 1, "List", "Page", new ListPropertyEditor ({ "a", "b" }));
    info.addCurrentValueListener (&listener);
    EXPECT_EQ (listener.calls, 0) << "registered without an update";

    // The copy needs an editor object of its own with the same items, so the addresses must differ
    // while the lists match.
    SettingInfo copy (info);
    ASSERT_NE (copy.getEditor(), nullptr);
    EXPECT_NE (copy.getEditor(), info.getEditor());
    EXPECT_EQ (dynamic_cast<const ListPropertyEditor*> (copy.getEditor())->getItems(), juce::StringArray ({ "a", "b" }));
    // Copy and original both go from 1 to 0, but the listener is attached to the original alone,
    // so only the second change is counted.
    copy.setValue (0);
    EXPECT_EQ (listener.calls, 0);

    info.setValue (0);
    EXPECT_EQ (listener.calls, 1);
    info.removeCurrentValueListener (&listener);
}

TEST (SettingInfo, PropertySetForms)
{
    SettingInfo info (1);
    info.setHiddenSettingInfo ("size", IntPairPropertyValue (640, 480));
    info.setValue (IntPairPropertyValue (800, 600));

    juce::PropertySet set;
    // A pair is written as its two numbers with a comma between. writeTo gives the current
    // 800,600, and resetTo replaces the same key with the default.
    info.writeTo (set);
    EXPECT_EQ (set.getValue ("size"), "800,600");
    info.resetTo (set);
    EXPECT_EQ (set.getValue ("size"), "640,480");

    juce::PropertySet empty;
    // Without an entry for "size", reading gives the default and not the 800,600 set earlier.
    info.readFrom (empty);
    EXPECT_EQ (info.getCurrentValue().toRawString(), "640,480");
}
} // namespace
