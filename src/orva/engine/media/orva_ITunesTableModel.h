#pragma once

#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/engine/media/orva_MediaTableModel.h"

namespace orva
{
/** The kind of media table model whose rows are iTunes tracks: read-only rows in the
    iTunes colours, an iTunes mark in the state column, read-only stars, dragged rows
    described as "iTunesMedia://" locators.

    The iTunes library tells its listeners with the message thread held, so emptying
    the rows on `iTunesMediaLibraryCleared` and refreshing the table on
    `iTunesMediaLibraryChanged` never happen while the message thread paints. */
class ITunesTableModel : public MediaTableModel,
                         public ITunesMediaLibraryListener
{
public:
    ITunesTableModel();
    ~ITunesTableModel() override;

    //==============================================================================
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    void displayPopupMenu (const juce::SparseSet<int>& rows) override;

    /** iTunes rows are read-only: nothing to relocate or delete. */
    void manageMissingMedia (int) override {}
    MediaLibrary* getMediaLibrary() const override;
    juce::Colour getTextColour (bool selected, int state, const MediaReference* media) const override;
    juce::Colour getColumnLineColour (bool selected) const override;

    //==============================================================================
    void mediaAdded (MediaProperties*) override {}
    void iTunesMediaLibraryChanged() override;
    void iTunesMediaLibraryCleared() override;

private:
    juce::Component* makeComponentForCell (int row, int columnId, bool selected, juce::Component* existing);

    JUCE_DECLARE_NON_COPYABLE (ITunesTableModel)
};
} // namespace orva
