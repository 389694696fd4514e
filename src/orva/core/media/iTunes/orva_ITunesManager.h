#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/core/media/orva_MediaListenerSet.h"
#include "orva/utility/orva_Vector.h"

namespace orva
{
class OrvaThreadWithProgressWindow;

/** One imported iTunes playlist, handed from the import to the browser, which takes it
    (and then owns it) once per "playlist" message. */
struct ITunesPlaylist
{
    bool isLibrary = true; // the file's first playlist: the whole library
    juce::String name { "iTunes" };
    Vector<int> trackIds;  // iTunes "Track ID"s in playlist order, duplicates kept
};

class ITunesManagerListener
{
public:
    virtual ~ITunesManagerListener() = default;

    /** The library is not shown: the listener gets a panel to show instead and owns it. */
    virtual void iTunesNotLoaded (juce::Component* panel) = 0;
};

/** Finds the iTunes library file, runs its import behind the modal progress window,
    adapts iTunes keys to the program's names and hands the imported playlists over.

    The import posts on this broadcaster (delivered on the message thread):
    "iTunesXmlMissing", "abortedImport" and "playlist" followed by the playlist's index.
    The manager answers the first two itself with a panel for its listeners. Created on
    first use; deleted at shutdown with the records nobody took.
*/
class ITunesManager : public juce::DeletedAtShutdown,
                      public juce::ActionBroadcaster,
                      public juce::ActionListener
{
public:
    static ITunesManager* getInstance();

    ~ITunesManager() override;

    /** The user's music folder, "iTunes" (a link resolved), "iTunes Music Library.xml". */
    static juce::File getITunesLibrary();

    /** Imports the library behind the progress window and returns when it is over;
        nothing while an import runs. Without a library file it posts "iTunesXmlMissing"
        and shows nothing. Message thread. */
    void loadITunes();

    /** Loads when setting 6 "autoloadITunes" is on (or there are no settings), else
        hands the "Load iTunes" panel to the listeners. */
    void tryToLoadITunes();

    bool isImporting() const noexcept { return runningImport.load() != nullptr; }

    /** "Bit Rate" to "Bitrate", "Kind" to "File Type" (present afterwards, empty when
        absent), "Rating" from iTunes' 0 to 100 to 0 to 255 (x 2.55, nearest, ties to
        even; 0 when absent or not a number). */
    static void adaptKeys (juce::StringPairArray& values);

    //==============================================================================
    /** Queues a record at the back (the import thread); the manager owns it until taken. */
    void setFrontPlaylistToAdd (ITunesPlaylist* playlist);

    /** Takes the record at the front, or null when none is queued (message thread). */
    ITunesPlaylist* getFrontPlaylistToAdd();

    int getNumQueuedPlaylists() const;

    //==============================================================================
    void addListener (ITunesManagerListener* listener) { listeners.add (listener); }
    void removeListener (ITunesManagerListener* listener) { listeners.remove (listener); }

    /** The panel goes to the first listener called (last of the set); with no listener
        it is deleted. One owner, however many listeners. */
    void sendListenerITunesNotLoaded (juce::Component* panel);

    void actionListenerCallback (const juce::String& message) override;

private:
    ITunesManager();

    // Every listener gets a panel of its own.
    void handEachListenerAPanel (const std::function<juce::Component*()>& makePanel);

    std::deque<std::unique_ptr<ITunesPlaylist>> queue;
    MediaListenerSet<ITunesManagerListener> listeners;
    juce::CriticalSection queueLock;
    std::atomic<OrvaThreadWithProgressWindow*> runningImport { nullptr };

    JUCE_DECLARE_NON_COPYABLE (ITunesManager)
};
} // namespace orva
