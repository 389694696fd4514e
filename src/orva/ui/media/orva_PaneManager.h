#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/utility/orva_Localisation.h"

namespace orva
{
class DockerButton;
class Pane;

/** One pane's button in the pane toolbar: a press shows the pane in the main pane; the
    docker strip at its right docks the pane. The Active pane's button is darkened; a
    disabled (lone) button draws its icon desaturated. */
class PaneButton : public juce::ToolbarItemComponent, public juce::Button::Listener, public Localised
{
public:
    static constexpr int dockerWidth = 8;

    PaneButton (int itemId, Pane* pane);
    ~PaneButton() override;

    Pane* getPane() const noexcept { return pane; }
    DockerButton* getDocker() const noexcept { return docker.get(); }

    bool getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferred, int& minimum, int& maximum) override;
    void paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown) override;
    void contentAreaChanged (const juce::Rectangle<int>&) override {}
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void buttonClicked (juce::Button* button) override;
    void localisationChanged() override;

private:
    Pane* const pane;
    std::unique_ptr<DockerButton> docker;

    JUCE_DECLARE_NON_COPYABLE (PaneButton)
};

/** Makes the pane buttons: item id i is pane number i, the pane at list entry i - 1. */
class PaneButtonFactory : public juce::ToolbarItemFactory
{
public:
    static constexpr int numPaneButtons = 5;

    void setPanes (const juce::Array<Pane*>& newPanes) { panes = newPanes; }
    void getAllToolbarItemIds (juce::Array<int>& ids) override;
    void getDefaultItemSet (juce::Array<int>& ids) override;
    juce::ToolbarItemComponent* createItem (int itemId) override;

private:
    juce::Array<Pane*> panes;
};

/** The vertical pane toolbar: one button per pane that is not docked, in pane-number
    order; a lone button is disabled. */
class PaneManager : public juce::Toolbar
{
public:
    PaneManager();
    ~PaneManager() override;

    void setPanesForButtons (juce::Array<Pane*>& panes);
    /** Adds the pane's button at its ordered place (when absent); enables a lone button first. */
    void showItem (int paneNumber);
    /** Removes the pane's button (when present); a lone button left is disabled. */
    void removeItem (int paneNumber);
    int getItemIndex (int paneNumber) const;
    /** The number of buttons with a smaller id. */
    int getItemInsertIndex (int paneNumber) const;

private:
    PaneButtonFactory factory;

    JUCE_DECLARE_NON_COPYABLE (PaneManager)
};

/** The first item of the rack's dock: the pane toolbar (75 pixels) and, right of it,
    the one Active pane. */
class MainPane : public juce::Component
{
public:
    static constexpr int toolbarWidth = 75;
    static constexpr int paneX = 80;

    explicit MainPane (juce::Array<Pane*> panes);
    ~MainPane() override;

    /** Shows the pane of that list index (-1: none), taken from its previous parent. */
    void setActivePane (int index);
    Pane* getActivePane() const;
    int getActivePaneIndex() const noexcept { return shownIndex; }

    void showPaneButton (int paneNumber) { toolbar->showItem (paneNumber); }
    void hidePaneButton (int paneNumber) { toolbar->removeItem (paneNumber); }
    PaneManager& getToolbar() const noexcept { return *toolbar; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<PaneManager> toolbar;
    juce::Array<Pane*> panes;
    int shownIndex = -1;

    JUCE_DECLARE_NON_COPYABLE (MainPane)
};
} // namespace orva
