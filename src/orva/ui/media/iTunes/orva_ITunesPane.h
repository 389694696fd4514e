#pragma once

#include <memory>

#include "orva/ui/media/iTunes/orva_OrvaTreeViewContainer.h"
#include "orva/ui/media/orva_MediaOpenOverloadGuard.h"
#include "orva/ui/media/orva_SimplePane.h"

namespace orva
{
class ITunesComponent;
class ITunesLookAndFeel;
class ITunesPlaylistComponent;
class SearchFilter;

/** The "iTunes" pane: the iTunes tree beside the selected list's table, with that list's
    own search in the header, or the panel the iTunes manager handed over. Browsing moves
    through the shown table's rows (clearing past either end) and through the tree's rows
    (wrapping); the select commands load the selected track's file onto a deck under the
    shared load guard. Message thread only. */
class ITunesPane : public SimpleBrowsablePane,
                   public OrvaTreeViewContainerListener,
                   public MediaOpenOverloadGuard
{
public:
    /** Owns the content. */
    explicit ITunesPane (ITunesComponent* content);
    ~ITunesPane() override;

    ITunesComponent* getITunesComponent() const noexcept { return iTunes; }
    ITunesLookAndFeel& getITunesLookAndFeel() const noexcept { return *lookAndFeel; }

    int getCommandId() const override { return 0; }
    juce::Component* getSpecialComponent() const override;
    void localisationChanged() override;

    void next (int step) override;
    void previous (int step) override;
    void select() override {}
    void selectA() override { load (deckA); }
    void selectB() override { load (deckB); }
    void selectFocus() override { load (focusedDeck); }
    void back() override { selectTreeRow (-1); }
    void forth() override { selectTreeRow (1); }
    juce::String getBrowsableName() const override { return "ITunes"; }

    void activeComponentChanged (juce::Component* component) override;
    void contentChanged (const juce::String& text) override;

private:
    ITunesPlaylistComponent* shownTable() const;
    void selectTableRow (int row);
    void selectTreeRow (int direction);
    void load (Target target);
    void setEmptyText();
    void layOutAgain();

    ITunesComponent* const iTunes;
    SearchFilter* searchFilter;
    std::unique_ptr<ITunesLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (ITunesPane)
};
} // namespace orva
