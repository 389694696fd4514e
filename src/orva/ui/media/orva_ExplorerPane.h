#pragma once

#include "orva/ui/media/orva_MediaOpenOverloadGuard.h"
#include "orva/ui/media/orva_SimplePane.h"

namespace orva
{
class ExplorerComponent;

/** The "Explorer" pane: the file tree of ExplorerComponent, browsed by the rack's
    commands. The moves and the folder toggles are arrow and Return presses handed to
    the tree itself (not to the window, which would give them to whatever holds the
    keyboard focus); a move leaves the focus where it was, the other operations leave
    it on the tree. The select commands load the selected file onto a deck under the
    shared load guard, or open or close the selected folder. */
class ExplorerPane : public SimpleBrowsablePane, public MediaOpenOverloadGuard
{
public:
    static constexpr int explorerCommandId = 0x20053;

    ExplorerPane();
    ~ExplorerPane() override;

    ExplorerComponent* getExplorerComponent() const noexcept { return explorer; }

    void next (int step) override { move (juce::KeyPress::downKey, step); }
    void previous (int step) override { move (juce::KeyPress::upKey, step); }
    void back() override;
    void forth() override;
    void select() override;
    void selectA() override { load (deckA); }
    void selectB() override { load (deckB); }
    void selectFocus() override { load (focusedDeck); }
    juce::String getBrowsableName() const override { return "Explorer"; }

private:
    void move (int keyCode, int presses);
    void load (Target target);
    void focusTree();
    void press (int keyCode, int times = 1);
    /** The tree's selected entry, the tree focused first; none when nothing is selected. */
    juce::File focusedSelection();
    void keepFocusOnTree();

    ExplorerComponent* const explorer;

    JUCE_DECLARE_NON_COPYABLE (ExplorerPane)
};
} // namespace orva
