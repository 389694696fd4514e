#include "kestrune/ui/ks_MainWindow.h"

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_SessionManager.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include "BenchSupport.h"
#include "CollectionBenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace
{
// JUCE installs its X error handler only for a standalone application: without it the
// first X error of the window ends the process. Set before the framework starts.
const struct StandaloneForDisplay
{
    StandaloneForDisplay()
    {
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    }
} standaloneForDisplay;

using Clock = std::chrono::steady_clock;

// The smoke run of the sanitized build only shows that the work still happens: a
// collection of 50,000 tracks takes minutes there.
const int tracksPerSession = orvabench::isSmokeRun() ? 2000 : 50000;

/** XDG_CONFIG_HOME set to the folder for the object's life. */
class ScopedConfigHome
{
public:
    explicit ScopedConfigHome (const juce::File& folder)
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            saved = old;
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedConfigHome()
    {
        if (saved.has_value())
            ::setenv ("XDG_CONFIG_HOME", saved->c_str(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> saved;
};

/** A main window with the application-data folder in a temporary XDG_CONFIG_HOME, for
    one benchmark run. The program's services (settings, commands) are not started: the
    audio device owner and the recorder they end at shutdown can be made only once in a
    process, and the other benchmarks expect none of them. */
class WindowHome
{
public:
    WindowHome() : home (folder)
    {
        orva::getDefaultSessionDirectory().createDirectory();
        window = std::make_unique<kestrune::MainWindow>();
    }

    ~WindowHome()
    {
        orva::SessionManager().closeKestruneSession();
        window.reset();
        folder.deleteRecursively();
    }

    juce::File sessionFile (const juce::String& name) const { return orva::getDefaultSessionDirectory().getChildFile (name); }

private:
    const juce::File folder { orvabench::scratchFolder().getNonexistentChildFile ("tarsk-window-bench", {}, false) };
    const ScopedConfigHome home;

public:
    std::unique_ptr<kestrune::MainWindow> window;
};

/** The time of the last library-changed notification. */
struct LibraryChangeClock : orva::OrvaMediaLibraryListener
{
    void mediaDeleted (int) override {}
    void mediasDeleted (orva::Vector<int>) override {}
    void mediaLibraryChanged() override { last = Clock::now(); ++count; }
    Clock::time_point last;
    int count = 0;
};

// What an "Open Recent" item of the other session does (`openSession` of its file; the
// recent list itself lives in the settings, not started here): the open session (50,000
// tracks) is saved and closed, the other one (50,000 tracks) opened, up to its
// library-changed notification.
void switchSessionFromOpenRecent (benchmark::State& state)
{
    WindowHome home;
    auto& window = *home.window;
    auto* collection = orva::OrvaMediaLibrary::getInstance();
    orva::SessionManager sessions;
    const juce::File files[] = { home.sessionFile ("A.tlx"), home.sessionFile ("B.tlx") };
    for (int s = 1; s >= 0; --s)
    {
        orvabench::fillCollection (tracksPerSession, "/home/dj/Music/Set " + juce::String (s));
        sessions.saveKestruneSession (files[s].getFullPathName());
    }
    collection->clear();
    if (! window.openSession (files[1], false) || ! window.openSession (files[0], false)
        || collection->getMediaCount() != tracksPerSession)
    {
        state.SkipWithError ("the sessions did not open");
        return;
    }

    LibraryChangeClock changes;
    collection->addListener (&changes);
    int current = 0;

    for (auto _ : state)
    {
        const auto before = changes.count;
        const auto start = Clock::now();
        current = 1 - current;
        window.openSession (files[current], false);
        state.SetIterationTime (std::chrono::duration<double> (changes.last - start).count());

        if (changes.count == before || window.getSessionFile() != files[current]
            || collection->getMediaCount() != tracksPerSession)
        {
            state.SkipWithError ("the other session was not opened whole");
            break;
        }
    }

    collection->removeListener (&changes);
    state.counters["tracks"] = tracksPerSession;
}

// Ctrl+S: the Save command on an open session of 50,000 tracks.
void saveCommand (benchmark::State& state)
{
    WindowHome home;
    auto& window = *home.window;
    const auto file = home.sessionFile ("Set.tlx");
    orvabench::fillCollection (tracksPerSession);
    orva::SessionManager().saveKestruneSession (file.getFullPathName());
    orva::OrvaMediaLibrary::getInstance()->clear();
    if (! window.openSession (file, false))
    {
        state.SkipWithError ("the session did not open");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        file.replaceWithText ("");
        state.ResumeTiming();

        if (! window.perform (juce::ApplicationCommandTarget::InvocationInfo (kestrune::MainWindow::saveCommand))
            || file.getSize() < tracksPerSession * 500)
        {
            state.SkipWithError ("the session was not written");
            break;
        }
    }

    state.counters["MB"] = (double) file.getSize() / 1.0e6;
}
} // namespace

BENCHMARK (switchSessionFromOpenRecent)->UseManualTime()->Iterations (orvabench::iterations (4))->Unit (benchmark::kMillisecond);
BENCHMARK (saveCommand)->Iterations (orvabench::iterations (5))->Unit (benchmark::kMillisecond);
