// A start-up that finds a settings file: the recording control takes the recording
// settings it holds and tells its listeners, and goes at shutdown. The global services
// start once per process, hence a file of its own beside the first-run test.

#include "kestrune/ks_StartUpServices.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "recording/rec_RecorderThread.h"
#include "support/EncodedAudioFixtures.h"
#include "support/recorder_TestSupport.h"
#include "support/settings_ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace
{
TEST (StartUpServicesWithSettingsFile, TheRecorderTakesTheLoadedRecordingSettingsAndGoesAtShutdown)
{
    // Declared before the environment and the services, so it is destroyed after them and the
    // folder is still there while the services shut down.
    fixtures::TemporaryFolder home { "startup-loaded" };
    // This has to be in place before the services are made, because the settings file is looked
    // for below the configuration folder it names.
    settingstest::ScopedEnvironment environment ("XDG_CONFIG_HOME", home.getFolder().getFullPathName().toRawUTF8());

    const auto recordings = home.getChildFile ("sets");
    const auto file = home.getChildFile ("Kestrune/Tarsk/Tarsk.settings");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    // There is an entry for player B but none for player A, so the checks below also show that a
    // missing entry leaves its player off.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                       "  <VALUE name=\"recBasePath\" val=\"" + recordings.getFullPathName() + "\"/>\n"
                                       "  <VALUE name=\"recAudioFormat\" val=\"3\"/>\n"
                                       "  <VALUE name=\"recNamingPattern\" val=\"night %Y\"/>\n"
                                       "  <VALUE name=\"recPlayerB\" val=\"1\"/>\n"
                                       "  <VALUE name=\"recAutoStart\" val=\"1\"/>\n"
                                       "</PROPERTIES>\n"));

    {
        // The inner scope makes the shutdown happen before the last two checks.
        kestrune::StartUpServices services ("Tarsk", "Kestrune");
        ASSERT_TRUE (services.loadedSettingsFile());

        auto* recorder = orva::Recorder::getInstanceIfMade();
        ASSERT_NE (recorder, nullptr) << "start-up made no recorder";
        EXPECT_EQ (recorder->getOutputFormat(), 3);
        EXPECT_TRUE (recorder->isAutoStart());
        EXPECT_TRUE (recorder->isRecordingB());
        EXPECT_FALSE (recorder->isRecordingA());
        EXPECT_EQ (recorder->getRecorderThread()->getOutputPath(), recordings);
        EXPECT_EQ (recorder->getRecorderThread()->getCurrentPattern(), "night %Y");

        recordertest::StateLog log;
        recorder->addListener (&log);
        // Nothing changes the recorder after the listener is added, so this state comes from
        // adding it: a listener that arrives after the settings were loaded still learns the
        // current state.
        EXPECT_EQ (log.distinct(), juce::StringArray ({ "00100" }));
        // The log is destroyed before the services at the end of this scope, so without this the
        // recorder would keep a pointer to a dead listener during shutdown.
        recorder->removeListener (&log);
    }

    EXPECT_EQ (orva::Recorder::getInstance(), nullptr) << "the recorder outlived the services";
    EXPECT_EQ (rec::RecorderThread::getInstance(), nullptr);
}
} // namespace
