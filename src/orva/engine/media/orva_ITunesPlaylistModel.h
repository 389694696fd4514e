#pragma once

#include "orva/engine/media/orva_ITunesTableModel.h"

namespace orva
{
/** The table model of one iTunes playlist (the master playlist is the whole library):
    one iTunes reference per id of the playlist that the iTunes library holds, in
    playlist order; unknown ids are left out. */
class ITunesPlaylistModel : public ITunesTableModel
{
public:
    ITunesPlaylistModel (const juce::String& name, const Vector<int>& trackIds);
    ~ITunesPlaylistModel() override;

    MediaReference* unfilteredElement (int index) const override;
    int getNumElements() const override;
    juce::String getFriendlyName() const override { return name; }
    std::vector<MediaReference*>& getContainer() override { return container; }
    void clear() override;

private:
    std::vector<MediaReference*> container; // owned, under the lock
    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE (ITunesPlaylistModel)
};
} // namespace orva
