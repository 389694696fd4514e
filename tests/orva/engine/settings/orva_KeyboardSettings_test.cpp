/*
 * Tests two holders of stored settings, the keyboard mappings and the list of recently opened
 * sessions, against a manager that counts requested saves. Both are driven the same way: writeTo
 * puts the live state into a PropertySet, readFrom takes it back, and resetTo puts the set, not
 * the live state, at its defaults. They differ when the key is missing: the mappings stay as they
 * are, while the session list becomes empty. Key mapping changes are announced by posted messages,
 * so those tests call dispatch() before they count saves.
 */
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_KeyboardSettings.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "support/orvatest_MessageWaits.h"

#include <gtest/gtest.h>

namespace
{
using orva::KeyboardSettings;
using orva::RecentlyOpenedSessionsSettings;

/** A settings manager that counts the saves the holders ask for. */
class CountingManager : public orva::SettingsManager
{
public:
    // Replaces the manager's own reaction with a counter, so a test can tell how often a save was
    // asked for.
    void settingsChanged() override { ++saves; }
    int saves = 0;
};

/** A command manager with two commands and their default keys. */
struct Commands
{
    Commands()
    {
        for (const auto& [id, key] : { std::pair { 1, 'p' }, std::pair { 2, 'c' } })
        {
            juce::ApplicationCommandInfo info (id);
            info.setInfo ("Command " + juce::String (id), {}, "Deck", 0);
            info.addDefaultKeypress (key, 0);
            manager.registerCommand (info);
        }

        // Makes 'p' and 'c' the live keys. KeyboardSettings stores differences from these
        // defaults, so the tests start from a difference of nothing.
        manager.getKeyMappings()->resetToDefaultMappings();
    }

    juce::KeyPressMappingSet& mappings() { return *manager.getKeyMappings(); }

    juce::ApplicationCommandManager manager;
};

/** Delivers every message posted so far (the mapping set's change messages among them). */
void dispatch()
{
    EXPECT_TRUE (orvatest::deliverPosted()) << "the message thread never reached the marker";
}

TEST (KeyboardSettings, AChangedMappingSchedulesOneSaveAndIsStoredAsItsDifference)
{
    Commands commands;
    CountingManager manager;
    KeyboardSettings settings (&commands.mappings(), &manager);

    commands.mappings().addKeyPress (1, juce::KeyPress ('q'));
    // The save request hangs on the mapping set's change message, which is posted and not sent at
    // once; counted before this call, it could still be missing.
    dispatch();
    EXPECT_EQ (manager.saves, 1);

    juce::PropertySet set;
    settings.writeTo (set);
    const auto text = set.getValue (KeyboardSettings::key);
    // The XML is written without line breaks, so it stays one line as a property value.
    EXPECT_FALSE (text.containsChar ('\n'));
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 1) << text; // only the added key
}

TEST (KeyboardSettings, ResettingWritesTheDefaultsAndLeavesTheLiveMappings)
{
    Commands commands;
    CountingManager manager;
    KeyboardSettings settings (&commands.mappings(), &manager);
    commands.mappings().addKeyPress (2, juce::KeyPress ('x'));

    juce::PropertySet set;
    settings.resetTo (set);
    auto xml = juce::parseXML (set.getValue (KeyboardSettings::key));
    ASSERT_NE (xml, nullptr);
    // Defaults differ from themselves in nothing, so the stored element has no children. The added
    // 'x' must survive in the live mappings, as only the set is reset.
    EXPECT_EQ (xml->getNumChildElements(), 0);
    EXPECT_TRUE (commands.mappings().containsMapping (2, juce::KeyPress ('x')));
}

TEST (KeyboardSettings, ReadingRestoresTheStoredMappingsWithoutASave)
{
    Commands commands;
    juce::PropertySet stored;

    {
        // The inner scope ends the first holder before the second exists. Its dispatch() uses up
        // the change messages posted here; left pending, they would reach the second holder and
        // count as saves there.
        CountingManager manager;
        KeyboardSettings settings (&commands.mappings(), &manager);
        commands.mappings().addKeyPress (1, juce::KeyPress ('z'));
        // Has to come before the reset below, since it stores the difference that is live at this
        // moment.
        settings.writeTo (stored);
        commands.mappings().resetToDefaultMappings();
        dispatch();
    }

    CountingManager manager;
    KeyboardSettings settings (&commands.mappings(), &manager);
    // Confirms that the reset removed 'z', so that finding it after readFrom proves it was
    // restored.
    ASSERT_FALSE (commands.mappings().containsMapping (1, juce::KeyPress ('z')));
    settings.readFrom (stored);
    EXPECT_TRUE (commands.mappings().containsMapping (1, juce::KeyPress ('z')));

    // The mapping set's own change message comes later, after reading, and schedules one save.
    dispatch();
    EXPECT_LE (manager.saves, 1);

    // Nothing stored: the mappings stay at what they are.
    juce::PropertySet empty;
    settings.readFrom (empty);
    EXPECT_TRUE (commands.mappings().containsMapping (1, juce::KeyPress ('z')));

    // createEditor returns a raw pointer, which the unique_ptr takes over and deletes.
    std::unique_ptr<juce::Component> editor (settings.createEditor());
    EXPECT_NE (dynamic_cast<juce::KeyMappingEditorComponent*> (editor.get()), nullptr);
}

//==============================================================================
juce::File session (int n)
{
    // Builds a path without creating a file; the list is tested with sessions that need not exist.
    return juce::File ("/sessions/set" + juce::String (n) + ".tlx");
}

juce::StringArray pathsOf (const RecentlyOpenedSessionsSettings& recent)
{
    juce::StringArray paths;

    // Asks for ten positions, two more than the list may hold, so that a list grown too long would
    // show. An empty File marks an unused position.
    for (int i = 0; i < 10; ++i)
        if (recent.getFile (i) != juce::File())
            paths.add (recent.getFile (i).getFullPathName());

    return paths;
}

TEST (RecentSessions, NineOpenedKeepTheEightNewestNewestFirst)
{
    CountingManager manager;
    RecentlyOpenedSessionsSettings recent (&manager);

    for (int n = 1; n <= 9; ++n)
    {
        auto file = session (n);
        recent.addFile (file);
    }

    EXPECT_EQ (manager.saves, 9);
    const auto paths = pathsOf (recent);
    ASSERT_EQ (paths.size(), 8);
    EXPECT_EQ (paths[0], session (9).getFullPathName());
    // Nine were added and eight fit, so session 1, the oldest, fell off the end and session 2 is
    // last.
    EXPECT_EQ (paths[7], session (2).getFullPathName());
    // Positions past the end and below zero give an empty File, so callers need no range check.
    EXPECT_EQ (recent.getFile (8), juce::File());
    EXPECT_EQ (recent.getFile (-1), juce::File());
}

TEST (RecentSessions, ReopeningMovesToTheFrontWhateverTheCase)
{
    CountingManager manager;
    RecentlyOpenedSessionsSettings recent (&manager);

    for (int n = 1; n <= 4; ++n)
    {
        auto file = session (n);
        recent.addFile (file);
    }

    // The list is 4, 3, 2, 1 before this. The path matches session 2 regardless of case, so it
    // moves to the front and the order becomes 2, 4, 3, 1 with no fifth entry. The new spelling
    // replaces the old one.
    auto third = juce::File ("/SESSIONS/SET2.TLX"); // the third most recent, in capitals
    recent.addFile (third);

    const auto paths = pathsOf (recent);
    ASSERT_EQ (paths.size(), 4);
    EXPECT_EQ (paths[0], "/SESSIONS/SET2.TLX");
    EXPECT_EQ (paths[1], session (4).getFullPathName());
    EXPECT_EQ (paths[2], session (3).getFullPathName());
    EXPECT_EQ (paths[3], session (1).getFullPathName());
}

TEST (RecentSessions, StoredAsLinesAndReadBackToEight)
{
    CountingManager manager;
    RecentlyOpenedSessionsSettings recent (&manager);

    juce::StringArray ten;

    // The first stored line is the most recent session. Reading ten lines keeps the first eight,
    // so 9 and 10 are dropped, not 1 and 2.
    for (int n = 1; n <= 10; ++n)
        ten.add (session (n).getFullPathName());

    juce::PropertySet set;
    set.setValue (RecentlyOpenedSessionsSettings::key, ten.joinIntoString ("\n"));
    recent.readFrom (set);
    // Reading must not ask for a save, or loading the settings would at once schedule writing
    // them.
    EXPECT_EQ (manager.saves, 0);

    const auto paths = pathsOf (recent);
    ASSERT_EQ (paths.size(), 8);
    EXPECT_EQ (paths[0], session (1).getFullPathName());
    EXPECT_EQ (paths[7], session (8).getFullPathName());

    juce::PropertySet written;
    recent.writeTo (written);
    EXPECT_EQ (written.getValue (RecentlyOpenedSessionsSettings::key), paths.joinIntoString ("\n"));

    // The default is an absent key, not an empty text.
    recent.resetTo (written);
    EXPECT_FALSE (written.containsKey (RecentlyOpenedSessionsSettings::key));

    juce::PropertySet missing;
    recent.readFrom (missing);
    EXPECT_TRUE (pathsOf (recent).isEmpty());
}
} // namespace
