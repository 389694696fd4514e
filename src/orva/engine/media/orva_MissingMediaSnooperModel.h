#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibraryListener.h"

namespace orva
{
/** The missing-media manager's table model: made, it scans the collection for media
    whose file is missing and lists them; afterwards the list only shrinks, as media
    are deleted from the collection or relocated. Message thread only. */
class MissingMediaSnooperModel : public juce::TableListBoxModel,
                                 public OrvaMediaLibraryListener
{
public:
    MissingMediaSnooperModel();
    ~MissingMediaSnooperModel() override;

    /** Lists every collection medium whose file is missing, then tells the collection's
        listeners `mediaLibraryChanged` and `mediaPlaylistChanged`; answers how many it
        listed. */
    int snoopMissingMedias();

    int getNumRows() override { return getNumMissingMedias(); }
    int getNumMissingMedias() const noexcept { return (int) missingMedias.size(); }
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;

    /** "Name", "Artist", "Location" for columns 1 to 3, else empty. */
    static juce::String getPropertyName (int columnId);
    juce::String getElementValue (int row, int columnId) const;

    /** A copy of the listed reference, or an empty one (id 0) beyond the end. */
    MediaReference getSelectedMissingMedias (int row) const;

    /** Drops the first listed reference with that id. */
    void removeMediaFromManager (int id);

    void mediaDeleted (int id) override { removeMediaFromManager (id); }
    void mediasDeleted (Vector<int> ids) override;
    bool canMediaBeDeleted (const MediaReference&) override { return true; }

private:
    std::vector<MediaReference> missingMedias;
    juce::Font font { 13.0f, juce::Font::plain };

    JUCE_DECLARE_NON_COPYABLE (MissingMediaSnooperModel)
};
} // namespace orva
