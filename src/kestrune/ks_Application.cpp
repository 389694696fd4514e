/*
 * Runs the program from start-up to exit: initialise builds the settings, the engine and the main
 * window, and shutdown detaches and destroys them. The settings file is the hub: its sections and
 * listeners are added before it is loaded, and the listeners are removed before they die. A quit
 * request, whether from the system or from SIGTERM by way of a flag and a timer, goes through
 * confirmQuit before the message loop is told to stop. Without a settings file, the virtual hooks
 * supply the device, routing and language, which are saved at once.
 */
#include "kestrune/ks_Application.h"

#include "OrvaImages.h"

#include "crashdump/orva_AllocBreaker.h"
#include "kestrune/ks_QueuedWindowEvents.h"
#include "kestrune/ks_Version.h"
#include "kestrune/ui/ks_MainWindow.h"
#include "orva/engine/main/orva_AudioDeviceChooser.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_Product.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_RefreshManager.h"
#include "orva/utility/orva_MessageMemory.h"
#include "orva/utility/orva_MessageMemoryPoolFactory.h"
#include "trace/trace_Trace.h"
#include "userlanguage/tonvel_UserLanguage.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <csignal>

namespace kestrune
{
namespace
{
using Id = orva::KestruneSettingsProvider::SettingId;

// Read at program load, before main: an allocation number from the file, when there is one.
const orva::AllocBreaker breakBeforeMain (orva::AllocBreaker::defaultAllocBreakFilename);

// The order is part of the meaning: getBuildTypeOf returns the index, and buildHasDebugInfo tests
// for 0 and 3.
const char* const buildNames[] = { "Debug", "Release", "MinSizeRel", "RelWithDebInfo" };

// Set by the signal handler and taken back by the timer on the message thread; these two share
// nothing else.
std::atomic<bool> terminationRequested { false };

// A signal may interrupt any code, even an allocation or a held lock, so the handler does no more
// than this store.
extern "C" void requestTermination (int)
{
    terminationRequested.store (true);
}

juce::String withApplicationName (const char* text)
{
    // The lookup comes before the replacement because the translation keys contain the
    // placeholder; text with the name already filled in would not match its key.
    return juce::LocalisedStrings::translateWithCurrentMappings (text).replace ("TARSK", orva::getOrvaApplicationName());
}

// A missing deck counts as not mixing, so callers can pass the result of getPlayer unchecked.
bool isMixing (const orva::Player* deck)
{
    return deck != nullptr && (deck->isPlaying() || deck->isCueing() || deck->isScratching() || deck->isStuttering());
}

/** The start-up picture with the version written over its bottom-right corner. */
class FramedSplashScreen : public juce::SplashScreen
{
public:
    // The base is constructed before the two text members, so the picture is made from the
    // parameters by a static function that touches no member.
    FramedSplashScreen (const juce::String& version, const juce::String& suffix, const juce::Image& picture)
        : juce::SplashScreen ("SplashScreen", framed (picture, version + suffix), true), versionText (version), versionSuffix (suffix)
    {
    }

    ~FramedSplashScreen() override = default;

    void paintOverChildren (juce::Graphics& g) override
    {
        const auto text = versionText + versionSuffix;
        juce::Logger::outputDebugString (text);
        paintSplashFrame (g, getWidth(), getHeight(), text);
    }

private:
    // JUCE 7 paints the splash while its base is being built, before this class's drawing
    // exists, and not again until start-up is over: the picture carries the drawing too.
    static juce::Image framed (const juce::Image& picture, const juce::String& text)
    {
        // A juce::Image shares its pixels when copied, and this one comes from the image cache;
        // drawing without createCopy would mark the cached picture itself.
        auto copy = picture.createCopy();
        juce::Graphics g (copy);
        paintSplashFrame (g, copy.getWidth(), copy.getHeight(), text);
        return copy;
    }

    juce::String versionText;
    juce::String versionSuffix;
};

void showSplashScreen (const juce::String& version, const juce::String& suffix)
{
    // The framework's splash screen centres itself on the primary display.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    const auto picture = juce::ImageCache::getFromMemory (OrvaResources::splash_png, OrvaResources::splash_pngSize);
    // With no minimum time it deletes itself at its first timer tick, once the message loop runs.
    (new FramedSplashScreen (version, suffix, picture))->deleteAfterDelay (juce::RelativeTime(), true);
}
} // namespace

void paintSplashFrame (juce::Graphics& g, int width, int height, const juce::String& text)
{
    // The outline goes first, so the text lies over it where they meet. The colour changes
    // afterwards because both calls use the current one.
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, width, height, 1);

    g.setColour (orva::ksOrange());
    const auto font = g.getCurrentFont();
    // The height is cut to whole pixels. In a 400 x 300 picture, a text 100 wide in a font 14 high
    // gets a box at x 292, y 277, of 108 x 23, which ends exactly at the corner and leaves about 4
    // pixels beside the text.
    const int h = (int) font.getHeight();
    const int w = font.getStringWidth (text);
    g.drawText (text, width - (w + 8), height - (h + 9), w + 8, h + 9, juce::Justification::centred, false);
}

/** SIGTERM becomes the system's quit request on the message thread: the handler only
    sets a flag, which this timer looks at. */
class KestruneApplication::TerminationWatcher : private juce::Timer
{
public:
    explicit TerminationWatcher (KestruneApplication& app) : application (app)
    {
        struct sigaction action {};
        action.sa_handler = requestTermination;
        sigemptyset (&action.sa_mask);
        // The action found here is kept in previous, so the destructor can put it back and SIGTERM
        // then acts as it did before.
        sigaction (SIGTERM, &action, &previous);
        startTimer (100);
    }

    ~TerminationWatcher() override
    {
        // The timer stops before the members go, so no tick can reach the application through a
        // watcher that is being destroyed.
        stopTimer();
        sigaction (SIGTERM, &previous, nullptr);
    }

private:
    void timerCallback() override
    {
        // exchange reads and clears the flag in one step: a signal that arrives just after it is
        // kept for the next tick, and several within one 100 ms interval become a single quit
        // request.
        if (terminationRequested.exchange (false))
            application.systemRequestedQuit();
    }

    KestruneApplication& application;
    struct sigaction previous {};
};

void Options::parse (const juce::StringArray& arguments)
{
    static const juce::String allocBreakOption ("--alloc-break=");

    // indexOf compares whole arguments: "--alloc-break=" then "42" gives 42, while a joined
    // "--alloc-break=42" is not found. With the option last, allocBreak keeps its value.
    const int index = arguments.indexOf (allocBreakOption);
    if (index >= 0 && index + 1 < arguments.size())
        allocBreak = arguments[index + 1].getIntValue();
}

juce::String getBuildName()
{
    return "Release";
}

int getBuildTypeOf (const juce::String& buildName)
{
    // The comparison is exact and case-sensitive: "RelWithDebInfo" gives 3, "release" gives -1.
    for (int i = 0; i < (int) std::size (buildNames); ++i)
        if (buildName == buildNames[i])
            return i;
    return -1;
}

bool buildHasDebugInfo()
{
    // With the name "Release" the type is 1, so the answer is false and getVersionSuffix returns
    // an empty text.
    const auto type = getBuildTypeOf (getBuildName());
    return type == 0 || type == 3;
}

juce::String describeUnhandledException (const std::exception* exception, const juce::String& sourceFile, int lineNumber)
{
    return sourceFile + ":" + juce::String (lineNumber) + ":"
           + (exception != nullptr ? juce::String (exception->what()) : juce::String ("unknown exception"));
}

bool confirmQuit()
{
    auto* settings = orva::getSettingsManager();
    // Each test guards the next: there may be no settings manager, the setting may not be
    // registered, and asBool is reached only for a value that is a bool. If one fails, the
    // question is skipped.
    const bool securityMode = settings != nullptr && settings->hasSetting (Id::securityMode)
                              && settings->getValueOf (Id::securityMode).isBool()
                              && settings->getValueOf (Id::securityMode).asBool();

    if (securityMode && (isMixing (orva::getPlayer (0)) || isMixing (orva::getPlayer (1))))
    {
        const auto tr = [] (const char* text) { return juce::LocalisedStrings::translateWithCurrentMappings (text); };
        juce::AlertWindow question (withApplicationName ("Quit TARSK ?"),
                                    withApplicationName ("Do you really want to quit TARSK and stop mixing?"),
                                    juce::AlertWindow::WarningIcon);
        // The button values are what runModalLoop returns: Return gives 1 and quits, Escape gives
        // 0 and stays.
        question.addButton (tr ("Yes"), 1, juce::KeyPress (juce::KeyPress::returnKey));
        question.addButton (tr ("No"), 0, juce::KeyPress (juce::KeyPress::escapeKey));

        // Leaving here, before the callback is detached, keeps the audio running when the user
        // decides to stay.
        if (question.runModalLoop() == 0)
            return false;
    }

    // getInstanceIfMade keeps a quit from creating the audio object merely to detach a callback
    // from it.
    if (auto* audio = orva::AudioIO::getInstanceIfMade())
        audio->setOtherAudioIODeviceCallback (nullptr);
    return true;
}

KestruneApplication::KestruneApplication (const juce::String& app, const juce::String& vendor)
    : applicationName (app), vendorName (vendor)
{
    // Done in the constructor, so the message memory is in place before initialise creates timers
    // and windows.
    orva::MessageMemory::install (std::make_unique<orva::MessageMemoryPoolFactory>());
}

KestruneApplication::KestruneApplication (const juce::String& app, const juce::String& vendor, orva::Product* product)
    : KestruneApplication (app, vendor)
{
    // The delegated constructor has already installed the message memory when the product becomes
    // current.
    orva::Product::setCurrent (product);
}

KestruneApplication::~KestruneApplication()
{
    // JUCE calls shutdown before it deletes the application, so the product is still current while
    // the session and the settings are taken down.
    orva::Product::destroyCurrent();
}

KestruneApplication* getOrvaApplication()
{
    // Gives null when there is no application object or when it is of another class, so callers
    // must check.
    return dynamic_cast<KestruneApplication*> (juce::JUCEApplicationBase::getInstance());
}

const juce::String KestruneApplication::getApplicationName()
{
    // The name comes from the engine and not from the applicationName member, which serves the
    // settings file and initialiseOrva.
    return orva::getOrvaApplicationName();
}

const juce::String KestruneApplication::getApplicationVersion()
{
    return getVersionString();
}

juce::String KestruneApplication::getVersionSuffix()
{
    return buildHasDebugInfo() ? juce::String (juce::CharPointer_UTF8 ("\xce\xb2")) : juce::String();
}

int KestruneApplication::getPreferredLanguage()
{
    // The installer's choice is looked up by vendor, name and version, then combined with the
    // current user's language; initialise stores the result only on a first run.
    const auto installer = tonvel::getLanguageUsedDuringInstallationOf (orva::getOrvaVendorName(), getApplicationName(),
                                                                        getApplicationVersion());
    return tonvel::combinePreferredLanguages (tonvel::getCurrentUserLanguage(), installer);
}

void KestruneApplication::initialise (const juce::String&)
{
    trace::traceInfo ("Initializing the application...", TRACE_LOCATION);
    // First, so a SIGTERM during start-up is a quit request too, taken once the loop runs.
    terminationWatcher = std::make_unique<TerminationWatcher> (*this);
    // Before any window: the first key typed into one must count.
    queuedWindowEvents = std::make_unique<QueuedWindowEvents>();
    juce::Logger::outputDebugString (getBuildName());

    Options options;
    // Parsed before the services are built, so a requested break is asked for ahead of their
    // allocations.
    options.parse (getCommandLineParameterArray());
    if (options.allocBreak > 0)
        orva::AllocBreaker::setAllocBreakPoint (options.allocBreak);

    showSplashScreen (getApplicationVersion(), getVersionSuffix());
    juce::Desktop::setScreenSaverEnabled (false);

    // The vendor and application names form a nested folder: "Maker" and "App" give "Maker/App"
    // with this platform's separator.
    settingsFile = std::make_unique<orva::SettingsFile> (applicationName,
                                                         vendorName + juce::File::getSeparatorString() + applicationName,
                                                         "settings");
    routingPresets = std::make_unique<orva::RoutingPresets>();
    // The product hook fills the presets before initialiseOrva receives them.
    configureRoutingPresets (*routingPresets);

    orva::initialiseOrva (settingsFile.get(), applicationName, vendorName, routingPresets.get());

    auto* audio = orva::AudioIO::getInstance();
    // From here to registerSettings the sections are added to a file not yet read, so that load()
    // finds them all in place.
    settingsFile->addAudioSettingsFor (&audio->getAudioDeviceManager(), orva::AudioIO::maxNumInputChannels,
                                       orva::AudioIO::maxNumOutputChannels);
    settingsFile->addRecentSessionsSettings();

    if (auto* commands = orva::getCommandManager())
    {
        // The default keys go in first, so key mappings loaded later are applied over them and not
        // wiped out by the reset.
        commands->getKeyMappings()->resetToDefaultMappings();
        settingsFile->addKeyboardSettingsFor (commands->getKeyMappings());
    }
    settingsFile->addMidiSettingsFor (orva::getMidiMappingSet());

    {
        // The provider is needed only while it registers its settings, hence the narrow scope.
        orva::KestruneSettingsProvider provider;
        settingsFile->registerSettings (provider);
    }
    if (auto* frames = orva::RefreshManager::getInstance())
        settingsFile->addListener (frames);
    // Set after the registration and before load(): a first run keeps 2, while a stored value can
    // still replace it.
    settingsFile->setValueOf (Id::beatSyncMode, 2, true);

    // "Verdana" and "Osaka" are not on this platform, and a missing face draws nothing.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName ("DejaVu Sans");
    juce::Font::setFallbackFontName ("IPAPGothic");

    mainWindow = std::make_unique<MainWindow>();
    // The window listens before the values are loaded or chosen, so it is in place for those
    // changes; shutdown must remove it before destroying it.
    settingsFile->addListener (mainWindow.get());
    mainWindow->setVisible (true);

    bool deviceOpen = false;
    if (settingsFile->exists())
    {
        settingsFile->load();
        loaded = true;
        deviceOpen = audio->getAudioDeviceManager().getCurrentAudioDevice() != nullptr;
    }
    else
    {
        // No settings file means a first run: the hook lists the preferred devices, then the
        // chooser opens one on the device manager.
        orva::AudioDeviceChooser chooser;
        configureAudioDeviceChooser (chooser);
        deviceOpen = chooser.chooseBestDevice (audio->getAudioDeviceManager());
        settingsFile->setValueOf (Id::routingMode, getPreferredRouting(), true);
        settingsFile->setValueOf (Id::language, getPreferredLanguage(), true);
        // Written at once, so a first run is decided once even if this run ends abruptly.
        settingsFile->saveNow();
    }

    // A device that failed to open was reported by the owner; with none at all (JUCE 7 then
    // reports no error) the program says so here and runs silent.
    if (! deviceOpen && audio->getDeviceOpenError().isEmpty())
        orva::AudioIO::showNoDeviceMessage();

    // The recording control takes the recording settings just loaded and tells its listeners.
    if (auto* recorder = orva::Recorder::getInstance())
    {
        // This follows both branches above, so it serves loaded settings and first-run values
        // alike.
        recorder->updateSettings();
        recorder->notifyListeners();
    }

    mainWindow->initialiseDisplay();

    // Without a recent-sessions section the window gets an empty File, so openSession is called in
    // either case.
    const auto* recent = settingsFile->getRecentSessionsSettings();
    mainWindow->openSession (recent != nullptr ? recent->getFile (0) : juce::File(), true);

    // quit only asks the message loop to stop, so the rest of this method still runs and shutdown
    // follows as usual.
    if (options.allocBreak > 0)
        quit();

    trace::traceInfo ("Application initialisation done.", TRACE_LOCATION);
}

void KestruneApplication::shutdown()
{
    // The watcher goes first, so no SIGTERM can start a quit question while the window and
    // settings are being taken apart.
    terminationWatcher.reset();
    queuedWindowEvents.reset();

    const juce::File logs (orva::getDefaultLogDirectory());
    if (! logs.isDirectory())
        logs.createDirectory();

    // A failed save is traced by the window; the file it would have replaced is kept.
    if (mainWindow != nullptr)
        mainWindow->closeSession();

    // The settings file holds plain listener pointers and outlives the window, so the window is
    // removed before its reset below. The null checks cover a shutdown after an incomplete
    // start-up.
    if (settingsFile != nullptr && mainWindow != nullptr)
        settingsFile->removeListener (mainWindow.get());
    // Uses the variant that does not create, so that shutdown never builds a refresh manager just
    // to remove it.
    if (auto* frames = orva::RefreshManager::getInstanceWithoutCreating(); frames != nullptr && settingsFile != nullptr)
        settingsFile->removeListener (frames);

    mainWindow.reset();

    // The recorder writes and closes any recording and leaves the settings before they go.
    orva::Recorder::deleteInstance();

    settingsFile.reset();
    routingPresets.reset();
    orva::shutdownOrva();
}

void KestruneApplication::systemRequestedQuit()
{
    // A refusal simply returns and the program runs on. SIGTERM arrives here too, so it can be
    // refused in the same way.
    if (confirmQuit())
        quit();
}

void KestruneApplication::unhandledException (const std::exception* exception, const juce::String& sourceFile, int lineNumber)
{
    // The exception is only logged; nothing here ends the program.
    juce::Logger::outputDebugString (describeUnhandledException (exception, sourceFile, lineNumber));
}

void TarskApplication::configureAudioDeviceChooser (orva::AudioDeviceChooser& chooser)
{
    // At 44100 Hz a block of 512 samples lasts about 11.6 ms and one of 2048 about 46 ms.
    const struct { const char* type; const char* name; double rate; int block; } preferred[] = {
        { "ASIO", "KESTRUNE Q80MK2 ASIO", 44100.0, 512 },
        { "CoreAudio", "Q80DJ", 44100.0, 512 },
        { "DirectSound", "Q80DJ", 44100.0, 2048 },
    };

    for (const auto& row : preferred)
    {
        // Each row becomes one choice with outputs 0 to 5 and inputs 0 to 3 enabled, handed to the
        // chooser in table order.
        orva::AudioDeviceChoice choice (row.type, row.name, row.rate, row.block);
        for (int out = 0; out < 6; ++out)
            choice.enableOutput (out);
        for (int in = 0; in < 4; ++in)
            choice.enableInput (in);
        chooser.addPreferredDevice (choice);
    }
}
} // namespace kestrune
