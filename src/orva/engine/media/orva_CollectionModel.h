#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "orva/engine/media/orva_OrvaTableModel.h"

namespace orva
{
class MediaReference;

/** The collection's table model: it keeps one MediaReference per collection medium,
    in the order the collection announced them (until a sort reorders them), and the
    playlists share those reference objects.

    It fills itself only from `mediaAdded`, so it must exist before the collection is
    filled. The collection's notifications arrive on whichever thread changed it (an
    import worker too) while the message thread paints, sorts and searches. The
    container and its id registry are changed synchronously under the model's lock (a
    playlist import looks a medium up right after inserting it), every walk of the
    container holds that lock, and the references taken out are deleted on the message
    thread only, so a row the message thread is painting is never freed under it.
    Created on first use; deleted with the framework's other objects at shutdown
    (its font and asynchronous updater must not outlive the framework), after which
    `getInstance()` answers null.
*/
class CollectionModel : public juce::DeletedAtShutdown,
                        public OrvaTableModel
{
public:
    static CollectionModel* getInstance();

    /** The first reference with that media id, or null. Constant time. */
    MediaReference* getMediaReference (int id) const override;

    int getNumElements() const override;
    MediaReference* unfilteredElement (int index) const override;
    juce::String getFriendlyName() const override { return name; }
    std::vector<MediaReference*>& getContainer() override { return container; }
    void clear() override;

    void displayPopupMenu (const juce::SparseSet<int>& rows) override;

    /** Removes the media from the collection and deselects every row; the rows go when
        the collection answers `mediasDeleted`. */
    void removeMedias (Vector<int> ids) override;
    using OrvaTableModel::removeMedias;

    //==============================================================================
    void mediaAdded (MediaProperties* properties) override;
    void mediaDeleted (int id) override;
    void mediasDeleted (Vector<int> ids) override;
    void sessionClosed() override;

protected:
    void handleAsyncUpdate() override;

private:
    CollectionModel();
    ~CollectionModel() override;

    // Deletes now on the message thread; otherwise keeps them for the next refresh.
    void release (std::vector<std::unique_ptr<MediaReference>> references);

    std::vector<MediaReference*> container; // owned
    std::unordered_map<int, MediaReference*> referencesById;
    std::vector<std::unique_ptr<MediaReference>> released; // under the lock
    const juce::String name { "Collection" };

    JUCE_DECLARE_NON_COPYABLE (CollectionModel)
};
} // namespace orva
