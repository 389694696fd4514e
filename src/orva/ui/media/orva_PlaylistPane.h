#pragma once

#include <memory>

#include "crashdump/orva_DebuggingDestructor.h"
#include "orva/ui/media/orva_MediaOpenOverloadGuard.h"
#include "orva/ui/media/orva_PlaylistComponent.h"
#include "orva/ui/media/orva_SimplePane.h"

namespace orva
{
class MediaPlaylistAdapter;

inline const wchar_t* playlistPaneClassName() { return L"PlaylistPane"; }

/** The rack's "Playlist" pane: the playlist view over the collection's playlists, with
    the playlist's name and media count in the label. Browsing moves the selection
    (without wrapping: past either end it clears) and steps through the playlists; the
    select commands load the selected row's file onto a deck under the shared load
    guard. Message thread only. */
class PlaylistPane : public SimpleBrowsablePane,
                     public PlaylistListener,
                     public MediaOpenOverloadGuard,
                     private DebuggingDestructor<&playlistPaneClassName>
{
public:
    /** Owns the adapter; makes the view over it and attaches it as the adapter's view. */
    explicit PlaylistPane (MediaPlaylistAdapter* adapter);
    ~PlaylistPane() override;

    PlaylistComponent* getPlaylistComponent() const noexcept { return playlistComponent; }
    MediaPlaylistAdapter* getPlaylistAdapter() const noexcept { return playlistAdapter.get(); }

    int getCommandId() const override { return 0; }
    void playlistInfosChanged (const juce::String& text) override;

    void next (int step) override;
    void previous (int step) override;
    void selectA() override { load (deckA); }
    void selectB() override { load (deckB); }
    void selectFocus() override { load (focusedDeck); }
    void select() override {}
    void back() override;
    void forth() override;
    juce::String getBrowsableName() const override { return "Playlist"; }

private:
    void load (Target target);

    PlaylistComponent* playlistComponent;
    std::unique_ptr<MediaPlaylistAdapter> playlistAdapter;

    JUCE_DECLARE_NON_COPYABLE (PlaylistPane)
};
} // namespace orva
