/*
 * Starts the import of the iTunes library, passes its playlists from the import thread to the
 * message thread through a locked queue, and gives listeners a panel when there is no library to
 * show. The manager listens to its own broadcasts: loadITunes and the import post a message, and
 * actionListenerCallback later answers it on the message thread. A playlist belongs to the queue
 * until getFrontPlaylistToAdd hands it to the caller.
 */
#include "orva/core/media/iTunes/orva_ITunesManager.h"

#include <cmath>

#include "orva/core/media/iTunes/orva_ImportItunesThread.h"
#include "orva/core/media/orva_CreatedOnceInstance.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/ui/media/iTunes/orva_ITunesLoadingComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesMissingComponent.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
namespace
{
    CreatedOnceInstance<ITunesManager>& access()
    {
        static CreatedOnceInstance<ITunesManager> instance;
        return instance;
    }

    struct KeyAdaptation
    {
        const char* iTunesKey;
        // Held by reference, so building the table does not read the strings, which may not be
        // initialised yet at start-up.
        const juce::String& propertyName;
    };

    const KeyAdaptation keyAdaptations[] = { { "Bit Rate", PropertyNames::bitrate },
                                             { "Kind", PropertyNames::fileType } };
} // namespace

ITunesManager* ITunesManager::getInstance()
{
    return access().get ([] { return new ITunesManager(); });
}

ITunesManager::ITunesManager()
{
    addActionListener (this);
}

ITunesManager::~ITunesManager()
{
    removeActionListener (this);
    // Shutdown deletes the object directly, so the holder has to be told that its instance is
    // gone.
    access().forget (this);
}

juce::File ITunesManager::getITunesLibrary()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("iTunes");

    if (folder.isSymbolicLink())
        folder = folder.getLinkedTarget();

    return folder.getChildFile ("iTunes Music Library.xml");
}

//==============================================================================
void ITunesManager::loadITunes()
{
    if (runningImport.load() != nullptr)
        return;

    const auto file = getITunesLibrary();

    // Nothing to import: no job and no window, only the panel (the pane asks again at
    // every showing, and a window flashing up each time says nothing).
    if (! file.existsAsFile())
    {
        sendActionMessage ("iTunesXmlMissing");
        return;
    }

    ImportItunesThread job (file);
    // The job lives on this stack frame, so the pointer must be cleared before returning; until
    // then it turns away a second loadITunes.
    runningImport = &job;
    job.runThread (1);
    runningImport = nullptr;
}

void ITunesManager::tryToLoadITunes()
{
    auto* settings = getSettingsManager();
    const auto id = (int) KestruneSettingsProvider::autoloadITunes;
    // A setting that was never stored counts as on. The null test has to come first, as the other
    // two use the pointer.
    const bool autoload = settings == nullptr || ! settings->hasSetting (id) || settings->getValueOf (id).asBool();

    if (autoload)
        loadITunes();
    else
        handEachListenerAPanel ([] { return new ITunesLoadingComponent(); });
}

// Call it once per track: a second pass would find the iTunes keys gone, blank both adapted values
// and scale a rating of 255 to 650.
void ITunesManager::adaptKeys (juce::StringPairArray& values)
{
    for (auto& adaptation : keyAdaptations)
    {
        const auto value = values.getValue (adaptation.iTunesKey, {});
        values.remove (adaptation.iTunesKey);
        values.set (adaptation.propertyName, value);
    }

    // The default rounding mode rounds to the nearest, ties to even.
    const auto rating = values.getValue (PropertyNames::rating, {}).getIntValue();
    // A rating of 80 becomes 204, and 100 becomes 255.
    values.set (PropertyNames::rating, juce::String ((juce::int64) std::nearbyint ((double) rating * 2.55)));
}

//==============================================================================
void ITunesManager::setFrontPlaylistToAdd (ITunesPlaylist* playlist)
{
    if (playlist == nullptr)
        return;

    // The import thread adds while the message thread takes, so each access to the queue holds
    // this lock.
    const juce::ScopedLock sl (queueLock);
    queue.emplace_back (playlist);
}

ITunesPlaylist* ITunesManager::getFrontPlaylistToAdd()
{
    const juce::ScopedLock sl (queueLock);

    if (queue.empty())
        return nullptr;

    // Released before the pop, which would otherwise delete the playlist along with its queue
    // entry.
    auto* front = queue.front().release();
    queue.pop_front();
    return front;
}

int ITunesManager::getNumQueuedPlaylists() const
{
    const juce::ScopedLock sl (queueLock);
    return (int) queue.size();
}

//==============================================================================
void ITunesManager::sendListenerITunesNotLoaded (juce::Component* panel)
{
    std::unique_ptr<juce::Component> owned (panel);

    listeners.callLastToFirst ([&] (ITunesManagerListener& l)
    {
        // The release empties owned, so the listeners after the first get no call.
        if (owned != nullptr)
            l.iTunesNotLoaded (owned.release());
    });
}

void ITunesManager::handEachListenerAPanel (const std::function<juce::Component*()>& makePanel)
{
    // Each listener owns what it receives, so makePanel runs once per listener; without listeners
    // no panel is created.
    listeners.callLastToFirst ([&] (ITunesManagerListener& l) { l.iTunesNotLoaded (makePanel()); });
}

void ITunesManager::actionListenerCallback (const juce::String& message)
{
    // Other messages, such as those announcing a playlist, pass through here without effect.
    if (message == "abortedImport")
        handEachListenerAPanel ([] { return new ITunesLoadingComponent(); });
    else if (message == "iTunesXmlMissing")
        handEachListenerAPanel ([] { return new ITunesMissingComponent(); });
}
} // namespace orva
