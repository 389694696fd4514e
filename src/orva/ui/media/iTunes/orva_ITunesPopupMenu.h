#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class MediaReference;

/** The context menu of an iTunes table's selected rows: made on the stack by the model,
    it builds, shows and carries out the menu within its constructor. Its items come
    with the media browser; until then there is nothing to show. */
class ITunesPopupMenu
{
public:
    explicit ITunesPopupMenu (juce::Array<MediaReference*> medias);

    const juce::Array<MediaReference*>& getMedias() const noexcept { return medias; }

private:
    const juce::Array<MediaReference*> medias;

    JUCE_DECLARE_NON_COPYABLE (ITunesPopupMenu)
};
} // namespace orva
