/*
 * Hands one model pointer to both bases: the holder takes ownership, then the table displays it.
 */
#include "orva/ui/media/iTunes/orva_ITunesPlaylistComponent.h"

namespace orva
{
ITunesPlaylistComponent::ITunesPlaylistComponent (ITunesPlaylistModel* model)
    : detail::ITunesPlaylistModelHolder (model), ITunesTableComponent ("iTunesTableComponent", model)
{
}

ITunesPlaylistComponent::~ITunesPlaylistComponent() = default;
} // namespace orva
