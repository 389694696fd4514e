// The main window's session files and imports, with real session files in a temporary
// XDG_CONFIG_HOME, tracks made by lame and flac, an iTunes library written by python3,
// and the framework's own choosers and alerts answered from a timer. They are windows:
// run under the Xvfb of tests/kestrune/ks_TarskOnScreen_test.sh; skipped without a
// display.

#include "kestrune/ui/ks_MainWindow.h"

#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/main/orva_MainComponent.h"
#include "orva/engine/media/orva_SessionManager.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/engine/settings/orva_SettingsFile.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/media/iTunes/orva_ITunesLoadingComponent.h"
#include "orva/ui/media/orva_MissingMediaManager.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "support/EncodedAudioFixtures.h"
#include "support/ITunesLibraryFixtures.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/orv_CollectionWriter.h"
#include "support/shell_DialogAnswerer.h"

#include <gtest/gtest.h>

#include <unistd.h>

// These tests drive a real main window over files on disk, then check its current session file,
// the shared media library and what the session files hold. A global environment redirects the
// configuration directory and starts the library, settings and command services once. The fixture
// then gives each test an emptied session folder, a new window and an empty recent list. Dialogs
// run inside the calls under test, so a test queues its answers on a DialogAnswerer before issuing
// the command and reads back afterwards which dialogs appeared. The library is a singleton that
// outlives each window, so the session is closed between tests.
static const orvatest::StandaloneForDisplay standaloneForDisplay;

namespace
{
using shelltest::DialogAnswerer;
using Window = kestrune::MainWindow;

/** The program's settings file (with its recent sessions) in a temporary
    XDG_CONFIG_HOME, so the session folder is its "Kestrune/Tarsk". */
class SessionsEnvironment : public testing::Environment
{
public:
    // XDG_CONFIG_HOME has to be set before the SettingsFile is made and before anything asks for
    // the session folder, or both would resolve inside the user's own configuration.
    void SetUp() override
    {
        // createTempFile only picks an unused name and creates nothing, hence the createDirectory
        // that follows.
        home = juce::File::createTempFile ("sessions-home");
        home.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);
        settings = std::make_unique<orva::SettingsFile> ("Tarsk", "Kestrune/Tarsk", "settings");
        // The raw pointer is lent: the unique_ptr here stays the owner, so the settings must live
        // until shutdownOrva has run.
        orva::initialiseOrva (settings.get(), "Tarsk", "Kestrune", nullptr);
        settings->addRecentSessionsSettings();
        provider = std::make_unique<orva::KestruneSettingsProvider> (juce::Rectangle<int> (0, 0, 1440, 900));
        settings->registerSettings (*provider);

        // The files are made in the order b, a, c, so a listing in creation order would differ
        // from the a, b, c that the import test expects.
        tracks = std::make_unique<fixtures::TemporaryFolder> ("sessions-tracks");
        for (auto name : { "b.mp3", "a.flac", "c.mp3" })
            fixtures::encodeTone (tracks->getChildFile (name), 2, 1.0);
    }

    // The order matters: the recorder goes before the shutdown, the settings after it because they
    // were lent to the program, and the provider after the settings it was registered with. The
    // folder is removed last, once the settings object whose file lies in it is gone.
    void TearDown() override
    {
        tracks.reset();
        orva::Recorder::deleteInstance();
        orva::shutdownOrva();
        settings.reset();
        provider.reset();
        home.deleteRecursively();
    }

    // Public because tests list everything below it to prove that a refused or cancelled action
    // wrote nothing, even outside the session folder.
    juce::File home;
    std::unique_ptr<fixtures::TemporaryFolder> tracks;

private:
    std::unique_ptr<orva::SettingsFile> settings;
    std::unique_ptr<orva::KestruneSettingsProvider> provider;
};

// GoogleTest owns and deletes the environment; this pointer only borrows it. It is set during
// static initialisation, but SetUp runs later, when the tests start, so tracks is null until then.
auto* const environment = static_cast<SessionsEnvironment*> (testing::AddGlobalTestEnvironment (new SessionsEnvironment));

// Asked for on each call rather than kept in a static, which would be initialised before SetUp has
// redirected the configuration directory.
juce::File sessionFolder() { return orva::getDefaultSessionDirectory(); }
juce::File track (const char* name) { return environment->tracks->getChildFile (name); }
orva::OrvaMediaLibrary& collection() { return *orva::OrvaMediaLibrary::getInstance(); }

/** The tracks a session file holds, read from its XML; -1 when it is not one. */
int tracksIn (const juce::File& file)
{
    // parseXML gives null for an empty or malformed file. So a newly created session, which is a
    // file of zero bytes, counts as -1, while a Collection with an empty Tracks element counts as
    // 0.
    const auto root = juce::parseXML (file);
    auto* list = root != nullptr && root->hasTagName ("Collection") ? root->getChildByName ("Tracks") : nullptr;
    return list != nullptr ? list->getNumChildElements() : -1;
}

// Names come most recent first, so index 0 is the session opened last.
juce::StringArray recentNames (Window& window)
{
    juce::StringArray names;
    for (int i = 0; i < window.getRecentSessions()->getRecentlyOpenedFilesList().getNumFiles(); ++i)
        names.add (window.getRecentSessions()->getFile (i).getFileName());
    return names;
}

// Lists files and folders recursively, as paths relative to the temporary home whichever folder is
// passed. Sorting makes two snapshots comparable whatever order the file system returns. A file
// rewritten under its own name does not show up here, so tests compare contents separately.
juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;
    // The settings file shares the session folder and is saved on its own timer.
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        if (f.getFileName() != "Tarsk.settings")
            names.add (f.getRelativePathFrom (environment->home));
    names.sort (false);
    return names;
}

/** A window over a fresh session folder and an empty recent list. */
class Sessions : public testing::Test
{
protected:
    // Without a display this returns before a window exists; TearDown still runs and has to cope
    // with the null pointer.
    void SetUp() override
    {
        if (! orvatest::hasDisplayForWindows())
            GTEST_SKIP() << "the main window and its dialogs need a display (run under Xvfb)";
        // The folder is emptied before the window is built. The recent list needs its own
        // clearing, because it is kept with the settings, which live on from test to test.
        sessionFolder().deleteRecursively();
        window = std::make_unique<Window>();
        window->getRecentSessions()->getRecentlyOpenedFilesList().clear();
    }

    // Closes through the SessionManager and not through the window, whose closeSession saves first
    // and can refuse. Tracks left in the shared library would upset the counts of the next test.
    void TearDown() override
    {
        if (window != nullptr)
            orva::SessionManager().closeKestruneSession();
        window.reset();
        // Restores write permission on the folder and everything in it; without it the next SetUp
        // could not delete the files.
        sessionFolder().setReadOnly (false, true);
    }

    /** The session with the three tracks in it, as its file Set.tlx holds them. */
    juce::File openSessionWithThreeTracks (const juce::String& name = "Set.tlx")
    {
        // Builds the session in the fallback file, saves it under the wanted name through the
        // SessionManager, which leaves the window's current file alone, then opens that file to
        // make it current. The second count of 3, not 6, shows that opening replaces the library's
        // content. The checks are EXPECT because ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_TRUE (window->openSession (juce::File(), true));
        for (auto t : { "a.flac", "b.mp3", "c.mp3" })
            collection().importFile (track (t).getFullPathName());
        EXPECT_EQ (collection().getMediaCount(), 3);
        const auto file = sessionFolder().getChildFile (name);
        EXPECT_TRUE (orva::SessionManager().saveKestruneSession (file.getFullPathName()));
        EXPECT_TRUE (window->openSession (file, false));
        EXPECT_EQ (collection().getMediaCount(), 3);
        return file;
    }

    // Calls the window directly, without the command manager. The result says that the command was
    // handled, not that it succeeded: Save returns true even when the chooser it leads to is
    // cancelled.
    bool perform (juce::CommandID command)
    {
        return window->perform (juce::ApplicationCommandTarget::InvocationInfo (command));
    }

    std::unique_ptr<Window> window;
};

TEST_F (Sessions, StartingWithoutAUsableRecentSessionCreatesOrOpensKSSession)
{
    // No recent session: KSSession.tlx is created empty and heads the list.
    ASSERT_TRUE (window->openSession (juce::File(), true));
    const auto fallback = sessionFolder().getChildFile ("KSSession.tlx");
    EXPECT_EQ (window->getSessionFile(), fallback);
    EXPECT_TRUE (fallback.existsAsFile());
    // A new session is a file of zero bytes, so opening has to take an empty file as an empty
    // session and not as damaged XML.
    EXPECT_EQ (fallback.getSize(), 0);
    EXPECT_EQ (recentNames (*window), juce::StringArray ({ "KSSession.tlx" }));

    // A recent session that is gone: the same, and the empty file opens without an alert.
    DialogAnswerer answers;
    // Gone.tlx was never created. Passing true lets an unusable file fall back to KSSession.tlx,
    // which by now exists and is empty.
    ASSERT_TRUE (window->openSession (sessionFolder().getChildFile ("Gone.tlx"), true));
    EXPECT_EQ (window->getSessionFile(), fallback);
    EXPECT_EQ (answers.getShown(), juce::StringArray());
}

TEST_F (Sessions, KSSessionWithTracksKeepsThemThroughAStartAndAQuit)
{
    // The name is that of the fallback file itself, so the later start finds tracks in the very
    // file it would otherwise create empty.
    const auto set = openSessionWithThreeTracks ("KSSession.tlx");
    window->closeSession();
    // The list outlives the window; were the entry left in, the new window would find
    // KSSession.tlx as a recent session and the fallback path would go untested.
    window->getRecentSessions()->getRecentlyOpenedFilesList().clear();
    ASSERT_EQ (collection().getMediaCount(), 0);

    // The next start, with a lost settings file: no recent session, as on a first run.
    window = std::make_unique<Window>();
    ASSERT_TRUE (window->openSession (window->getRecentSessions()->getFile (0), true));
    EXPECT_EQ (window->getSessionFile(), set);
    EXPECT_EQ (collection().getMediaCount(), 3);
    EXPECT_TRUE (window->closeSession());
    // Closing saves once more, so three tracks here also show that the fallback was loaded before
    // it was written back.
    EXPECT_EQ (tracksIn (set), 3);
}

TEST_F (Sessions, NewAsksForTheNameAndCancelChangesNothing)
{
    const auto set = openSessionWithThreeTracks();
    // Two snapshots are needed: the text catches a rewrite of Set.tlx, the listing catches a new
    // file or folder anywhere below the home.
    const auto bytes = set.loadFileAsString();
    const auto before = filesIn (environment->home);

    DialogAnswerer answers;
    // Queued before the call, because newSession does not return until its dialog is closed.
    // Answers are used in the order they were added.
    answers.then (DialogAnswerer::pressEscape());
    EXPECT_FALSE (window->newSession ({}));
    ASSERT_EQ (answers.getShown(), juce::StringArray ({ "alert: Create new session. Enter session name :" }));
    EXPECT_EQ (window->getSessionFile(), set);
    EXPECT_EQ (collection().getMediaCount(), 3) << "nothing closed";
    EXPECT_EQ (set.loadFileAsString(), bytes) << "nothing saved";
    EXPECT_EQ (filesIn (environment->home), before) << "nothing written";
}

TEST_F (Sessions, NewGigSavesTheOldSessionAndHeadsTheRecentList)
{
    const auto set = openSessionWithThreeTracks();
    // Emptying the file makes the later check meaningful: three tracks can be in it again only if
    // the command saved the open session before closing it.
    set.replaceWithText ("");

    DialogAnswerer answers;
    answers.then (DialogAnswerer::pressReturn ("Gig"));
    ASSERT_TRUE (perform (Window::newSessionCommand));
    EXPECT_EQ (answers.getNumUnanswered(), 0);

    const auto gig = sessionFolder().getChildFile ("Gig.tlx");
    EXPECT_EQ (tracksIn (set), 3) << "the old session was written first";
    EXPECT_EQ (collection().getMediaCount(), 0);
    EXPECT_EQ (window->getSessionFile(), gig);
    EXPECT_TRUE (gig.existsAsFile());
    EXPECT_EQ (gig.getSize(), 0);
    EXPECT_EQ (recentNames (*window)[0], "Gig.tlx");

    // The name of an existing session is refused, naming its file: nothing saved or closed.
    collection().importFile (track ("a.flac").getFullPathName());
    // The text stands in for the session's XML, so any save over Set.tlx would show. The track
    // imported just before would likewise make Gig.tlx larger than zero bytes if the open session
    // were saved.
    set.replaceWithText ("kept");
    // The typed name Set leads to Set.tlx, which exists. The second answer dismisses the refusal.
    answers.then (DialogAnswerer::pressReturn ("Set")).then (DialogAnswerer::pressReturn());
    EXPECT_FALSE (window->newSession ({}));
    // The answerer has recorded since the first prompt: index 0 is the prompt answered with Gig, 1
    // the prompt answered with Set, and 2 the refusal.
    EXPECT_EQ (answers.getShown()[2], "alert: Kestrune Tarsk. A session of this name exists already:\n" + set.getFullPathName());
    EXPECT_EQ (set.loadFileAsString(), "kept");
    EXPECT_EQ (gig.getSize(), 0);
    EXPECT_EQ (collection().getMediaCount(), 1);
    EXPECT_EQ (window->getSessionFile(), gig);
    EXPECT_EQ (answers.getNumAlerts(), 3);
}

TEST_F (Sessions, NamesThatAreNotPlainFileNamesAreRefused)
{
    ASSERT_TRUE (window->openSession (juce::File(), true));
    const auto before = filesIn (environment->home);

    // Blank names, relative and absolute paths, names starting with a dot and a control character.
    // Joined to the session folder, "../x" would become Kestrune/x.tlx, which the listing of the
    // home catches, and "/x" would become /x.tlx, which has its own check.
    const char* const names[] = { "", " ", "../x", "a/b", "/x", "..", ".x", "a\x01" };
    for (auto name : names)
    {
        SCOPED_TRACE (name);
        // A new answerer for each name, so the prompt is at index 0 and the refusal at index 1
        // every time.
        DialogAnswerer answers;
        answers.then (DialogAnswerer::pressReturn (name)).then (DialogAnswerer::pressReturn());
        EXPECT_FALSE (window->newSession ({}));
        ASSERT_EQ (answers.getShown().size(), 2);
        EXPECT_TRUE (answers.getShown()[1].startsWith ("alert: Kestrune Tarsk. This name cannot be used for a session:\n\""));
        EXPECT_EQ (filesIn (environment->home), before);
        EXPECT_FALSE (juce::File ("/x.tlx").exists());
        EXPECT_EQ (window->getSessionFile(), sessionFolder().getChildFile ("KSSession.tlx"));
    }
    // The listing covers only what lies below the home, so a file written beside it needs this
    // separate check.
    EXPECT_FALSE (environment->home.getParentDirectory().getChildFile ("x.tlx").exists());
}

TEST_F (Sessions, AnOrvCollectionOpensAsTheTlxItWasConvertedTo)
{
    orvfixtures::Record record;
    // The collection stores a track's location as a file URL with the host localhost, followed by
    // the absolute path.
    record.location = ("file://localhost" + track ("a.flac").getFullPathName()).toStdString();
    const auto orvBytes = orvfixtures::CollectionWriter().header().record (record).get();

    for (auto name : { "Old.orv", "Old.ORV" })
    {
        SCOPED_TRACE (name);
        // Without this the second pass would find Old.tlx taken and the conversion would write
        // Old1.tlx instead.
        sessionFolder().deleteRecursively();
        // The source lies outside the session folder, so finding Old.tlx there shows that the
        // converted file goes to the session folder and not beside its source.
        fixtures::TemporaryFolder elsewhere ("sessions-orv");
        const auto orv = elsewhere.getChildFile (name);
        ASSERT_TRUE (orv.replaceWithData (orvBytes.data(), orvBytes.size()));

        DialogAnswerer answers;
        answers.then (DialogAnswerer::choose (orv));
        ASSERT_TRUE (perform (Window::openSessionCommand));
        ASSERT_EQ (answers.getShown(), juce::StringArray ({ "chooser: Open session..." }));
        const auto old = sessionFolder().getChildFile ("Old.tlx");
        EXPECT_EQ (window->getSessionFile(), old);
        EXPECT_TRUE (old.existsAsFile());
        EXPECT_EQ (collection().getMediaCount(), 1);
        EXPECT_EQ (recentNames (*window)[0], "Old.tlx");
        // The recent list must hold the converted file only: an entry for the .orv would convert
        // it again, into another numbered copy, each time it was chosen.
        EXPECT_FALSE (recentNames (*window).contains (name));
    }

    // With Old.tlx and Old1.tlx there, the conversion writes Old2.tlx: that one opens.
    sessionFolder().getChildFile ("Old1.tlx").replaceWithText ("other");
    fixtures::TemporaryFolder elsewhere ("sessions-orv");
    const auto orv = elsewhere.getChildFile ("Old.orv");
    ASSERT_TRUE (orv.replaceWithData (orvBytes.data(), orvBytes.size()));
    ASSERT_TRUE (window->openSession (orv, false));
    EXPECT_EQ (window->getSessionFile(), sessionFolder().getChildFile ("Old2.tlx"));
    EXPECT_EQ (collection().getMediaCount(), 1);
}

TEST_F (Sessions, AFailedConversionKeepsThePreviousSessionAndLeavesNoCurrentFile)
{
    const auto set = openSessionWithThreeTracks();
    fixtures::TemporaryFolder elsewhere ("sessions-orv");
    const auto broken = elsewhere.getChildFile ("Broken.orv");
    broken.replaceWithText ("not a collection");
    const auto recentBefore = recentNames (*window);

    DialogAnswerer answers;
    answers.then (DialogAnswerer::pressReturn());
    EXPECT_FALSE (window->openSession (broken, false));
    EXPECT_EQ (answers.getShown(), juce::StringArray ({ "alert: Kestrune Tarsk. This collection could not be converted:\n" + broken.getFullPathName() }));
    // The previous session is closed by then, so the library is empty. With no current file, a
    // later save has no target that it could overwrite with that empty library.
    EXPECT_EQ (window->getSessionFile(), juce::File());
    EXPECT_EQ (recentNames (*window), recentBefore);

    // Nothing writes the empty collection anywhere, not the exit save either.
    EXPECT_TRUE (window->closeSession());
    // An exit save of the empty library into Set.tlx would leave 0 tracks here.
    EXPECT_EQ (tracksIn (set), 3);
    EXPECT_FALSE (sessionFolder().getChildFile ("Broken.tlx").exists());
}

TEST_F (Sessions, AnUnreadableSessionIsNeverWrittenOverAndSaveAsksForAFile)
{
    openSessionWithThreeTracks();
    const auto broken = sessionFolder().getChildFile ("Broken.tlx");
    // The XML is cut off inside a tag, so it does not parse. It must not be empty, because a file
    // of zero bytes opens as a valid empty session.
    broken.replaceWithText ("<Collection><Tracks><cut");
    const auto bytes = broken.loadFileAsString();

    DialogAnswerer answers;
    answers.then (DialogAnswerer::pressReturn());
    EXPECT_FALSE (window->openSession (broken, false));
    EXPECT_EQ (answers.getShown()[0], "alert: Kestrune Tarsk. This session file could not be read; nothing will be saved over it:\n" + broken.getFullPathName());
    EXPECT_EQ (window->getSessionFile(), juce::File());

    // Save runs Save as (cancelled here); quitting saves nothing.
    answers.then (DialogAnswerer::cancelChooser());
    EXPECT_TRUE (perform (Window::saveCommand));
    EXPECT_EQ (answers.getShown()[1], "chooser: Save as...");
    // Having no current file does not count as a failed save, so closing still succeeds.
    EXPECT_TRUE (window->closeSession());
    EXPECT_EQ (broken.loadFileAsString(), bytes);
}

TEST_F (Sessions, ACapitalisedTlxIsRewrittenInPlace)
{
    openSessionWithThreeTracks();
    // The extension has to be recognised whatever its case. Otherwise Save would add another one,
    // giving Mix.TLX.tlx, or write a separate Mix.tlx; both are checked for below.
    const auto mix = sessionFolder().getChildFile ("Mix.TLX");
    ASSERT_TRUE (orva::SessionManager().saveKestruneSession (mix.getFullPathName()));
    ASSERT_TRUE (window->openSession (mix, false));
    ASSERT_EQ (collection().getMediaCount(), 3);

    // As a closed session empties it: the collection's table lets its rows go first.
    collection().sendListenerSessionClosed();
    collection().clear();
    // One track instead of three lets the count in the file tell a rewrite from the earlier save.
    collection().importFile (track ("a.flac").getFullPathName());
    ASSERT_TRUE (perform (Window::saveCommand));
    EXPECT_EQ (tracksIn (mix), 1);
    EXPECT_FALSE (sessionFolder().getChildFile ("Mix.TLX.tlx").exists());
    EXPECT_FALSE (sessionFolder().getChildFile ("Mix.tlx").exists());
    EXPECT_EQ (window->getSessionFile(), mix);
}

TEST_F (Sessions, SaveAsWithoutTheExtensionMakesTheTlxTheCurrentFile)
{
    openSessionWithThreeTracks();
    // The chosen name has no extension; Save as has to add it and also make the completed name the
    // current file, or the next Save would go elsewhere.
    const auto live = sessionFolder().getChildFile ("Live");

    DialogAnswerer answers;
    answers.then (DialogAnswerer::choose (live));
    ASSERT_TRUE (perform (Window::saveAsCommand));
    EXPECT_EQ (answers.getShown(), juce::StringArray ({ "chooser: Save as..." }));
    EXPECT_EQ (window->getSessionFile(), sessionFolder().getChildFile ("Live.tlx"));
    EXPECT_EQ (recentNames (*window)[0], "Live.tlx");
    EXPECT_EQ (tracksIn (sessionFolder().getChildFile ("Live.tlx")), 3);

    // As a closed session empties it: the collection's table lets its rows go first.
    collection().sendListenerSessionClosed();
    collection().clear();
    collection().importFile (track ("c.mp3").getFullPathName());
    ASSERT_TRUE (perform (Window::saveCommand));
    EXPECT_EQ (tracksIn (sessionFolder().getChildFile ("Live.tlx")), 1);
    EXPECT_FALSE (sessionFolder().getChildFile (".tlx").exists());
    EXPECT_FALSE (live.exists());

    // Onto the current file: the overwrite warning, the file written, the list as it was.
    const auto recentBefore = recentNames (*window);
    // The library holds c.mp3 from the step before, so with b.mp3 the rewritten file must list 2
    // tracks.
    collection().importFile (track ("b.mp3").getFullPathName());
    answers.then (DialogAnswerer::choose (sessionFolder().getChildFile ("Live.tlx"))).then (DialogAnswerer::pressReturn());
    ASSERT_TRUE (window->saveSessionAs());
    // One chooser for the first Save as, then a chooser and the overwrite warning for the second.
    // The plain Save in between added nothing, so it asked no question.
    EXPECT_EQ (answers.getShown().size(), 3);
    EXPECT_TRUE (answers.getShown()[2].startsWith ("alert: File already exists."));
    EXPECT_EQ (tracksIn (sessionFolder().getChildFile ("Live.tlx")), 2);
    EXPECT_EQ (recentNames (*window), recentBefore);
}

TEST_F (Sessions, AFailedSaveIsToldAndStopsWhatWouldLeaveTheSession)
{
    const auto set = openSessionWithThreeTracks();
    const auto bytes = set.loadFileAsString();
    collection().importFile (environment->tracks->getChildFile ("x.mp3").getFullPathName());

    // As root the permission bits do not stop a write: the folder is made immutable then.
    bool immutable = false;
    // Only the folder loses write permission; Set.tlx keeps its own. The expected failure
    // therefore rests on the save having to create or replace an entry in the folder, and would
    // not occur if it wrote into the existing file.
    sessionFolder().setReadOnly (true, false);
    if (::access (sessionFolder().getFullPathName().toRawUTF8(), W_OK) == 0)
    {
        sessionFolder().setReadOnly (false, false);
        // A non-zero exit status, as on a file system without this attribute, skips the test. The
        // permission bits were already given back, so the folder is left writable.
        immutable = fixtures::runTool ({ "chattr", "+i", sessionFolder().getFullPathName() }) == 0;
        if (! immutable)
            GTEST_SKIP() << "the session folder cannot be made read-only here";
    }

    DialogAnswerer answers;
    const juce::String failed = "alert: Kestrune Tarsk. The session could not be saved to this file:\n" + set.getFullPathName();
    answers.then (DialogAnswerer::pressReturn());
    EXPECT_FALSE (window->saveSession());
    // The name is asked for first and the old session saved afterwards, so the failure alert
    // follows the prompt. It must stop the command before Next.tlx is created.
    answers.then (DialogAnswerer::pressReturn ("Next")).then (DialogAnswerer::pressReturn());
    EXPECT_FALSE (window->newSession ({}));
    answers.then (DialogAnswerer::pressReturn());
    EXPECT_FALSE (window->openSession (sessionFolder().getChildFile ("KSSession.tlx"), true));
    // Here the alert names the chosen Other.tlx, and the failure must leave Set.tlx as the current
    // file.
    answers.then (DialogAnswerer::choose (sessionFolder().getChildFile ("Other.tlx"))).then (DialogAnswerer::pressReturn());
    EXPECT_FALSE (window->saveSessionAs());
    // No answer is queued, and the list below has no entry for this call: the exit save reports
    // its failure through the return value alone.
    EXPECT_FALSE (window->closeSession()) << "the exit save fails too";

    // The attribute must be lifted before the test ends, since TearDown only restores permission
    // bits and an immutable folder cannot be emptied even by root. That is why the steps above use
    // EXPECT: a failing ASSERT would return before reaching this line.
    if (immutable)
        fixtures::runTool ({ "chattr", "-i", sessionFolder().getFullPathName() });
    sessionFolder().setReadOnly (false, false);

    EXPECT_EQ (answers.getShown(),
               orva::test::lines ({ failed, "alert: Create new session. Enter session name :", failed, failed, "chooser: Save as...",
                                    "alert: Kestrune Tarsk. The session could not be saved to this file:\n"
                                        + sessionFolder().getChildFile ("Other.tlx").getFullPathName() }));
    EXPECT_EQ (set.loadFileAsString(), bytes);
    EXPECT_EQ (window->getSessionFile(), set) << "the session stays open";
    EXPECT_EQ (recentNames (*window)[0], "Set.tlx");
    EXPECT_FALSE (sessionFolder().getChildFile ("Next.tlx").exists());
}

TEST_F (Sessions, TheOpenRecentItemsSkipMissingFilesAndOpenTheirFile)
{
    ASSERT_TRUE (window->openSession (juce::File(), true));
    auto* recent = window->getRecentSessions();
    recent->getRecentlyOpenedFilesList().clear();
    // Second.tlx is never created on disk, yet it is added to the list between the other two.
    auto first = sessionFolder().getChildFile ("First.tlx"), second = sessionFolder().getChildFile ("Second.tlx"),
         third = sessionFolder().getChildFile ("Third.tlx");
    first.create();
    third.create();
    // Each added file goes to the top, so adding them in reverse gives First at index 0, Second at
    // 1 and Third at 2.
    recent->addFile (third);
    recent->addFile (second);
    recent->addFile (first);

    // File > Manage Collections > Open Recent.
    auto file = window->getMenuForIndex (0, "File");
    juce::PopupMenu* collections = nullptr;
    juce::StringArray fileItems;
    // The iterator visits only the top level of a menu, so submenus are picked out here and walked
    // on their own.
    for (juce::PopupMenu::MenuItemIterator it (file); it.next();)
    {
        fileItems.add (it.getItem().isSeparator ? "-" : it.getItem().text);
        if (it.getItem().text == "Manage Collections")
            collections = it.getItem().subMenu.get();
    }
    EXPECT_EQ (fileItems, juce::StringArray ({ "Import...", "-", "Manage Missing Medias", "Reload Tags", "-", "Manage Collections",
                                              "Preferences...", "-" }))
        << "without an application object the framework's Quit is not registered";
    ASSERT_NE (collections, nullptr);

    juce::PopupMenu* openRecent = nullptr;
    juce::Array<int> collectionIds;
    for (juce::PopupMenu::MenuItemIterator it (*collections); it.next();)
    {
        collectionIds.add (it.getItem().itemID);
        if (it.getItem().text == "Open Recent")
            openRecent = it.getItem().subMenu.get();
    }
    // The 0 is the Open Recent entry itself, which opens a submenu and carries no command.
    EXPECT_EQ (collectionIds, juce::Array<int> ({ Window::newSessionCommand, Window::openSessionCommand, 0, Window::saveCommand, Window::saveAsCommand }));
    ASSERT_NE (openRecent, nullptr);

    juce::StringArray texts;
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (*openRecent); it.next();)
    {
        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);
    }
    // An item's id is 100 plus its index in the recent list, not its position in the menu. The
    // missing Second.tlx is left out but keeps its number, so Third.tlx has 102 and not 101.
    EXPECT_EQ (ids, juce::Array<int> ({ 100, 102 }));
    EXPECT_EQ (texts, juce::StringArray ({ "First.tlx", "Third.tlx" }));

    window->menuItemSelected (102, 0);
    EXPECT_EQ (window->getSessionFile(), third);
    // 99 lies below the first recent id and 200 would be index 100 in a list of three; both must
    // leave the session as it is.
    window->menuItemSelected (99, 0);
    window->menuItemSelected (200, 0);
    EXPECT_EQ (window->getSessionFile(), third);
}

TEST_F (Sessions, TheCommandsOfTheTable)
{
    juce::Array<juce::CommandID> ids;
    window->getAllCommands (ids);
    // Written as plain numbers and not as the window's constants, so a renumbered or reordered
    // command fails here.
    EXPECT_EQ (ids, juce::Array<juce::CommandID> ({ 0x20001, 0x20002, 0x20021, 0x20022, 0x20010, 0x20011, 0x20012, 0x20013,
                                                     0x20066, 0x20067, 0x20068, 0x20024, 0x20070, 0x30003 }));

    struct Row
    {
        juce::CommandID id;
        const char* name;
        const char* description;
        const char* category;
        juce::KeyPress key;
    };
    const auto cmd = juce::ModifierKeys::commandModifier;
    // Covers 11 of the 14 commands; 0x20066, 0x20024 and 0x30003 are checked only by their ids
    // above. An empty key gives an invalid KeyPress, which below means that the command must have
    // no default key.
    const Row rows[] = {
        { 0x20001, "New...", "New", "General", juce::KeyPress ('n', cmd, 0) },
        { 0x20002, "Open...", "Open", "General", juce::KeyPress ('o', cmd, 0) },
        { 0x20010, "Media", "Import Media", "General", juce::KeyPress ('i', cmd, 0) },
        { 0x20011, "Directory", "Import Directory", "General", {} },
        { 0x20012, "iTunes Library", "Import iTunes Library", "General", {} },
        { 0x20013, "Playlist", "Import *.m3u or *.pls file", "General", {} },
        { 0x20021, "Save", "Save", "General", juce::KeyPress ('s', cmd, 0) },
        { 0x20022, "Save as...", "Save as", "General", juce::KeyPress ('s', cmd | juce::ModifierKeys::shiftModifier, 0) },
        { 0x20067, "Manage Missing Medias", "Launch Missing Medias Manager", "Tools", juce::KeyPress ('m', cmd, 0) },
        { 0x20068, "Reload Tags", "Reload All tags", "Tools", juce::KeyPress ('r', cmd, 0) },
        { 0x20070, "(only DBG) Load MIDI mapping", "(only in DBG mode) Load a MIDI mapping", "Tools", {} },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::ApplicationCommandInfo info (row.id);
        window->getCommandInfo (row.id, info);
        EXPECT_EQ (info.shortName, row.name);
        EXPECT_EQ (info.description, row.description);
        EXPECT_EQ (info.categoryName, row.category);
        // Compared as a whole, so the command must also be neither disabled nor ticked.
        EXPECT_EQ (info.flags, juce::ApplicationCommandInfo::hiddenFromKeyEditor);
        EXPECT_EQ (info.defaultKeypresses.size(), row.key.isValid() ? 1 : 0);
        if (row.key.isValid())
            EXPECT_EQ (info.defaultKeypresses[0], row.key);
    }

    // Ctrl+S and Ctrl+Shift+S reach Save and Save as through the key mappings.
    auto* mappings = orva::getCommandManager()->getKeyMappings();
    EXPECT_TRUE (mappings->getKeyPressesAssignedToCommand (0x20021).contains (juce::KeyPress ('s', cmd, 0)));
    EXPECT_TRUE (mappings->getKeyPressesAssignedToCommand (0x20022).contains (juce::KeyPress ('s', cmd | juce::ModifierKeys::shiftModifier, 0)));
}

TEST_F (Sessions, ImportsFollowTheChooserAndReturnWhenDone)
{
    ASSERT_TRUE (window->openSession (juce::File(), true));
    orva::test::RecordingLibraryListener listener;
    collection().addListener (&listener);
    // A scope guard: the pointer's deleter removes the listener, also when an ASSERT returns
    // early. It is declared after the listener and so runs before that is destroyed; otherwise the
    // shared library would keep a dangling pointer.
    const std::unique_ptr<void, std::function<void (void*)>> leave (&listener, [] (void* l)
    { collection().removeListener (static_cast<orva::test::RecordingLibraryListener*> (l)); });

    // Three files: in the chooser's order (its list is sorted by name).
    DialogAnswerer answers;
    answers.then (DialogAnswerer::chooseAllIn (environment->tracks->getFolder(), 3));
    ASSERT_TRUE (perform (Window::importMediaCommand));
    EXPECT_EQ (answers.getShown(), juce::StringArray ({ "chooser: Import Audio Files" }));
    ASSERT_EQ (collection().getMediaCount(), 3);
    const char* const order[] = { "a.flac", "b.mp3", "c.mp3" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (juce::File (collection().getMediaPropertiesWithIndex (i)->getPropertyValue (orva::PropertyNames::location)).getFileName(),
                   order[i]);

    // A folder: imported behind its progress window, which is closed when the call returns.
    // As a closed session empties it: the collection's table lets its rows go first.
    collection().sendListenerSessionClosed();
    collection().clear();
    fixtures::TemporaryFolder folder ("sessions-import");
    // The tracks lie one level down, so the import has to descend into subfolders to find both.
    folder.getChildFile ("inner").createDirectory();
    for (auto t : { "a.flac", "b.mp3" })
        track (t).copyFileTo (folder.getChildFile ("inner").getChildFile (t));
    juce::StringArray progressWindows;
    const orvatest::WindowWatcher watcher ([&progressWindows] (orva::ProgressAlertWindow& w)
    {
        // The watcher may be called many times for one window, so a name is added only when it
        // differs from the last. Two windows of the same name in a row would therefore count as
        // one.
        if (progressWindows.isEmpty() || progressWindows[progressWindows.size() - 1] != w.getName())
            progressWindows.add (w.getName());
        return false;
    });
    answers.then (DialogAnswerer::choose (folder.getFolder()));
    ASSERT_TRUE (perform (Window::importDirectoryCommand));
    EXPECT_EQ (answers.getShown()[1], "chooser: Import Directory");
    EXPECT_EQ (collection().getMediaCount(), 2);
    EXPECT_EQ (progressWindows.size(), 1) << "the folder was imported behind a progress window";
    EXPECT_EQ (orvatest::findProgressWindow(), nullptr) << "which had closed when the command returned";

    // A playlist file becomes a playlist.
    const auto m3u = folder.getChildFile ("Warm up.m3u");
    m3u.replaceWithText (track ("c.mp3").getFullPathName() + "\n");
    // Drops the events of the earlier imports, so the playlist event can only come from this one.
    listener.reset();
    answers.then (DialogAnswerer::choose (m3u));
    ASSERT_TRUE (perform (Window::importPlaylistCommand));
    EXPECT_EQ (answers.getShown()[2], "chooser: Import Playlist *.m3u, *.pls");
    EXPECT_TRUE (listener.events().joinIntoString ("|").contains ("playlistAdded Warm up"));
    // The two tracks from the folder plus c.mp3, which the playlist brought in.
    EXPECT_EQ (collection().getMediaCount(), 3);

    // Cancelled choosers import nothing.
    answers.then (DialogAnswerer::cancelChooser()).then (DialogAnswerer::cancelChooser());
    // An empty file makes importFile show its chooser. The two differ when cancelled: importFile
    // still returns true, importPlaylist returns false.
    EXPECT_TRUE (window->importFile (juce::File(), false));
    EXPECT_FALSE (window->importPlaylist());
    EXPECT_EQ (collection().getMediaCount(), 3);

    // Reload Tags tells the library change after its progress window.
    listener.reset();
    ASSERT_TRUE (perform (Window::reloadTagsCommand));
    EXPECT_TRUE (listener.events().contains ("mediaLibraryChanged"));
    EXPECT_EQ (progressWindows[progressWindows.size() - 1], "Tags Reloading");
    EXPECT_EQ (orvatest::findProgressWindow(), nullptr);
    EXPECT_EQ (answers.getNumUnanswered(), 0);
}

TEST_F (Sessions, ManageMissingMediasRunsTheManagerUntilItsOkButton)
{
    DialogAnswerer answers;
    // Starts at -1 so that the expected 0 rows can only have been read from the manager's table,
    // not left over from a callback that never ran.
    int listed = -1;
    answers.then ([&] (juce::Component& shown) {
        auto* manager = dynamic_cast<orva::MissingMediaManagerWindow*> (&shown);
        if (manager == nullptr)
            return false;
        listed = manager->getManager()->getTable()->getNumRows();
        // triggerClick posts the click, so this callback returns before the window closes and the
        // command's modal loop ends.
        manager->getManager()->getOkButton()->triggerClick();
        return true;
    });
    ASSERT_TRUE (perform (Window::launchMissingMediaManagerCommand));
    EXPECT_EQ (answers.getShown(), juce::StringArray ({ "chooser: Missing Medias Manager" }));
    EXPECT_EQ (listed, 0);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (Sessions, TheLoadITunesButtonImportsTheLibraryThroughTheWindowsCommand)
{
    itunestest::ScopedHome home;
    // One track with the id 3 and a playlist that refers to it; the test later looks the track up
    // by that id.
    ASSERT_TRUE (itunestest::writeLibrary (home.libraryFile(), { itunestest::track (3, track ("b.mp3").getFullPathName()) },
                                           { itunestest::playlist ("Library", { 3 }) }));
    auto* library = orva::ITunesMediaLibrary::getInstance();
    library->clear();
    juce::String shown;
    const orvatest::WindowWatcher watcher ([&shown] (orva::ProgressAlertWindow& w)
    {
        shown = w.getName();
        return true;
    });

    // As a click inside the window goes: from the main component up to the window.
    auto* commands = orva::getCommandManager();
    // The panel is not placed inside the window, so the command manager is told where to start. It
    // tries the main component and then its parents until a target takes the command.
    commands->setFirstCommandTarget (&window->getMainComponent());
    orva::ITunesLoadingComponent panel;
    panel.getButton().triggerClick();
    // The click is a posted message, and the import it starts runs its own loop.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    // Waits for both the window's name and the track, in slices of 10 ms. After 10 seconds it
    // gives up, so an import that never starts fails the checks below and does not hang the run.
    while (! (shown.isNotEmpty() && library->mediaExists (3)) && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // The command manager outlives the window and must not keep a pointer to its main component.
    commands->setFirstCommandTarget (nullptr);

    EXPECT_EQ (shown, "iTunes Import");
    EXPECT_TRUE (library->mediaExists (3));
    // Each call takes one playlist off the queue and hands over its ownership, so they are deleted
    // here until none is left.
    while (auto* p = orva::ITunesManager::getInstance()->getFrontPlaylistToAdd())
        delete p;
    library->clear();
}

TEST_F (Sessions, AMidiMappingFileReplacesTheMappingsOnlyWhenItIsOne)
{
    auto* mappings = orva::getMidiMappingSet();
    const orva::MidiEvent event (7, 1, 0, orva::MidiEvent::continuousController);
    fixtures::TemporaryFolder folder ("sessions-midi");

    struct Row
    {
        const char* text;
        bool read;
        int eventsAfter;
    };
    // The result tells whether the file parsed as XML, not whether the mappings changed. Malformed
    // text gives false and keeps the one event; another root element gives true and also keeps it;
    // an empty MIDIMAPPINGS replaces the set, leaving 0.
    const Row rows[] = {
        { "this is <not xml", false, 1 },
        { "<?xml version=\"1.0\"?><KEYMAPPINGS/>", true, 1 },
        { "<?xml version=\"1.0\"?><MIDIMAPPINGS/>", true, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        // The first two rows leave the event in place, so the next pass adds it a second time. The
        // count of 1 therefore also requires that an identical event is not stored twice.
        mappings->addMidiEvent (Window::saveCommand, event);
        ASSERT_EQ (mappings->getNumMidiEvents(), 1);
        const auto file = folder.getChildFile ("Set.KeRu");
        file.replaceWithText (row.text);

        DialogAnswerer answers;
        answers.then (DialogAnswerer::choose (file));
        EXPECT_EQ (window->loadMidiMapping(), row.read);
        EXPECT_EQ (answers.getShown(), juce::StringArray ({ "chooser: Load MIDI mapping (*.KeRu)" }));
        EXPECT_EQ (mappings->getNumMidiEvents(), row.eventsAfter);
    }
}
} // namespace
