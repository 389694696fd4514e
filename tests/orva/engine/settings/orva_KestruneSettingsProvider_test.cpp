/*
 * Compares the settings a provider describes with a fixed table, for a monitor of 1440 by 900. A
 * parameterised test lets the provider fill one SettingInfo per row and checks its name, default,
 * visibility and editor. The other tests cover what a row cannot hold: editor limits, choice
 * lists, folders that depend on the machine, and window bounds on other monitors. The last test
 * hands the provider to a SettingsManager and reads pages, notifications and values back from
 * there. Settings are addressed by their id throughout, so a changed id has to be changed in the
 * tests as well.
 */
#include <gtest/gtest.h>

#include "orva/engine/settings/orva_ControllerMappingPropertyValue.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/utility/orva_PropertyValueTypes.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace
{
using namespace orva;

// Steers two checks in SettingTable: whatever is not visible must report isHidden(), and a hidden
// row must also carry a DefaultPropertyEditor. A hiddenWithEditor row keeps its category and
// description, which are empty for a hidden one.
enum class Kind
{
    hidden,         // setHiddenSettingInfo: no label, no page, raw text editor
    hiddenWithEditor, // a user setting hidden afterwards
    visible
};

struct Row
{
    int id;
    const char* key;
    const char* typeName;
    const char* defaultText; // nullptr: computed, checked separately
    Kind kind;
    const char* category;
    const char* description;
};

// The ids run from 0 without a gap, matching what getAllSettings lists. Rows 2 and 3 depend on the
// test monitor: 44 is kept free at the top, so the size is 1440 by 900 - 44 = 856.
const Row table[] = {
    { 0, "mainWindowFullScreen", "bool", "1", Kind::hidden, "", "" },
    { 1, "mainWindowKioskMode", "bool", "0", Kind::hidden, "", "" },
    { 2, "mainWindowPosition", "IntPair", "0,44", Kind::hidden, "", "" },
    { 3, "mainWindowSize", "IntPair", "1440,856", Kind::hidden, "", "" },
    { 4, "routingMode", "int", "0", Kind::hidden, "", "" },
    { 5, "Refresh Rate", "double", "30", Kind::hiddenWithEditor, "Display", "Refresh Rate" },
    { 6, "autoloadITunes", "bool", "1", Kind::hiddenWithEditor, "General", "Autoload iTunes Library" },
    { 7, "Peak Files Directory", "string", nullptr, Kind::visible, "General", "Peak Files Directory" },
    { 8, "BPM detection range", "IntPair", "78,155", Kind::visible, "General", "BPM detection range" },
    { 9, "Security Mode", "bool", "1", Kind::visible, "General", "Security Mode" },
    { 10, "Save in Tags", "bool", "1", Kind::visible, "General", "Save in Tags" },
    { 11, "Beat Sync Mode", "int", "2", Kind::hiddenWithEditor, "Display", "Beat Sync Mode" },
    { 12, "End Of Track Alarm", "int", "30", Kind::visible, "General", "End Of Track Alarm" },
    { 13, "Auto Cue", "bool", "1", Kind::visible, "General", "Auto Cue" },
    { 14, "midiControllerMapping0", "ControllerMapping", " channel:0 mapping:-1", Kind::hidden, "", "" },
    { 15, "midiControllerMapping1", "ControllerMapping", " channel:0 mapping:-1", Kind::hidden, "", "" },
    { 16, "midiControllerMapping2", "ControllerMapping", " channel:0 mapping:-1", Kind::hidden, "", "" },
    { 17, "midiControllerMapping3", "ControllerMapping", " channel:0 mapping:-1", Kind::hidden, "", "" },
    { 18, "midiControllerMapping4", "ControllerMapping", " channel:0 mapping:-1", Kind::hidden, "", "" },
    { 19, "midiControllerMapping5", "ControllerMapping", " channel:0 mapping:-1", Kind::hidden, "", "" },
    { 20, "midiControllerMapping6", "ControllerMapping", " channel:0 mapping:-1", Kind::hidden, "", "" },
    { 21, "midiControllerMapping7", "ControllerMapping", " channel:0 mapping:-1", Kind::hidden, "", "" },
    { 22, "recBasePath", "string", nullptr, Kind::hidden, "", "" },
    { 23, "recAudioFormat", "int", "1", Kind::hidden, "", "" },
    { 24, "recQuality", "int", "3", Kind::hidden, "", "" },
    { 25, "recNamingPattern", "string", "%Y-%M-%D %H%i%s", Kind::hidden, "", "" },
    { 26, "recPlayerA", "bool", "0", Kind::hidden, "", "" },
    { 27, "recPlayerB", "bool", "0", Kind::hidden, "", "" },
    { 28, "recMasterMix", "bool", "0", Kind::hidden, "", "" },
    { 29, "recAutoStart", "bool", "0", Kind::hidden, "", "" },
    { 30, "Language", "int", "0", Kind::visible, "General", "Language" },
    { 31, "Time-Stretch Engine", "string", "Balanced (Rubber Band R2)", Kind::visible, "General", "Time-Stretch Engine" },
};

// Changing this monitor changes the expected texts of rows 2 and 3.
const juce::Rectangle<int> screen1440x900 { 0, 0, 1440, 900 };

class SettingTable : public testing::TestWithParam<Row>
{
};

TEST_P (SettingTable, FillsTheRowAsTheTableSays)
{
    const auto& row = GetParam();
    const KestruneSettingsProvider provider (screen1440x900);
    SettingInfo info (row.id);
    provider.getSettingInfo (row.id, info);

    EXPECT_EQ (info.getName(), row.key);
    EXPECT_EQ (info.getDefaultValue().getTypeName(), row.typeName);
    // A freshly filled info has no stored value yet, so its current value must start out equal to
    // the default.
    EXPECT_TRUE (info.getCurrentValue() == info.getDefaultValue());
    // Rows 7 and 22 hold folders that differ from machine to machine, so FolderDefaults computes
    // and compares them instead.
    if (row.defaultText != nullptr)
        EXPECT_EQ (info.getDefaultValue().toRawString(), row.defaultText);

    EXPECT_EQ (info.isHidden(), row.kind != Kind::visible);
    EXPECT_EQ (info.getCategoryName(), row.category);
    EXPECT_EQ (info.getDescription(), row.description);
    // An assertion, because the next check dereferences the editor and would crash on null.
    ASSERT_NE (info.getEditor(), nullptr);
    EXPECT_TRUE (info.getEditor()->canEdit (info.getDefaultValue())) << "each editor suits its value";
    if (row.kind == Kind::hidden)
        EXPECT_NE (dynamic_cast<const DefaultPropertyEditor*> (info.getEditor()), nullptr);
}

// The id becomes part of the test name, as in id12. Test names must be unique, so two rows cannot
// share an id.
INSTANTIATE_TEST_SUITE_P (Rows, SettingTable, testing::ValuesIn (table),
                          [] (const auto& info) { return "id" + std::to_string (info.param.id); });

// ---------------------------------------------------------------------------------------
TEST (KestruneSettingsProvider, ListsIdsZeroToThirtyOne)
{
    juce::Array<int> ids;
    KestruneSettingsProvider (screen1440x900).getAllSettings (ids);
    ASSERT_EQ (ids.size(), 32);
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ (ids[i], i);
}

TEST (KestruneSettingsProvider, LeavesOtherIdsUntouched)
{
    // 32 is the first id past the table. The provider has to return without filling in anything,
    // which leaves the info unset and without an editor.
    SettingInfo info (32);
    KestruneSettingsProvider (screen1440x900).getSettingInfo (32, info);
    EXPECT_FALSE (info.isSet());
    EXPECT_EQ (info.getEditor(), nullptr);
}

TEST (KestruneSettingsProvider, EditorsOfTheUserSettings)
{
    const KestruneSettingsProvider provider (screen1440x900);
    // Hands out a clone because info is destroyed when the lambda returns; the caller owns the
    // copy and can inspect it afterwards.
    auto editorOf = [&provider] (int id) {
        SettingInfo info (id);
        provider.getSettingInfo (id, info);
        return info.getEditor()->clone();
    };

    // release() gives up the clone's ownership, so this block deletes the editor itself. The
    // blocks below leave theirs in a unique_ptr and only borrow a raw pointer from the cast.
    auto* rate = dynamic_cast<DoublePropertyEditor*> (editorOf (5).release());
    ASSERT_NE (rate, nullptr);
    EXPECT_EQ (rate->getMinimum(), 1.0);
    EXPECT_EQ (rate->getMaximum(), 60.0);
    EXPECT_EQ (rate->getInterval(), 1.0);
    delete rate;

    auto folder = editorOf (7);
    auto* file = dynamic_cast<FilePropertyEditor*> (folder.get());
    ASSERT_NE (file, nullptr);
    EXPECT_TRUE (file->choosesDirectory());
    EXPECT_EQ (file->getBrowseButtonText(), "Browse");

    // The temporary clone lives until the end of the full expression, long enough for the cast to
    // be tested against null.
    EXPECT_NE (dynamic_cast<BpmRangePropertyEditor*> (editorOf (8).get()), nullptr);
    for (int id : { 6, 9, 10, 13 })
        EXPECT_NE (dynamic_cast<BoolPropertyEditor*> (editorOf (id).get()), nullptr) << id;

    auto alarm = editorOf (12);
    auto* alarmEditor = dynamic_cast<IntPropertyEditor*> (alarm.get());
    ASSERT_NE (alarmEditor, nullptr);
    EXPECT_EQ (alarmEditor->getMinimum(), 0);
    EXPECT_EQ (alarmEditor->getMaximum(), 60);
    EXPECT_EQ (alarmEditor->getDefaultValue(), 30);

    auto sync = editorOf (11);
    auto* syncList = dynamic_cast<ListPropertyEditor*> (sync.get());
    ASSERT_NE (syncList, nullptr);
    EXPECT_EQ (syncList->getItems(), juce::StringArray ({ "CROSS- CORRELATION", "CORRELATION WITH COMB", "MAXIMUM",
                                                          "HOLLOW BEFORE MAXIMUM" }));

    auto language = editorOf (30);
    auto* languageList = dynamic_cast<ListPropertyEditor*> (language.get());
    ASSERT_NE (languageList, nullptr);
    EXPECT_EQ (languageList->getItems(), juce::StringArray ({ "English" }));

    auto engine = editorOf (31);
    auto* engineList = dynamic_cast<ListPropertyEditor*> (engine.get());
    ASSERT_NE (engineList, nullptr);
    EXPECT_EQ (engineList->getItems(),
               juce::StringArray ({ "Faster (SoundTouch)", "Balanced (Rubber Band R2)", "Finer (Rubber Band R3)" }));
}

TEST (KestruneSettingsProvider, EachTimeStretchEngineIsFoundByItsNameAndAnythingElseIsTheBalancedOne)
{
    const auto& items = KestruneSettingsProvider::getTimeStretchEngineItems();
    // The lookup has to invert the list: the name at position i must lead back to i, so reordering
    // the items moves the indices with them.
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ (KestruneSettingsProvider::getTimeStretchEngineIndex (PropertyValue (items[i])), i);
    // Four inputs that match no item: a name in the wrong letter case, an empty text, a number and
    // an empty value. The 2 shows that a number is not taken as an index, as it would then pick
    // the third engine, not the balanced one.
    for (const auto& unknown : { PropertyValue (juce::String ("faster (soundtouch)")), PropertyValue (juce::String()),
                                 PropertyValue (2), PropertyValue() })
        EXPECT_EQ (KestruneSettingsProvider::getTimeStretchEngineIndex (unknown), KestruneSettingsProvider::balancedTimeStretchEngine);
}

TEST (KestruneSettingsProvider, ChoiceListsStayTheSameSize)
{
    const KestruneSettingsProvider provider (screen1440x900);
    // Fetches both list settings three times over. If the provider appended its items to a shared
    // list on each call, the sizes checked below would grow beyond 4 and 1.
    for (int round = 0; round < 3; ++round)
    {
        for (int id : { 11, 30 })
        {
            SettingInfo info (id);
            provider.getSettingInfo (id, info);
        }
    }
    EXPECT_EQ (KestruneSettingsProvider::getBeatMatchingItems().size(), 4);
    EXPECT_EQ (KestruneSettingsProvider::getDefaultLanguagesItems().size(), 1);
}

TEST (KestruneSettingsProvider, WindowDefaultsFollowTheMonitor)
{
    EXPECT_EQ (KestruneSettingsProvider::defaultWindowBoundsFor ({ 0, 0, 1440, 900 }), juce::Rectangle<int> (0, 44, 1440, 856));
    // The monitor's x is ignored and its y is added to the top margin: y = 20 + 44 = 64 and height
    // = 1080 - 44 = 1036, while x stays 0 although the monitor starts at 100.
    EXPECT_EQ (KestruneSettingsProvider::defaultWindowBoundsFor ({ 100, 20, 1920, 1080 }), juce::Rectangle<int> (0, 64, 1920, 1036));
    // Subtracting the margin from an empty monitor would give -44, so the height is held at 0.
    EXPECT_EQ (KestruneSettingsProvider::defaultWindowBoundsFor ({}), juce::Rectangle<int> (0, 44, 0, 0)) << "no monitor, no negative size";
}

TEST (KestruneSettingsProvider, FolderDefaults)
{
    const KestruneSettingsProvider provider (screen1440x900);
    SettingInfo peak (7), recordings (22);
    provider.getSettingInfo (7, peak);
    provider.getSettingInfo (22, recordings);

    EXPECT_EQ (peak.getDefaultValue().asString(), getDefaultPeakPath());
    const juce::File music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    EXPECT_EQ (recordings.getDefaultValue().asString(), music.getChildFile (getOrvaApplicationName()).getFullPathName());
}

TEST (KestruneSettingsProvider, RegisteredTableHasOnePageAndThirtyTwoSettings)
{
    SettingsManager manager;
    KestruneSettingsProvider provider (screen1440x900);
    manager.registerSettings (provider);

    juce::StringArray pages;
    manager.getPages (pages);
    // "Display" is missing although rows 5 and 11 name it: both are hidden, and a page appears
    // only for a category with a visible setting.
    EXPECT_EQ (pages, juce::StringArray ({ "General" }));

    struct Counter : SettingsListener
    {
        void settingChanged (const SettingsManager*, int id) override { ids.add (id); }
        juce::Array<int> ids;
    } counter;
    manager.addListener (&counter);
    // No setting has changed here. addListener itself reports the registered settings to the
    // newcomer, so a listener gets its first values without asking for them.
    EXPECT_EQ (counter.ids.size(), 32);
    // The counter is declared after the manager and so destroyed before it; removing it keeps the
    // manager from holding a dangling pointer.
    manager.removeListener (&counter);

    EXPECT_TRUE (provider.getSettingValue (4) == PropertyValue (0));

    // A second registration keeps every first definition.
    KestruneSettingsProvider other ({ 0, 0, 800, 600 });
    // An 800 by 600 monitor would give 800,556 for id 3, so the old text below proves that the
    // second provider replaced nothing.
    manager.registerSettings (other);
    EXPECT_EQ (manager.getValueOf (3).toRawString(), "1440,856");
}
} // namespace
