#pragma once

#include "orva/engine/settings/orva_SettingsFile.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
class AudioDeviceChooser;
class Product;
} // namespace orva

namespace kestrune
{
class MainWindow;
class QueuedWindowEvents;

/** The start-up options: "--alloc-break=" followed, as the next argument, by a number. */
struct Options
{
    int allocBreak = 0;

    /** The first "--alloc-break=" (the whole argument) that is not the last one sets
        allocBreak to the leading number of the next argument (0 without one). */
    void parse (const juce::StringArray& arguments);
};

/** The build name, "Release" for the delivered program. */
juce::String getBuildName();
/** True for the build names "Debug" and "RelWithDebInfo". */
bool buildHasDebugInfo();
/** Of a build name: its index among "Debug", "Release", "MinSizeRel", "RelWithDebInfo", or -1. */
int getBuildTypeOf (const juce::String& buildName);

/** What the splash screen draws over its picture: a white one-pixel outline round the
    width x height, and the text in the accent orange, in the current font, centred in
    the box of its width + 8 and the font's height + 9 at the bottom-right corner. */
void paintSplashFrame (juce::Graphics& g, int width, int height, const juce::String& text);

/** The debug-output line of an exception that reached the message loop:
    file ":" line ":" and what() or "unknown exception". */
juce::String describeUnhandledException (const std::exception* exception, const juce::String& sourceFile, int lineNumber);

/** The quit check: with "Security Mode" on and a deck playing, cueing, scratching or
    stuttering, asks "Quit <name> ?" and answers the user's choice; otherwise true. On
    true the session's audio callback has been detached. */
bool confirmQuit();

/** The root of the program: brings the services up in their order, builds the main
    window, and takes everything down again in the reverse order at shutdown; the
    settings file it owns is the program's settings manager. */
class KestruneApplication : public juce::JUCEApplication
{
public:
    KestruneApplication (const juce::String& applicationName, const juce::String& vendorName, orva::Product* product);
    KestruneApplication (const juce::String& applicationName, const juce::String& vendorName);
    ~KestruneApplication() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;
    void unhandledException (const std::exception* exception, const juce::String& sourceFile, int lineNumber) override;

    virtual juce::String getVersionSuffix();
    // Product hooks: asked at start-up, the device, routing and language ones only on the first run.
    virtual void configureRoutingPresets (orva::RoutingPresets&) {}
    virtual void configureAudioDeviceChooser (orva::AudioDeviceChooser&) {}
    virtual int getPreferredRouting() { return 0; }
    virtual int getPreferredLanguage();

    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }
    orva::SettingsFile* getSettingsFile() const noexcept { return settingsFile.get(); }

    /** Whether this run found a settings file and loaded it. */
    bool loadedSettingsFile() const noexcept { return loaded; }

private:
    class TerminationWatcher;

    juce::String applicationName;
    juce::String vendorName;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<orva::SettingsFile> settingsFile;
    std::unique_ptr<orva::RoutingPresets> routingPresets;
    std::unique_ptr<TerminationWatcher> terminationWatcher;
    std::unique_ptr<QueuedWindowEvents> queuedWindowEvents;
    bool loaded = false;

    JUCE_DECLARE_NON_COPYABLE (KestruneApplication)
};

/** The running application object. */
KestruneApplication* getOrvaApplication();

/** The product: the base application with the maker's audio interfaces as preferred devices. */
class TarskApplication : public KestruneApplication
{
public:
    using KestruneApplication::KestruneApplication;
    void configureAudioDeviceChooser (orva::AudioDeviceChooser& chooser) override;
};
} // namespace kestrune
