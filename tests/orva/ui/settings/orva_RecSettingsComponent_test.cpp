// The "Recording" page over the program's settings and the real recording control: the
// quality row, the example file name, the pattern's tooltip and the greying during a
// recording.

#include "orva/ui/settings/orva_RecSettingsComponent.h"

#include "orva/ui/settings/orva_PropertyComponent.h"
#include "support/EncodedAudioFixtures.h"
#include "support/orva_FakeAudioDevice.h"
#include "support/orvatest_MessageWaits.h"
#include "support/prefs_PreferencesEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// The initialiser runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of it and deletes it, which is why nothing here does.
auto* const environment = ::testing::AddGlobalTestEnvironment (new prefstest::PreferencesEnvironment());

using Id = orva::KestruneSettingsProvider::SettingId;

// Writes through the shared settings manager, which outlives the single test. A value set in one
// test is still there in the next, so each test first sets the settings its checks depend on.
void set (int id, const orva::PropertyValue& value)
{
    orva::getSettingsManager()->setValueOf (id, value, true);
}

// Builds the page as the manager does for the panel and returns null if it is of another type, so
// callers assert on the result before using it. The size is the area the panel leaves for a page:
// 450 wide and 500 - 75 = 425 high.
std::unique_ptr<orva::RecSettingsComponent> makePage()
{
    std::unique_ptr<orva::RecSettingsComponent> page (
        dynamic_cast<orva::RecSettingsComponent*> (orva::getSettingsManager()->createRecSettingsPage()));
    if (page != nullptr)
        page->setSize (450, 425);
    return page;
}

juce::String exampleLine (orva::RecSettingsComponent& page)
{
    return page.getExampleLabel()->getText();
}

TEST (RecordingPage, TheQualityRowIsShownForOggOnly)
{
    // Starts on AIFF, which differs from the first pick below, so that pick is a real change.
    set (Id::recAudioFormat, 1);
    auto page = makePage();
    ASSERT_NE (page, nullptr);
    auto* format = dynamic_cast<orva::ListPropertyEditorComponent*> (page->getAudioFormatControl());
    ASSERT_NE (format, nullptr);
    EXPECT_EQ (format->getComboBox().getText(), "AIFF");
    EXPECT_EQ (format->getComboBox().getNumItems(), 4);

    struct Case
    {
        int pick; // item id: format + 1
        bool qualityShown;
        const char* extension;
    };
    // Each pick differs from the one before it. A combo box sends no notification when the
    // selected id stays the same, so repeating an id would test nothing. Pick 3 stores format 2,
    // and it is the only one that shows the quality row.
    const Case cases[] = { { 3, true, ".ogg" }, { 4, false, ".flac" }, { 1, false, ".wav" }, { 2, false, ".aiff" } };
    for (const auto& c : cases)
    {
        format->getComboBox().setSelectedId (c.pick, juce::sendNotificationAsync); // as a pick does
        // The pick travels from the combo box to the setting and from there to the page, so the
        // wait ends only when all three results are there. The separate checks after it show which
        // of them is missing if the wait runs out.
        EXPECT_TRUE (orvatest::pumpUntil ([&] { return orva::getSettingsManager()->getValueOf (Id::recAudioFormat).asInt() == c.pick - 1
                                                       && page->getQualityControl()->isVisible() == c.qualityShown
                                                       && exampleLine (*page).endsWith (juce::String (c.extension) + "\""); }))
            << "the pick reached the setting and the page";
        EXPECT_EQ (orva::getSettingsManager()->getValueOf (Id::recAudioFormat).asInt(), c.pick - 1);
        EXPECT_EQ (page->getQualityControl()->isVisible(), c.qualityShown) << c.pick;
        EXPECT_EQ (page->getQualityLabel()->isVisible(), c.qualityShown) << c.pick;
        EXPECT_TRUE (exampleLine (*page).endsWith (juce::String (c.extension) + "\"")) << exampleLine (*page);
    }

    // The last pick has hidden the quality control, but it still exists and can be examined.
    auto* quality = dynamic_cast<juce::Slider*> (page->getQualityControl());
    ASSERT_NE (quality, nullptr);
    EXPECT_EQ (quality->getMinimum(), 1.0);
    EXPECT_EQ (quality->getMaximum(), 4.0);
    EXPECT_EQ (quality->getDoubleClickReturnValue(), 3.0);
}

TEST (RecordingPage, TheExampleShowsWhatThePatternGivesNow)
{
    // Format 1 is what gives the expected names below their ".aiff" ending.
    set (Id::recAudioFormat, 1);
    set (Id::recNamingPattern, "%Y-%M-%D %H%i%s");
    auto page = makePage();
    ASSERT_NE (page, nullptr);

    struct Case
    {
        const char* pattern;
        juce::String expected;
    };
    // Taken from the clock, since the example is made from the current time.
    const auto year = juce::String (juce::Time::getCurrentTime().getYear());
    // "%%" gives a single percent sign, a name that isn't a date or time field stays as it was
    // written, and "%{year}" is replaced. "Player A" and the extension follow the pattern in each
    // case.
    const Case cases[] = {
        { "set 100%%", "example filename: \"set 100% Player A.aiff\"" },
        { "%{artist} live", "example filename: \"%{artist} live Player A.aiff\"" },
        { "%{year} take", "example filename: \"" + year + " take Player A.aiff\"" },
    };
    // The cast to a reference throws if the control is of another kind, so no null check is
    // needed.
    auto& field = dynamic_cast<orva::StringPropertyEditorComponent&> (*page->getNamingPatternControl());
    for (const auto& c : cases)
    {
        // Typing alone stores nothing. The return key commits the pattern, and the example follows
        // from the changed setting.
        field.getTextEditor().setText (c.pattern, true);
        field.getTextEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (orvatest::pumpUntil ([&] { return orva::getSettingsManager()->getValueOf (Id::recNamingPattern).asString() == c.pattern
                                                       && exampleLine (*page) == c.expected; }))
            << "the entered pattern reached the setting and the example";
        EXPECT_EQ (orva::getSettingsManager()->getValueOf (Id::recNamingPattern).asString(), c.pattern);
        EXPECT_EQ (exampleLine (*page), c.expected);
    }

    // The folder is not part of the example.
    const auto before = exampleLine (*page);
    set (Id::recBasePath, juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    EXPECT_EQ (exampleLine (*page), before);

    // The whole text is compared, including the padding that lines up the columns, so changing a
    // space in the tooltip means changing it here too.
    const juce::String tooltip ("Naming pattern uses current time and date :\n"
                                "\n"
                                "\"%{year}\"       : year like 2008     (or \"%Y\")\n"
                                "\"%{shortyear}\"  : year like 08       (or \"%y\")\n"
                                "\"%{monthnum}\"   : month number       (or \"%M\")\n"
                                "\"%{month}\"      : month name         (or \"%m\")\n"
                                "\"%{daynum}\"     : day number         (or \"%D\")\n"
                                "\"%{day}\"        : day name           (or \"%d\")\n"
                                "\"%{hour24}\"     : hour in 24h format (or \"%H\")\n"
                                "\"%{hour}\"       : hour in 12h format (or \"%h\")\n"
                                "\"%{minute}\"     : minutes            (or \"%i\")\n"
                                "\"%{second}\"     : seconds            (or \"%s\")\n");
    EXPECT_EQ (field.getTextEditor().getTooltip(), tooltip);
}

TEST (RecordingPage, LabelsAndControlsSitWhereTheLayoutPutsThem)
{
    // Format 2 is Ogg, the one that shows the quality row, so all five rows can be checked.
    set (Id::recAudioFormat, 2);
    auto page = makePage();
    ASSERT_NE (page, nullptr);

    // W 450: A 215, R 440.
    prefstest::expectRows (*page, {
        { "recAutoStart", "Automatically start recording: ", { 10, 25, 215, 20 }, page->getAutoStartControl(), { 420, 21, 20, 20 } },
        { "recBasePath", "Recording directory :", { 10, 63, 215, 20 }, page->getBasePathControl(), { 225, 63, 215, 18 } },
        { "recNamingPattern", "Naming pattern :", { 10, 101, 215, 20 }, page->getNamingPatternControl(), { 225, 101, 215, 18 } },
        { "recAudioFormat", "Audio format :", { 10, 184, 215, 20 }, page->getAudioFormatControl(), { 225, 180, 215, 20 } },
        { "recQuality", "Quality :", { 10, 222, 215, 20 }, page->getQualityControl(), { 225, 222, 215, 18 } },
    });
    // The example begins right under the pattern field, at 101 + 18 = 119.
    EXPECT_EQ (page->getExampleLabel()->getBounds(), juce::Rectangle<int> (15, 119, 430, 40));
    EXPECT_FALSE (page->getExampleLabel()->getFont().isBold());
    EXPECT_EQ (page->getExampleLabel()->getFont().getHeight(), 14.0f);
}

TEST (RecordingPage, EveryControlAndLabelIsGreyedWhileARecordingRuns)
{
    // The recording is written into this folder. It is declared before the page and the device, so
    // it is destroyed after them.
    fixtures::TemporaryFolder folder { "prefs-recording" };
    set (Id::recBasePath, folder.getFolder().getFullPathName());
    set (Id::recAudioFormat, 0);
    set (Id::recNamingPattern, "take");

    auto page = makePage();
    ASSERT_NE (page, nullptr);
    // Counts the direct children that are enabled. A child also reports itself disabled when its
    // parent is, so greying the page as a whole would give 0 as well.
    auto enabledChildren = [&] {
        int enabled = 0;
        for (auto* child : page->getChildren())
            enabled += child->isEnabled();
        return enabled;
    };
    // The five rows have a label and a control each, and the example label is the eleventh child.
    const int all = page->getNumChildComponents();
    ASSERT_EQ (all, 11) << "five controls and six labels";
    EXPECT_EQ (enabledChildren(), all);

    auto* io = orva::AudioIO::getInstance();
    auto* recorder = orva::Recorder::getInstance();
    // Must live until audioDeviceStopped at the end, since the audio object is told about it by
    // address.
    orvatest::FakeAudioDevice device { 44100.0, 512 };
    // The start callback is called by hand, as no real device is opened. It comes before
    // startRecording, so the audio side has its device when the recording begins.
    io->audioDeviceAboutToStart (&device);
    recorder->setRecordMix (true);

    ASSERT_TRUE (io->startRecording());
    // The page learns of the recording through the message loop, so both conditions are waited
    // for.
    EXPECT_TRUE (orvatest::pumpUntil ([&] { return recorder->isRecording() && enabledChildren() == 0; })) << "the page greyed for the recording";
    EXPECT_TRUE (recorder->isRecording());
    EXPECT_EQ (enabledChildren(), 0);
    // The width has to differ from 450, because JUCE lays a component out again only when its size
    // changes.
    page->setSize (460, 425); // a layout during the recording keeps them greyed
    EXPECT_EQ (enabledChildren(), 0);

    // The recording is ended before the device is stopped, and the page is given time to enable
    // its controls again.
    io->stopRecording();
    EXPECT_TRUE (orvatest::pumpUntil ([&] { return enabledChildren() == all; })) << "the page enabled again";
    EXPECT_EQ (enabledChildren(), all);
    io->audioDeviceStopped();
}
} // namespace
