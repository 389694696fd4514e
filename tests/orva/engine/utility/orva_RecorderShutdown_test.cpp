// The device owner going while a recording runs, as at the end of shutdown: the
// recording is stopped and written out, and the recorder goes with the owner. Once
// gone, the recorder is never made again, hence an executable of its own.

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "recording/rec_RecorderThread.h"

#include "support/EncodedAudioFixtures.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/orva_FakeAudioDevice.h"
#include "support/recorder_TestSupport.h"

#include <gtest/gtest.h>

namespace
{
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using Id = orva::KestruneSettingsProvider::SettingId;

void setSetting (int id, const orva::PropertyValue& value) { orva::getSettingsManager()->setValueOf (id, value, true); }

TEST (RecorderShutdown, TheDeviceOwnerGoingWritesOutARunningRecordingAndTakesTheRecorder)
{
    fixtures::TemporaryFolder folder { "recorder-shutdown" };
    auto* io = orva::AudioIO::getInstance();
    ASSERT_NE (io, nullptr);
    auto* recorder = orva::Recorder::getInstance();
    ASSERT_NE (recorder, nullptr);
    orvatest::FakeAudioDevice device (44100.0, 512);
    io->audioDeviceAboutToStart (&device);

    setSetting (Id::recBasePath, folder.getFolder().getFullPathName());
    setSetting (Id::recAudioFormat, 0);
    setSetting (Id::recNamingPattern, "shutdown");
    recorder->setRecordMix (true);

    ASSERT_TRUE (io->startRecording());
    ASSERT_TRUE (recorder->isRecording());
    EXPECT_FALSE (io->flushOutputStream (-1)) << "refused while recording";
    recordertest::pushTones (*recorder->getCallback(), 0, 10000);

    orva::AudioIO::deleteInstance();
    EXPECT_EQ (orva::Recorder::getInstanceIfMade(), nullptr);
    EXPECT_EQ (orva::Recorder::getInstance(), nullptr);
    EXPECT_EQ (rec::RecorderThread::getInstance(), nullptr);

    const auto files = folder.getFolder().findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (files.size(), 1);
    const auto back = recordertest::readBack (files[0]);
    ASSERT_TRUE (back.opened) << files[0].getFullPathName();
    EXPECT_EQ (back.length, 10000);
}
} // namespace
