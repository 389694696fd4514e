#pragma once

#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_FocusedMedia.h"
#include "orva/ui/utility/orva_Refreshable.h"

#include <juce_events/juce_events.h>

namespace orva
{
class TrackPreviewerAudioProcessor;

/** Told where the preview stands, as a fraction of the track's length. */
class PreviewPlayerListener
{
public:
    virtual ~PreviewPlayerListener() = default;
    virtual void updateRelativePosition (double relativePosition, bool on, bool playing) = 0;
};

/** Pre-listens, on the cue output only, to the track focused in the browser.

    While it is on, focusing another track opens that track in the track previewer and
    plays it from the relative position the previous one had reached, so the user can
    scan a list of tracks at one point of their length. The previewer keeps its file when
    the preview is switched off or nothing is focused, so switching on again resumes
    where it stood. A file that cannot be opened leaves the previewer without a source:
    the preview stays silent rather than going on with the track the user has left.

    Message thread only; the previewer reads its play flag and transport on the audio
    thread, under the transport's own lock.
*/
class PreviewPlayer : public juce::ChangeListener,
                      public FocusedMediaListener,
                      public Refreshable
{
public:
    static constexpr int autoRefreshIntervalMs = 50;

    /** Listens to the previewer and to the focused-media broadcaster until it goes. */
    explicit PreviewPlayer (TrackPreviewerAudioProcessor& previewer);
    ~PreviewPlayer() override;

    /** The previewer re-broadcasts its transport's starts and stops: positions are
        polled every 50 ms while it plays. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** Reports a moved position, unless the seek slider is being dragged (mute gain 0). */
    void refreshNow (double frameTime) override;

    void focusedMediaChanged (juce::Array<MediaReference*> references) override;
    void focusingNothing() override;

    /** Switches the preview on and plays the focused medium. */
    void play();
    /** Switches the preview off; the track stays open where it stood. */
    void switchOff();
    bool isOn() const noexcept { return on; }

    void addListener (PreviewPlayerListener* listener) { listeners.add (listener); }
    void removeListener (PreviewPlayerListener* listener) { listeners.removeValue (listener); }

    const MediaReference& getPreviewedMedium() const noexcept { return previewedMedium; }
    const MediaReference& getFocusedMedium() const noexcept { return focusedMedium; }
    double getRelativePosition() const noexcept { return relativePosition; }
    /** The previewer it drives: the preview strip sets its gain, mute and position. */
    TrackPreviewerAudioProcessor& getPreviewer() const noexcept { return previewer; }

private:
    /** Opens the previewed medium's file; false leaves the previewer without a source. */
    bool openPreviewedMedium();

    TrackPreviewerAudioProcessor& previewer;
    MediaReference previewedMedium;
    MediaReference focusedMedium;
    juce::SortedSet<PreviewPlayerListener*> listeners;
    double relativePosition = 0.0;
    bool on = false;

    JUCE_DECLARE_NON_COPYABLE (PreviewPlayer)
};
} // namespace orva
