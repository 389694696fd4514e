#include <gtest/gtest.h>

#include "orva/core/media/iTunes/orva_ITunesManager.h"
#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/ui/media/iTunes/orva_ITunesLoadingComponent.h"
#include "support/ITunesLibraryFixtures.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/analysis_SettingsEnvironment.h"

// Also run under Xvfb by orva_ProgressWindowsOnScreen_test.sh, with the window on a desktop.
static const orvatest::StandaloneForDisplay standaloneForDisplay;
// Registered during static initialisation, before the tests start. Googletest owns the
// environment, so the pointer is not deleted here.
static const auto* const settingsEnvironment = testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment);

using namespace orva;

namespace
{
/** Stands in for the main window: its "Import iTunes Library" command loads iTunes. */
class ImportCommandTarget : public juce::ApplicationCommandTarget
{
public:
    ImportCommandTarget()
    {
        // The command must be registered before a button can invoke it, and the first target is
        // where the manager starts looking for someone to perform it.
        getCommandManager()->registerAllCommandsForTarget (this);
        getCommandManager()->setFirstCommandTarget (this);
    }
    ~ImportCommandTarget() override
    {
        // The manager outlives this object, so the pointer to it is cleared before the object
        // goes, and the command is withdrawn for the next test.
        getCommandManager()->setFirstCommandTarget (nullptr);
        getCommandManager()->removeCommand (ITunesLoadingComponent::importITunesLibraryCommand);
    }

    // Null ends the chain: a command refused here goes to no further target in it.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        commands.add (ITunesLoadingComponent::importITunesLibraryCommand);
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Import iTunes Library", "Import iTunes Library", "Media", 0);
        juce::ignoreUnused (id);
    }
    bool perform (const InvocationInfo& info) override
    {
        // False tells the manager that the command was not handled. Other commands therefore
        // neither count nor start an import.
        if (info.commandID != ITunesLoadingComponent::importITunesLibraryCommand)
            return false;
        ++performed;
        ITunesManager::getInstance()->loadITunes();
        return true;
    }

    int performed = 0;
};
} // namespace

TEST (ITunesLoadingComponent, TheButtonIsCentredAndNamedInTheCurrentLanguage)
{
    ITunesLoadingComponent panel;
    for (auto [w, h] : { std::pair { 300, 200 }, std::pair { 801, 333 } })
    {
        panel.setBounds (0, 0, w, h);
        // The halves are integer divisions: 801 by 333 gives x = 400 - 50 = 350 and y = 166 - 10 =
        // 156.
        EXPECT_EQ (panel.getButton().getBounds(), juce::Rectangle<int> (w / 2 - 50, h / 2 - 10, 100, 20));
    }
    EXPECT_EQ (panel.getButton().getButtonText(), "Load iTunes");

    getSettingsManager()->setValueOf (Localisation::languageSettingId, Localisation::german, true);
    EXPECT_EQ (panel.getButton().getButtonText(), "iTunes laden");
    // The language setting is shared, so English is restored for the tests that follow as well as
    // checked here.
    getSettingsManager()->setValueOf (Localisation::languageSettingId, Localisation::english, true);
    EXPECT_EQ (panel.getButton().getButtonText(), "Load iTunes");

    // Painted offscreen: the button's face is inside its box and nothing outside.
    panel.setBounds (0, 0, 300, 200);
    juce::Image image (juce::Image::RGB, 300, 200, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        panel.paintEntireComponent (g, true);
    }
    // At 300 by 200 the button covers x 100 to 199 and y 90 to 109. The centre must be painted,
    // while x = 98 and y = 88 lie just outside and stay black.
    EXPECT_NE (image.getPixelAt (150, 100), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (150 - 52, 100), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (150, 100 - 12), juce::Colours::black);
}

TEST (ITunesLoadingComponent, PressingTheButtonRunsTheImportCommand)
{
    itunestest::ScopedHome home;
    ASSERT_TRUE (itunestest::sampleMp3().existsAsFile());
    ASSERT_TRUE (itunestest::writeLibrary (home.libraryFile(),
                                           { itunestest::track (3, itunestest::sampleMp3().getFullPathName()) },
                                           { itunestest::playlist ("Library", { 3 }) }));
    auto* library = ITunesMediaLibrary::getInstance();
    // Media left by an earlier test could satisfy the wait below before this import has run.
    library->clear();

    ImportCommandTarget target;
    ITunesLoadingComponent panel;
    panel.getButton().triggerClick();
    // The click comes in a message and the import runs behind it: under a deadline only a
    // hang misses.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    // The counter rises before the import is started, so the wait also needs the track itself. The
    // loop must keep dispatching, as the click arrives as a message.
    while ((target.performed == 0 || ! library->mediaExists (3)) && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_EQ (target.performed, 1);
    EXPECT_TRUE (library->mediaExists (3));

    // The loop ends because deleting a playlist takes it off the front of the manager's queue.
    // Here no tree is present to take the lists over.
    while (auto* p = ITunesManager::getInstance()->getFrontPlaylistToAdd())
        delete p;
    library->clear();
}
