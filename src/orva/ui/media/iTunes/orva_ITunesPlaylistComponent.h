#pragma once

#include <memory>

#include "orva/engine/media/orva_ITunesPlaylistModel.h"
#include "orva/ui/media/iTunes/orva_ITunesTableComponent.h"

namespace orva
{
namespace detail
{
    /** Holds the model ahead of the table in the bases: the table list box still reads
        its model while it is taken down, so the model must go last. */
    struct ITunesPlaylistModelHolder
    {
        explicit ITunesPlaylistModelHolder (ITunesPlaylistModel* m) : heldModel (m) {}
        std::unique_ptr<ITunesPlaylistModel> heldModel;
    };
} // namespace detail

/** The table of one iTunes list, owning its model. */
class ITunesPlaylistComponent : private detail::ITunesPlaylistModelHolder,
                                public ITunesTableComponent
{
public:
    /** Owns the model. */
    explicit ITunesPlaylistComponent (ITunesPlaylistModel* model);
    ~ITunesPlaylistComponent() override;

    virtual ITunesPlaylistModel* getTableModel() const noexcept { return heldModel.get(); }

private:
    JUCE_DECLARE_NON_COPYABLE (ITunesPlaylistComponent)
};
} // namespace orva
