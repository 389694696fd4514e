/*
 * Takes a settings file from construction to destruction in a real temporary folder: where it
 * lives, how changes reach the disk, how it loads, and what becomes of a file that cannot be
 * parsed. A change passes through two delayed stages, a copy into the properties held in memory
 * and then a write to disk, and the tests run the message loop to let them happen. saveNow and
 * destruction get a change to disk without that wait. The fixture points XDG_CONFIG_HOME at the
 * temporary folder first, so the user's own settings stay out of it.
 */
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsFile.h"
#include "support/EncodedAudioFixtures.h"
#include "support/settings_ScopedEnvironment.h"
#include "trace/trace_Trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using orva::SettingsFile;
using Id = orva::KestruneSettingsProvider::SettingId;

using settingstest::ScopedEnvironment;

/** Keeps the warnings that are traced. */
class WarningSink : public trace::Trace
{
public:
    // It sees only what is traced while it exists, so a test has to create it before the step that
    // should warn, and after any step whose warnings should not count.
    WarningSink() { trace::addTrace (this); }
    ~WarningSink() override { trace::removeTrace (this); }

    void append (const Event& event) override
    {
        if (event.level == trace::warningLevel)
            warnings.add (event.message);
    }

    juce::StringArray warnings;
};

/** Counts the settings the manager announces. */
class CountingListener : public orva::SettingsListener
{
public:
    void settingChanged (const orva::SettingsManager*, int id) override { ids.push_back (id); }
    std::vector<int> ids;
};

/** Times when the properties file's content changed (each copy makes one). */
/** Counts the copies into the properties file, and whether the file was there at each. */
class CopyWatcher : public juce::ChangeListener
{
public:
    explicit CopyWatcher (juce::File fileToWatch) : file (std::move (fileToWatch)) {}
    // A copy that sets many keys still gives one entry, because JUCE merges change messages that
    // wait for the message loop.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { fileAtCopy.push_back (file.existsAsFile()); }

    const juce::File file;
    std::vector<bool> fileAtCopy;
};

/** Makes a folder refuse new, renamed and removed entries for a while, as a folder the
    user may not change does. Root passes every permission check, so root also acts as
    the unprivileged user "nobody" for the time. */
class ScopedUnwritableFolder
{
public:
    // The folder is made read-only first, while the process may still do so, and only then is the
    // user switched. Each flag is set right after its step succeeds, so the destructor undoes just
    // what was done. When the process is not root, the chmod alone is enough.
    explicit ScopedUnwritableFolder (const juce::File& folder) : path (folder.getFullPathName())
    {
        if (chmod (path.toRawUTF8(), 0555) != 0)
            return;
        madeReadOnly = true;
        if (geteuid() == 0)
        {
            if (seteuid (nobody) != 0)
                return;
            actsAsNobody = true;
        }
        applied = true;
    }

    // The order matters: root has to be regained before the chmod, as "nobody" does not own the
    // folder and could not change its mode.
    ~ScopedUnwritableFolder()
    {
        if (actsAsNobody && seteuid (0) != 0)
            ADD_FAILURE() << "could not act as root again";
        if (madeReadOnly)
            chmod (path.toRawUTF8(), 0755);
    }

    // Stays false if either step failed. Tests have to check it, or they would run against a
    // folder that still accepts changes.
    bool applied = false;

private:
    static constexpr uid_t nobody = 65534;
    juce::String path;
    bool madeReadOnly = false;
    bool actsAsNobody = false;
};

void runFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Dispatches until the condition holds (false if it still fails at the deadline). */
bool runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition() && juce::Time::getMillisecondCounterHiRes() < end)
        runFor (10);

    // Asked once more after the loop, so a condition that came true during the last 10 ms slice
    // still counts.
    return condition();
}

class SettingsFileTest : public testing::Test
{
protected:
    // Has to come before configHome, which takes its path from here. On teardown the variable's
    // scope then ends before the folder goes.
    fixtures::TemporaryFolder home { "settings" };
    ScopedEnvironment configHome { "XDG_CONFIG_HOME", home.getFolder().getFullPathName().toRawUTF8() };

    juce::File expectedFile() const { return home.getChildFile ("Kestrune/Tarsk/Tarsk.settings"); }

    // Registers the settings but loads nothing, so a test that wants the values from the file has
    // to call load itself. An unreadable file, though, has already been dealt with when this
    // returns. The fixed screen rectangle keeps the provider independent of the machine's display.
    std::unique_ptr<SettingsFile> makeSettings() const
    {
        auto settings = std::make_unique<SettingsFile> ("Tarsk", "Kestrune/Tarsk", "settings");
        orva::KestruneSettingsProvider provider (juce::Rectangle<int> (0, 0, 1440, 900));
        settings->addRecentSessionsSettings();
        settings->registerSettings (provider);
        return settings;
    }

    void writeFile (const juce::String& text) const
    {
        // The folder does not exist in a fresh home and has to be made before the file. A failed
        // ASSERT below leaves only this helper, so the calling test would carry on with the
        // failure recorded.
        expectedFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (expectedFile().replaceWithText (text));
    }
};

TEST_F (SettingsFileTest, LivesInTheMakersAndTheProductsFolderOfTheUsersSettings)
{
    EXPECT_EQ (SettingsFile::getFileFor ("Tarsk", "Kestrune/Tarsk", "settings"), expectedFile());

    auto settings = makeSettings();
    EXPECT_EQ (settings->getFile(), expectedFile());
    // Making the object and registering its settings must not create the file.
    EXPECT_FALSE (settings->exists());

    // Without XDG_CONFIG_HOME: ~/.config, not the framework's own ~/Kestrune.
    fixtures::TemporaryFolder otherHome { "home" };
    // Both overrides last until the end of the test and hide the fixture's value. The path is
    // worked out at each call, so the next one follows them.
    const ScopedEnvironment noConfigHome ("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment homeVariable ("HOME", otherHome.getFolder().getFullPathName().toRawUTF8());
    EXPECT_EQ (SettingsFile::getFileFor ("Tarsk", "Kestrune/Tarsk", "settings"),
               otherHome.getChildFile (".config/Kestrune/Tarsk/Tarsk.settings"));
}

TEST_F (SettingsFileTest, ABurstOfChangesIsCopiedOnceAndWrittenOnce)
{
    auto settings = makeSettings();
    CopyWatcher copies (expectedFile());
    settings->getPropertiesFile().addChangeListener (&copies);

    // A change every 20 ms for twice the copy delay: each one puts the copy off, so none
    // is made while they come (a delay counted from the first change would fall inside).
    const auto burstEnd = juce::Time::getMillisecondCounterHiRes() + 2 * SettingsFile::copyDelayMilliseconds;
    int last = 0;

    while (juce::Time::getMillisecondCounterHiRes() < burstEnd)
    {
        // Runs from 1 to 10 and starts again at 1, so no two neighbours are equal. That matters
        // because setting an equal value schedules no copy.
        last = last % 10 + 1;
        settings->setValueOf (Id::endOfTrackAlarm, last, true);
        EXPECT_TRUE (settings->hasPendingCopy());
        runFor (20);
    }

    EXPECT_TRUE (copies.fileAtCopy.empty()) << "copied before the burst ended";

    // Ten times each delay: only a copy or a write that never comes misses these.
    ASSERT_TRUE (runUntil ([&] { return ! copies.fileAtCopy.empty(); }, 10 * SettingsFile::copyDelayMilliseconds))
        << "never copied";
    // No file at the moment of the first copy shows that the write to disk is a separate, later
    // stage.
    EXPECT_FALSE (copies.fileAtCopy[0]) << "written before the copy";
    ASSERT_TRUE (runUntil ([&] { return expectedFile().existsAsFile(); }, 10 * SettingsFile::writeDelayMilliseconds))
        << "the file was never written";
    // The watcher is declared after the settings and is therefore destroyed first, so it has to be
    // taken off the broadcaster before the test ends.
    settings->getPropertiesFile().removeChangeListener (&copies);

    EXPECT_EQ (copies.fileAtCopy.size(), 1u);
    EXPECT_FALSE (settings->hasPendingCopy());

    // The file holds every key, the framework's properties format.
    const auto xml = juce::parseXML (expectedFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    int values = 0;
    juce::String alarm;

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
    {
        ++values;

        if (value->getStringAttribute ("name") == "End Of Track Alarm")
            alarm = value->getStringAttribute ("val");
    }

    EXPECT_EQ (values, 33); // the 32 settings and the recent sessions
    // The single copy is made after the burst, so the file holds the last value set and none of
    // the earlier ones.
    EXPECT_EQ (alarm, juce::String (last));
}

TEST_F (SettingsFileTest, ACopyOfUnchangedTextsWritesNothing)
{
    auto settings = makeSettings();
    settings->setValueOf (Id::autoCue, false, true);
    settings->saveNow();
    ASSERT_TRUE (expectedFile().existsAsFile());

    // Copies the same texts a second time. The properties count as changed only when a text
    // differs, so there is nothing left to write.
    settings->save();
    EXPECT_FALSE (settings->getPropertiesFile().needsToBeSaved());
}

TEST_F (SettingsFileTest, AChangeJustBeforeQuittingIsKept)
{
    {
        auto settings = makeSettings();
        settings->setValueOf (Id::securityMode, false, true);
        // Lets the loop run only briefly and never calls saveNow. The scope then ends, and the
        // destructor has to save the change that may still be pending.
        runFor (100);
    }

    auto again = makeSettings();
    ASSERT_TRUE (again->exists());
    again->load();
    EXPECT_FALSE (again->getValueOf (Id::securityMode).asBool());
}

TEST_F (SettingsFileTest, LoadingTellsEveryListenerAndSchedulesNoSave)
{
    // The content covers four cases: two known settings, a key that is not in the table, a list of
    // sessions joined by line breaks (&#10;) in one value, and settings such as Auto Cue that are
    // left out.
    writeFile (R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="Language" val="2"/>
  <VALUE name="End Of Track Alarm" val="45"/>
  <VALUE name="a key of another version" val="kept"/>
  <VALUE name="recentSessions" val="/sessions/one.tlx&#10;/sessions/two.tlx"/>
</PROPERTIES>
)");

    auto settings = makeSettings();
    ASSERT_TRUE (settings->exists());
    CountingListener listener;
    settings->addListener (&listener);
    // Drops anything announced while the listener was being added, so that the count below belongs
    // to load alone.
    listener.ids.clear();

    settings->load();
    // The file names only two of the table's settings, yet load announces as many as the table
    // has, so listeners also hear about those that fall back to their default.
    EXPECT_EQ (listener.ids.size(), (size_t) Id::numSettings);
    EXPECT_FALSE (settings->hasPendingCopy());

    EXPECT_EQ (settings->getValueOf (Id::language).asInt(), 2);
    EXPECT_EQ (settings->getValueOf (Id::endOfTrackAlarm).asInt(), 45);
    EXPECT_TRUE (settings->getValueOf (Id::autoCue).asBool()); // missing: its default
    // Indices start at 0, so 1 is the second line of the stored list.
    EXPECT_EQ (settings->getRecentSessionsSettings()->getFile (1).getFullPathName(), "/sessions/two.tlx");

    // A key the table does not know survives the next write.
    settings->setValueOf (Id::autoCue, false, true);
    settings->saveNow();
    settings->removeListener (&listener);

    const auto text = expectedFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("a key of another version")) << text;
    EXPECT_TRUE (text.contains ("kept"));
}

TEST_F (SettingsFileTest, AnUnreadableFileIsKeptAsideAndSaidSo)
{
    const juce::String garbage ("this is not a settings file <<<");
    writeFile (garbage);

    WarningSink sink;
    auto settings = makeSettings();

    const auto backup = settings->getUnreadableFileBackup();
    ASSERT_TRUE (backup.existsAsFile());
    EXPECT_EQ (backup.loadFileAsString(), garbage);
    // The bad file was moved rather than copied, so nothing is left at the usual place and the
    // next save starts a new file there.
    EXPECT_FALSE (settings->exists());
    ASSERT_EQ (sink.warnings.size(), 1);
    EXPECT_TRUE (sink.warnings[0].contains (backup.getFullPathName())) << sink.warnings[0];

    // The defaults are written to a new file; the kept one stays as it was.
    settings->setValueOf (Id::language, 1, true);
    settings->saveNow();
    EXPECT_TRUE (juce::parseXML (expectedFile()) != nullptr);
    EXPECT_EQ (backup.loadFileAsString(), garbage);
}

TEST_F (SettingsFileTest, AnUnreadableFileThatCannotBeMovedAsideIsNeverSavedOver)
{
    const juce::String garbage ("this is not a settings file <<<");
    writeFile (garbage);
    const auto folder = expectedFile().getParentDirectory();

    WarningSink sink;
    std::unique_ptr<SettingsFile> settings;
    {
        // Moving a file aside is a rename, which needs write permission on the folder and not on
        // the file. The block ends after construction, so the object has to remember by itself
        // that the move failed.
        ScopedUnwritableFolder refusing (folder);
        ASSERT_TRUE (refusing.applied);
        settings = makeSettings();
    }
    // The folder takes changes again: only the settings file can keep a save away now.

    EXPECT_EQ (settings->getUnreadableFileBackup(), juce::File());
    ASSERT_EQ (sink.warnings.size(), 1);
    EXPECT_TRUE (sink.warnings[0].contains (expectedFile().getFullPathName())) << sink.warnings[0];
    EXPECT_TRUE (sink.warnings[0].contains ("nothing is saved over it")) << sink.warnings[0];

    settings->setValueOf (Id::language, 1, true);
    settings->saveNow();
    EXPECT_EQ (expectedFile().loadFileAsString(), garbage);

    settings->setValueOf (Id::language, 2, true); // left for the save at destruction
    // Destruction saves pending changes too, so this path has to hold back in the same way as
    // saveNow.
    settings.reset();
    EXPECT_EQ (expectedFile().loadFileAsString(), garbage);
    // One file in the folder means that neither a backup nor a temporary file was left beside the
    // garbage.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (SettingsFileTest, AReadableFileIsNotMoved)
{
    writeFile ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"Auto Cue\" val=\"0\"/>\n</PROPERTIES>\n");
    WarningSink sink;
    auto settings = makeSettings();
    // An empty File is the answer when there is no backup, whether the file was readable, as here,
    // or could not be moved.
    EXPECT_EQ (settings->getUnreadableFileBackup(), juce::File());
    EXPECT_TRUE (settings->exists());
    EXPECT_TRUE (sink.warnings.isEmpty());
}

TEST_F (SettingsFileTest, EqualValuesScheduleNothing)
{
    auto settings = makeSettings();
    settings->setValueOf (Id::beatSyncMode, 2, true); // its default
    EXPECT_FALSE (settings->hasPendingCopy());
    // An explicit trigger schedules a copy even though no value has changed.
    settings->triggerSave();
    EXPECT_TRUE (settings->hasPendingCopy());
}
} // namespace

// This test and the next stand outside the unnamed namespace, but its names, such as the fixture
// and Id, remain visible in the rest of the source file.
TEST_F (SettingsFileTest, TheTimeStretchEngineIsWrittenUnderItsOwnKeyAndReadBack)
{
    {
        // The inner scope destroys the first object before the second one reads the file, so the
        // value can only come from disk.
        auto settings = makeSettings();
        EXPECT_EQ (settings->getValueOf (Id::timeStretchEngine).asString(), "Balanced (Rubber Band R2)");
        settings->setValueOf (Id::timeStretchEngine, juce::String ("Finer (Rubber Band R3)"), true);
        settings->saveNow();
    }
    // The raw string needs its own delimiter x, because the text contains a closing bracket
    // followed by a quote, which would end a plain one.
    EXPECT_TRUE (expectedFile().loadFileAsString().contains (R"x(name="Time-Stretch Engine" val="Finer (Rubber Band R3)")x"));

    auto again = makeSettings();
    again->load();
    const auto& value = again->getValueOf (Id::timeStretchEngine);
    EXPECT_EQ (value.asString(), "Finer (Rubber Band R3)");
    // The setting is stored as the engine's name, and the index is worked out from that text; the
    // finer engine is 2.
    EXPECT_EQ (orva::KestruneSettingsProvider::getTimeStretchEngineIndex (value), 2);
}

TEST_F (SettingsFileTest, AnUnknownTimeStretchEngineFallsBackToTheBalancedOneAndLosesNoOtherSetting)
{
    writeFile (R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="Time-Stretch Engine" val="Warp Drive 9000"/>
  <VALUE name="End Of Track Alarm" val="45"/>
  <VALUE name="Auto Cue" val="0"/>
</PROPERTIES>
)");

    auto settings = makeSettings();
    settings->load();
    // Created after load so that it catches only the warning from the index lookup. Loading keeps
    // the unknown name as it is; the fallback happens when the name is turned into an index, and
    // the warning gives both names.
    WarningSink sink;
    EXPECT_EQ (orva::KestruneSettingsProvider::getTimeStretchEngineIndex (settings->getValueOf (Id::timeStretchEngine)),
               orva::KestruneSettingsProvider::balancedTimeStretchEngine);
    ASSERT_EQ (sink.warnings.size(), 1);
    EXPECT_TRUE (sink.warnings[0].contains ("Warp Drive 9000")) << sink.warnings[0];
    EXPECT_TRUE (sink.warnings[0].contains ("Balanced (Rubber Band R2)")) << sink.warnings[0];

    // The unknown name comes first in the file, so these two values show that loading went on past
    // it.
    EXPECT_EQ (settings->getValueOf (Id::endOfTrackAlarm).asInt(), 45);
    EXPECT_FALSE (settings->getValueOf (Id::autoCue).asBool());
}
