#include "orva/engine/player/orva_PreviewPlayer.h"

#include "orva/core/audio/audioProcessors/orva_TrackPreviewerAudioProcessor.h"

#include <cmath>
#include <limits>

namespace orva
{
PreviewPlayer::PreviewPlayer (TrackPreviewerAudioProcessor& previewerToUse) : previewer (previewerToUse)
{
    previewer.addChangeListener (this);

    if (auto* focus = FocusedMedia::getInstance())
        focus->addListener (this);
}

PreviewPlayer::~PreviewPlayer()
{
    if (auto* focus = FocusedMedia::getInstance())
        focus->removeListener (this);

    previewer.removeChangeListener (this);
}

void PreviewPlayer::play()
{
    on = true;

    if (focusedMedium == previewedMedium)
    {
        // The previewer keeps its start position equal to where it plays, so this resumes.
        previewer.play();
        return;
    }

    previewedMedium = focusedMedium;

    if (previewedMedium.getID() == 0)
        return;

    if (! openPreviewedMedium())
        return;

    previewer.setStartPosition (relativePosition);
    previewer.play();
}

bool PreviewPlayer::openPreviewedMedium()
{
    // The previewer remembers a path only once it opened, so a file that appears later
    // is tried again; on a failure the old track must not stay behind for the next play.
    if (previewer.setFile (previewedMedium.getLocation()))
        return true;

    previewer.unloadFile();
    return false;
}

void PreviewPlayer::switchOff()
{
    on = false;
    previewer.stop();
}

void PreviewPlayer::focusedMediaChanged (juce::Array<MediaReference*> references)
{
    auto* first = references.getFirst();

    if (first == nullptr)
    {
        focusingNothing();
        return;
    }

    if (previewedMedium.getID() != 0 && first->getID() == previewedMedium.getID())
        return;

    previewer.stop();

    if (! first->exists())
        return;

    focusedMedium = *first;

    if (on)
        play();
}

void PreviewPlayer::focusingNothing()
{
    previewer.stop();
}

void PreviewPlayer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &previewer)
        return;

    setAutoRefresh (previewer.isPlaying() ? autoRefreshIntervalMs : 0);
    refresh();
}

void PreviewPlayer::refreshNow (double)
{
    const double position = previewer.getPosition();
    const bool playing = previewer.isPlaying();

    if (std::abs (position - relativePosition) <= std::numeric_limits<double>::epsilon())
        return;

    relativePosition = position;

    if (previewer.getMutingAudioProcessor().isMuted())
        return;

    for (auto* listener : listeners)
        listener->updateRelativePosition (position, on, playing);
}
} // namespace orva
