#pragma once

#include <functional>

#include <juce_events/juce_events.h>

#include "orva/core/media/orva_MediaListenerSet.h"
#include "orva/core/media/orva_OrvaMediaLibraryListener.h"

namespace orva
{
class MediaReference;

/** Told, once a selection has been quiet for 250 ms, what the user is looking at. */
class FocusedMediaListener
{
public:
    virtual ~FocusedMediaListener() = default;
    virtual void focusedMediaChanged (juce::Array<MediaReference*> references) = 0;
    virtual void focusingNothing() = 0;
};

/** The broadcaster of the browser's current selection.

    Every report restarts a 250 ms countdown and replaces what was pending, so a burst
    of reports (arrow keys running down a list) gives one delivery: the last one. The
    references are borrowed from the reporting model, which keeps them alive until it
    reports again or the collection deletes them (a context menu, the missing-media
    manager, a closed session): pending references of deleted media are dropped then,
    by the ids they had when reported, and a selection left empty reports nothing
    focused. Message thread only.

    The countdown is measured against the time of the last report by a short poll: a
    framework timer restarted with the same interval can fire up to 100 ms early.
*/
class FocusedMedia : public juce::DeletedAtShutdown,
                     private juce::Timer,
                     private OrvaMediaLibraryListener
{
public:
    static constexpr int quietTimeMs = 250;
    static constexpr int pollIntervalMs = 10;

    /** Created on first use; null once it was deleted at shutdown. */
    static FocusedMedia* getInstance();

    ~FocusedMedia() override;

    void addListener (FocusedMediaListener* listener) { listeners.add (listener); }
    void removeListener (FocusedMediaListener* listener) { listeners.remove (listener); }

    void sendListenerFocusedMediaChanged (const juce::Array<MediaReference*>& references);
    void sendListenerNoMediaFocused();

private:
    FocusedMedia();

    void timerCallback() override;
    void mediaDeleted (int id) override;
    void mediasDeleted (Vector<int> ids) override;
    void sessionClosed() override;
    void dropPending (const std::function<bool (int)>& deleted);
    void restartCountdown();

    MediaListenerSet<FocusedMediaListener> listeners;
    juce::Array<MediaReference*> pendingSelection;
    juce::Array<int> pendingIds; // read when reported, while the references were alive
    bool nothingFocused = false;
    double lastReportTime = 0.0;

    JUCE_DECLARE_NON_COPYABLE (FocusedMedia)
};
} // namespace orva
