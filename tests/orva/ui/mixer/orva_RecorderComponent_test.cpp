/*
 * Drives the recorder panel by posted clicks and checks two sides after each step: the state of
 * the recorder behind it and what the panel shows in its buttons, labels, timer and error window.
 * A fake device stands in for the hardware, and recordings go to a temporary folder. Recorder,
 * audio IO and settings are shared instances that outlive a test, so the fixture resets them
 * before it makes the panel and stops a recording before it destroys it. The time and format texts
 * are checked on their own, without the fixture.
 */
#include <gtest/gtest.h>

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_TransientInfoWindow.h"
#include "orva/ui/mixer/orva_DefaultRecorderSkin.h"
#include "orva/ui/mixer/orva_RecorderComponent.h"
#include "orva/ui/mixer/orva_RecorderLabel.h"
#include "orva/ui/utility/orva_ColourPalette.h"

#include "support/EncodedAudioFixtures.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/orva_FakeAudioDevice.h"
#include "support/orvatest_MessageWaits.h"

#include <sys/stat.h>

using orva::RecorderComponent;

namespace
{
// GoogleTest takes ownership of the environment, so nothing here deletes it; registering it during
// static initialisation has it in place before the tests run.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());
using Id = orva::KestruneSettingsProvider::SettingId;

void setSetting (int id, const orva::PropertyValue& value) { orva::getSettingsManager()->setValueOf (id, value, true); }

class RecorderPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        io = orva::AudioIO::getInstance();
        recorder = orva::Recorder::getInstance();
        ASSERT_NE (io, nullptr);
        ASSERT_NE (recorder, nullptr);
        // Announces the fake device before the panel can start anything; the test that needs a
        // missing device takes it away again.
        io->audioDeviceAboutToStart (&device);
        // Settings stay in the shared manager from test to test, so each one starts from its own
        // folder, format 0 (shown as WAV) and no automatic start.
        setSetting (Id::recBasePath, folder.getFolder().getFullPathName());
        setSetting (Id::recAudioFormat, 0);
        setSetting (Id::recAutoStart, false);
        // A source left on by an earlier test would change what the first click on its switch
        // does, so all three are cleared before the panel is built.
        recorder->setRecordA (false);
        recorder->setRecordB (false);
        recorder->setRecordMix (false);
        parent.setSize (282, 200);
        panel = std::make_unique<RecorderComponent> (orva::DefaultRecorderSkin());
        parent.addAndMakeVisible (*panel);
        panel->setBounds (0, 0, 282, 32);
    }

    void TearDown() override
    {
        // The recording ends while the device is still announced and the panel still exists; only
        // then does the panel go, and the device last.
        io->stopRecording();
        panel.reset();
        io->audioDeviceStopped();
        ::chmod (folder.getChildFile ("read-only").getFullPathName().toRawUTF8(), 0755);
    }

    void click (orva::OrvaButton* button)
    {
        // A null button ends this helper only, not the calling test, which goes on with its next
        // line.
        ASSERT_NE (button, nullptr);
        button->triggerClick();

        // The click is posted: once a message posted after it has run, it has been handled.
        ASSERT_TRUE (orvatest::deliverPosted()) << "the click delivered";
    }

    // isVisible() reads each label's own flag, so this works although the parent is never put on
    // the desktop.
    bool labelsShown() const { return panel->getTimeLabel()->isVisible() && panel->getFormatLabel()->isVisible(); }

    fixtures::TemporaryFolder folder { "recorder-panel" };
    orvatest::FakeAudioDevice device { 44100.0, 512 };
    // Both are borrowed from their shared instances and not deleted here.
    orva::AudioIO* io = nullptr;
    orva::Recorder* recorder = nullptr;
    // Declared before the panel, so it is destroyed after its child.
    juce::Component parent;
    std::unique_ptr<RecorderComponent> panel;
};
} // namespace

TEST (RecorderComponentText, TimesAndFormats)
{
    struct Case { int seconds; const char* text; };
    // Hours appear from 3600 seconds on and are not padded: 3725 is 1 h, 2 min and 5 s, hence
    // 1:02:05, while 3599 still reads 59:59.
    for (const auto& c : { Case { 0, "00:00" }, Case { 75, "01:15" }, Case { 3599, "59:59" }, Case { 3725, "1:02:05" },
                           Case { 40000, "11:06:40" }, Case { 36000, "10:00:00" } })
        EXPECT_EQ (RecorderComponent::formatTime (c.seconds), c.text) << c.seconds;
    const char* names[] = { "WAV", "AIFF", "OGG", "FLAC", "", "" };
    // Formats 0 to 3 have names; 4 is one past the last and f == 5 is turned into -1, so both
    // sides of the range are tried.
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ (RecorderComponent::formatName (f == 5 ? -1 : f), names[f]) << f;
}

TEST_F (RecorderPanel, TheSkinsWidgetsSitInTheirSlots)
{
    EXPECT_EQ (panel->getSwitch (0)->getName(), "recSwitch Player A");
    EXPECT_EQ (panel->getSwitch (1)->getTooltip(), "Toggle recording for Player B");
    EXPECT_EQ (panel->getSwitch (2)->findColour (juce::TooltipWindow::textColourId), orva::ksOrange());
    EXPECT_EQ (panel->getStartStopButton()->getTooltip(), "Start/Stop recording");
    EXPECT_EQ (panel->getSwitch (0)->getParentComponent()->getName(), "recordA");
    EXPECT_EQ (panel->getStartStopButton()->getParentComponent()->getName(), "toggleRecord");
    EXPECT_EQ (panel->getTimeLabel()->getParentComponent()->getName(), "recordTime");
    EXPECT_FALSE (labelsShown());
    orva::PositionedRectangle rect;
    // Channels 0 to 2 are A, B and the mix, so 3 is the first one without a switch.
    EXPECT_EQ (orva::DefaultRecorderSkin().createChannelSwitch (rect, 3), nullptr);
}

TEST_F (RecorderPanel, StartingWithNoSourceDoesNothing)
{
    // SetUp() left every source off, so the click must start nothing, raise no error and leave the
    // button untoggled.
    click (panel->getStartStopButton());
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_EQ (panel->getShownError(), nullptr);
    EXPECT_FALSE (panel->getStartStopButton()->getToggleState());
}

TEST_F (RecorderPanel, ARecordingShowsTimeAndFormatInTheSourcesColourUntilASwitchIsClicked)
{
    click (panel->getSwitch (0));
    EXPECT_TRUE (recorder->isRecordingA());
    EXPECT_TRUE (panel->getSwitch (0)->getToggleState());

    click (panel->getStartStopButton());
    ASSERT_TRUE (recorder->isRecording());
    EXPECT_TRUE (panel->getStartStopButton()->getToggleState());
    EXPECT_EQ (panel->getStartStopButton()->getCurrentState(), 1u);
    EXPECT_TRUE (panel->isTimerRunning());
    EXPECT_TRUE (labelsShown());
    EXPECT_EQ (panel->getTimeLabel()->getText(), "00:00");
    EXPECT_EQ (panel->getFormatLabel()->getText(), "WAV");
    // The time's colour tells the sources that are on: yellow for A alone, red for B alone, orange
    // for both.
    EXPECT_EQ (panel->getTimeLabel()->findColour (juce::Label::textColourId), orva::ksYellow());

    click (panel->getSwitch (1)); // ignored while recording
    EXPECT_FALSE (recorder->isRecordingB());
    EXPECT_FALSE (panel->getSwitch (1)->getToggleState());

    click (panel->getStartStopButton());
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_FALSE (panel->isTimerRunning());
    EXPECT_FALSE (panel->getStartStopButton()->getToggleState());
    EXPECT_TRUE (labelsShown()) << "the final time stays";

    // The first switch click after the end hides the old time. A is still on from the start of the
    // test, so adding B gives the colour of both.
    click (panel->getSwitch (1));
    EXPECT_FALSE (labelsShown());
    EXPECT_TRUE (recorder->isRecordingB());
    EXPECT_EQ (panel->getTimeLabel()->findColour (juce::Label::textColourId), orva::ksOrange()) << "A and B";
}

TEST_F (RecorderPanel, AnAutomaticStartBlinksWhileArmedWithoutTimeAndStopsOnASecondClick)
{
    // With this setting on, the start click only arms the recorder: it waits, and the panel blinks
    // instead of running its timer.
    setSetting (Id::recAutoStart, true);
    click (panel->getSwitch (1));
    click (panel->getStartStopButton());
    ASSERT_TRUE (recorder->isWaiting());
    EXPECT_TRUE (panel->isBlinking());
    EXPECT_FALSE (panel->isTimerRunning());
    EXPECT_FALSE (labelsShown());
    EXPECT_EQ (panel->getTimeLabel()->findColour (juce::Label::textColourId), orva::ksRed());

    // The recorder may tell recording and waiting together while armed: still armed.
    orva::RecorderState armed;
    // A state built by hand and passed straight to the panel: waiting has to win over recording,
    // or the timer and the labels would come on too early.
    armed.recording = armed.waiting = armed.recordB = true;
    panel->recorderNotification (recorder, armed);
    EXPECT_TRUE (panel->isBlinking());
    EXPECT_FALSE (panel->isTimerRunning());
    EXPECT_FALSE (labelsShown());

    click (panel->getSwitch (0)); // taken while waiting
    EXPECT_TRUE (recorder->isRecordingA());

    click (panel->getStartStopButton());
    EXPECT_FALSE (recorder->isWaiting());
    EXPECT_FALSE (panel->isBlinking());
    EXPECT_FALSE (panel->getStartStopButton()->getToggleState());
}

TEST_F (RecorderPanel, APanelMadeDuringARecordingShowsItAtOnce)
{
    recorder->setRecordMix (true);
    ASSERT_TRUE (io->startRecording());
    ASSERT_TRUE (recorder->isRecording());
    // Built after the start, this panel got no notification of it and has to take its state from
    // the recorder. It is destroyed at the end of the test with the recording still running, which
    // TearDown() then stops.
    RecorderComponent late { orva::DefaultRecorderSkin() };
    EXPECT_TRUE (late.getStartStopButton()->getToggleState());
    EXPECT_TRUE (late.getTimeLabel()->isVisible());
    EXPECT_TRUE (late.getSwitch (2)->getToggleState());
    EXPECT_TRUE (late.isTimerRunning());
}

TEST_F (RecorderPanel, WithoutADeviceAStartSaysSo)
{
    // Undoes the announcement made in SetUp(); TearDown() reports the stop a second time.
    io->audioDeviceStopped();
    click (panel->getSwitch (0));
    click (panel->getStartStopButton());
    EXPECT_FALSE (recorder->isRecording());
    auto* error = panel->getShownError();
    ASSERT_NE (error, nullptr);
    EXPECT_EQ (error->getText().getText(), "No audio device is running: nothing is recorded.");
    // The window is a child of the panel's parent, not of the panel, which is only 32 pixels high.
    EXPECT_EQ (error->getParentComponent(), &parent);
    EXPECT_FALSE (panel->getStartStopButton()->getToggleState());
}

TEST_F (RecorderPanel, AFolderThatCannotBeWrittenShowsTheRecordersError)
{
    auto readOnly = folder.getFolder().getChildFile ("read-only");
    readOnly.createDirectory();
    ::chmod (readOnly.getFullPathName().toRawUTF8(), 0555);
    // The probe file finds out whether the mode bits bind the current user at all.
    if (readOnly.getChildFile ("probe").create().wasOk())
        readOnly = juce::File ("/proc"); // the super-user writes anywhere but there
    setSetting (Id::recBasePath, readOnly.getFullPathName());

    click (panel->getSwitch (0));
    click (panel->getStartStopButton());
    EXPECT_FALSE (recorder->isRecording());
    ASSERT_TRUE (recorder->getLastError().isNotEmpty());
    auto* error = panel->getShownError();
    ASSERT_NE (error, nullptr);
    // Compared with the recorder's own text instead of a fixed wording, so the check holds for
    // either folder.
    EXPECT_EQ (error->getText().getText(), recorder->getLastError());
    EXPECT_FALSE (panel->getStartStopButton()->getToggleState());
}
