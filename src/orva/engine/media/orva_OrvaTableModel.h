#pragma once

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibraryListener.h"
#include "orva/engine/media/orva_MediaTableModel.h"

namespace orva
{
/** The kind of media table model whose rows are collection media: it listens to the
    collection, turns drops into imports, puts the state display, the editable rating
    stars and the in-place tag editor into cells, describes dragged rows by their
    locators and handles a double-click on a medium whose file is missing. */
class OrvaTableModel : public MediaTableModel,
                       public OrvaMediaLibraryListener
{
public:
    OrvaTableModel();
    ~OrvaTableModel() override;

    //==============================================================================
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    void manageMissingMedia (int row) override;
    MediaLibrary* getMediaLibrary() const override;
    juce::Colour getTextColour (bool selected, int state, const MediaReference* media) const override;

    //==============================================================================
    virtual void addMedia (MediaReference, int) {}
    virtual void addMedias (Vector<MediaReference>, int) {}
    virtual void removeMedias (Vector<int> ids) = 0;
    virtual void removeMedias (const juce::SparseSet<int>& rows) { removeMedias (getMediaReferences (rows)); }
    virtual void removeMedia (int id);

    /** The first container reference with that media id, or null. */
    virtual MediaReference* getMediaReference (int id) const;

    void mediaAdded (MediaProperties*) override {}
    void mediaLibraryChanged() override { updateContent (true); }

    //==============================================================================
    /** A drop on the table: "iTunesMedia://" locators are imported from the iTunes
        library, anything else goes to the file import. The position is not used. */
    void insertItem (const juce::String& text, int position);

    virtual void importFiles (const juce::StringArray& files);
    virtual void importITunesMedia (const juce::String& locator);
    virtual void importITunesMedias (const juce::StringArray& locators);

private:
    juce::Component* makeComponentForCell (int row, int columnId, bool selected, juce::Component* existing);
    void deleteCellComponent (juce::Component* component);

    JUCE_DECLARE_NON_COPYABLE (OrvaTableModel)
};
} // namespace orva
