// The "General" page over the program's settings: where each label and control sits,
// the texts and what a control's edit does to the setting.

#include "orva/ui/settings/orva_MediaSettingsComponent.h"

#include "orva/ui/settings/orva_BpmRangePropertyEditorComponent.h"
#include "orva/ui/settings/orva_PropertyComponent.h"
#include "support/prefs_PreferencesEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// The initialiser registers the environment before main runs, so its set-up comes before the first
// test. GoogleTest owns the object and deletes it.
auto* const environment = ::testing::AddGlobalTestEnvironment (new prefstest::PreferencesEnvironment());

using Id = orva::KestruneSettingsProvider::SettingId;

// Builds the page through the settings manager, as the program's own factory does. The result is
// null if the manager makes another type, so callers assert on it first. The expected bounds in
// the tests hold for this size of 450 x 425.
std::unique_ptr<orva::MediaSettingsComponent> makePage()
{
    std::unique_ptr<orva::MediaSettingsComponent> page (
        dynamic_cast<orva::MediaSettingsComponent*> (orva::getSettingsManager()->createMediaSettingsPage()));
    if (page != nullptr)
        page->setSize (450, 425);
    return page;
}

using prefstest::findLabel;

// Listens for as long as it lives. The ids are cleared after registering, so the log starts empty
// even if registering itself were to report something.
struct SettingsLog : orva::SettingsListener
{
    SettingsLog() { orva::getSettingsManager()->addListener (this); ids.clear(); }
    ~SettingsLog() override { orva::getSettingsManager()->removeListener (this); }
    void settingChanged (const orva::SettingsManager*, int id) override { ids.add (id); }
    juce::Array<int> ids;
};

// The numbers follow from the width with a margin of 10: 450 - 20 = 430 for a full row, 215 is
// half of that, 143 a third rounded down, and 440 the right edge at which the controls end, as in
// 297 + 143 or 225 + 215.
TEST (GeneralPage, LabelsAndControlsSitWhereTheLayoutPutsThem)
{
    auto page = makePage();
    ASSERT_NE (page, nullptr);

    // W 450: A 215, T 143, R 440.
    prefstest::expectRows (*page, {
        { "securityModeLabel", "Security mode :", { 10, 25, 215, 20 }, page->getSecurityModeControl(), { 420, 21, 20, 20 } },
        { "autoCueLabel", "Auto Cue :", { 10, 63, 215, 20 }, page->getAutoCueControl(), { 420, 59, 20, 20 } },
        { "endOfTrackAlarmLabel", "End of track alarm :", { 10, 101, 215, 20 }, page->getEndOfTrackAlarmControl(), { 297, 101, 143, 18 } },
        { "languageLabel", "Language :", { 10, 139, 430, 20 }, page->getLanguageControl(), { 297, 139, 143, 18 } },
        { "bpmRangeLabel", "BPM detection range :", { 10, 177, 215, 20 }, page->getBpmRangeControl(), { 225, 177, 215, 18 } },
        { "peakDirectoryLabel", "Peak files directory :", { 10, 220, 430, 20 }, page->getPeakDirectoryControl(), { 10, 245, 430, 18 } },
        { "timeStretchEngineLabel", "Time-Stretch Engine :", { 10, 283, 215, 20 }, page->getTimeStretchEngineControl(), { 225, 283, 215, 18 } },
    });

    // The page hands its controls out as plain components; the casts check which editor was made
    // for each setting.
    EXPECT_NE (dynamic_cast<orva::BoolPropertyEditorComponent*> (page->getSecurityModeControl()), nullptr);
    EXPECT_NE (dynamic_cast<orva::BpmRangePropertyEditorComponent*> (page->getBpmRangeControl()), nullptr);
    EXPECT_NE (dynamic_cast<orva::FilePropertyEditorComponent*> (page->getPeakDirectoryControl()), nullptr);
    auto* alarm = dynamic_cast<orva::IntPropertyEditorComponent*> (page->getEndOfTrackAlarmControl());
    ASSERT_NE (alarm, nullptr);
    EXPECT_EQ (alarm->getTextValueSuffix(), " seconds");
    // The value can't be typed, so it can't leave the 0 to 60 range checked below.
    EXPECT_FALSE (alarm->isTextBoxEditable());
    EXPECT_EQ (alarm->getMinimum(), 0.0);
    EXPECT_EQ (alarm->getMaximum(), 60.0);
    EXPECT_EQ (alarm->getDoubleClickReturnValue(), 30.0);
    auto* language = dynamic_cast<orva::ListPropertyEditorComponent*> (page->getLanguageControl());
    ASSERT_NE (language, nullptr);
    // Compared with the list of localisations rather than a fixed number, so adding a language
    // doesn't break the test.
    EXPECT_EQ (language->getComboBox().getNumItems(), orva::Localisation::getAvailableLocalisations().size());
    auto* engine = dynamic_cast<orva::ListPropertyEditorComponent*> (page->getTimeStretchEngineControl());
    ASSERT_NE (engine, nullptr);
    EXPECT_EQ (engine->getComboBox().getNumItems(), 3);
    // Shown and stored names agree here because the page is in English; under another language the
    // list shows a translation instead.
    EXPECT_EQ (engine->getComboBox().getText(), orva::getSettingsManager()->getValueOf (Id::timeStretchEngine).asString());

    // "Save in Tags" is on no page.
    for (auto* child : page->getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            EXPECT_FALSE (l->getText().containsIgnoreCase ("tags"));
}

// Follows three settings both ways, from the control to the stored value and from a write
// elsewhere back to the control. The settings are shared by the whole process, so the security
// mode and the engine are put back afterwards.
TEST (GeneralPage, AnEditIsTheSettingsValueAtOnceAndAChangeElsewhereIsShown)
{
    auto page = makePage();
    ASSERT_NE (page, nullptr);
    auto* settings = orva::getSettingsManager();
    auto& security = dynamic_cast<orva::BoolPropertyEditorComponent&> (*page->getSecurityModeControl());
    const bool before = settings->getValueOf (Id::securityMode).asBool();

    {
        // The inner scope ends the log before the value is restored, so it hears the edit alone.
        SettingsLog log;
        security.getToggleButton().triggerClick();
        // The click comes as a message.
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // Waits for both the stored value and the listener call, as one may come before the other.
        // The deadline of 10 seconds keeps a lost click from hanging the test; the checks after
        // the loop then report it.
        while ((settings->getValueOf (Id::securityMode).asBool() == before || ! log.ids.contains (Id::securityMode))
               && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (settings->getValueOf (Id::securityMode).asBool(), ! before);
        EXPECT_TRUE (log.ids.contains (Id::securityMode)) << "the listeners heard the edit";
    }

    // No messages are run before the next check, so the button has to follow the write at once.
    settings->setValueOf (Id::securityMode, before, true);
    EXPECT_EQ (security.getToggleButton().getToggleState(), before);

    settings->setValueOf (Id::endOfTrackAlarm, 45, true);
    EXPECT_EQ (dynamic_cast<juce::Slider&> (*page->getEndOfTrackAlarmControl()).getValue(), 45.0);

    // The engine's list edits the stored name.
    auto& engines = dynamic_cast<orva::ListPropertyEditorComponent&> (*page->getTimeStretchEngineControl()).getComboBox();
    // A copy, not a reference, so the writes below can't change what is restored at the end.
    const auto engineBefore = settings->getValueOf (Id::timeStretchEngine);
    // The synchronous notification makes the edit reach the setting before the next line reads it.
    engines.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (settings->getValueOf (Id::timeStretchEngine).asString(), "Faster (SoundTouch)");
    settings->setValueOf (Id::timeStretchEngine, juce::String ("Finer (Rubber Band R3)"), true);
    EXPECT_EQ (engines.getText(), "Finer (Rubber Band R3)");
    settings->setValueOf (Id::timeStretchEngine, engineBefore, true);
}

// Changes the language under an open page, which must retranslate in place, keep its layout and go
// on storing the same untranslated values.
TEST (GeneralPage, AnotherLanguageTranslatesTheLabelsTheUnitAndTheBrowseButton)
{
    auto page = makePage();
    ASSERT_NE (page, nullptr);
    auto* oldFolderControl = page->getPeakDirectoryControl();
    // Turns null when the control is deleted. Comparing raw pointers would not be enough, since a
    // new control could be given the same address.
    juce::Component::SafePointer<juce::Component> oldFolder (oldFolderControl);

    prefstest::PreferencesEnvironment::setLanguage (orva::Localisation::french);
    // Fetched after the change of language, because a pointer taken earlier may belong to a
    // control that has been replaced.
    auto* alarm = dynamic_cast<juce::Slider*> (page->getEndOfTrackAlarmControl());
    ASSERT_NE (alarm, nullptr);
    EXPECT_EQ (alarm->getTextValueSuffix(), " secondes");
    EXPECT_EQ (oldFolder.getComponent(), nullptr) << "the folder control is made again";
    auto* folder = dynamic_cast<orva::FilePropertyEditorComponent*> (page->getPeakDirectoryControl());
    ASSERT_NE (folder, nullptr);
    // The new control must be placed as the old one was, without the page being resized.
    EXPECT_EQ (folder->getBounds(), juce::Rectangle<int> (10, 245, 430, 18));
    bool parcourir = false;
    for (auto* child : folder->getFilenameField().getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            parcourir = button->getButtonText() == "Parcourir";
    EXPECT_TRUE (parcourir);
    for (auto* name : { "securityModeLabel", "languageLabel", "peakDirectoryLabel" })
        EXPECT_TRUE (findLabel (*page, name)->getText().endsWith (" :")) << name;
    // The accented letters are written as UTF-8 bytes and need fromUTF8, since a juce::String made
    // from a plain literal expects ASCII.
    EXPECT_EQ (findLabel (*page, "timeStretchEngineLabel")->getText(), juce::String::fromUTF8 ("Moteur d'\xc3\xa9tirement temporel :"));
    // The engines' names are shown translated and stored as they are.
    auto* engines = dynamic_cast<orva::ListPropertyEditorComponent*> (page->getTimeStretchEngineControl());
    ASSERT_NE (engines, nullptr);
    EXPECT_EQ (engines->getComboBox().getItemText (1), juce::String::fromUTF8 ("\xc3\x89quilibr\xc3\xa9 (Rubber Band R2)"));
    auto* settings = orva::getSettingsManager();
    const auto engineBefore = settings->getValueOf (Id::timeStretchEngine);
    // Picked from the translated list, yet the English name is stored, so the setting still means
    // the same engine after a change of language.
    engines->getComboBox().setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (settings->getValueOf (Id::timeStretchEngine).asString(), "Finer (Rubber Band R3)");
    settings->setValueOf (Id::timeStretchEngine, engineBefore, true);

    // The language is global to the process, so it goes back to English for the tests that follow,
    // and the open page must follow it back too.
    prefstest::PreferencesEnvironment::setLanguage (orva::Localisation::english);
    EXPECT_EQ (findLabel (*page, "autoCueLabel")->getText(), "Auto Cue :");
}
} // namespace
