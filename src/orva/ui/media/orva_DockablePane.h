#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_Dock.h"

namespace orva
{
class Pane;
class PaneListener;

/** Holds a pane while it is not shown in the main pane (minimised, or docked in the
    rack's dock), and lets a docked pane be dragged by its header. Named "Dockable" and
    the pane's name, so a dock swaps it with another such wrapper. Owns the pane; the
    pane must be its child again before it goes. */
class DockablePane : public juce::Component, public Dockable
{
public:
    /** Drags start only from a press this close to the top (the pane's header). */
    static constexpr int dragZoneHeight = 29;

    explicit DockablePane (Pane* pane);
    ~DockablePane() override;

    Pane* getPane() const noexcept { return pane; }
    /** Makes the pane a visible child again, taken from any other parent. */
    void reclaimPane();

    void addPaneListener (PaneListener* listener) const;
    void removePaneListener (PaneListener* listener) const;
    juce::Component* getContentComponent() const;
    int getCommandId() const;

    juce::String getDragDescription() override { return getName(); }
    juce::Component* getDragComponent() override { return this; }
    juce::Image getDragImage() override { return {}; }

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    Pane* const pane;
    juce::MouseCursor savedCursor;

    JUCE_DECLARE_NON_COPYABLE (DockablePane)
};
} // namespace orva
