/*
 * Wraps a pane for docking, forwarding listener, command and content calls to it. The pane may be
 * lent to another parent, so layout checks who holds it. The mouse handlers drive the drag and
 * swap the cursor meanwhile.
 */
#include "orva/ui/media/orva_DockablePane.h"

#include "orva/ui/media/orva_Pane.h"

namespace orva
{
DockablePane::DockablePane (Pane* wrapped) : pane (wrapped)
{
    jassert (pane != nullptr);
    setName (juce::String (Dock::dockablePrefix) + pane->getName());
    addAndMakeVisible (*pane);
}

DockablePane::~DockablePane()
{
    jassert (pane->getParentComponent() == this);
    delete pane;
}

void DockablePane::reclaimPane()
{
    if (pane->getParentComponent() != this)
    {
        // Adding it here removes it from its former parent, whose layout it still has until
        // resized runs.
        addAndMakeVisible (*pane);
        resized();
    }
    pane->setVisible (true);
}

void DockablePane::addPaneListener (PaneListener* listener) const
{
    pane->addPaneListener (listener);
}

void DockablePane::removePaneListener (PaneListener* listener) const
{
    pane->removePaneListener (listener);
}

juce::Component* DockablePane::getContentComponent() const
{
    return pane->getContentComponent();
}

int DockablePane::getCommandId() const
{
    return pane->getCommandId();
}

void DockablePane::resized()
{
    if (pane->getParentComponent() == this)
        pane->setBounds (getLocalBounds());
}

void DockablePane::mouseDown (const juce::MouseEvent& e)
{
    startDocking (e);
    savedCursor = getMouseCursor();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void DockablePane::mouseDrag (const juce::MouseEvent& e)
{
    // The height of the press counts, not the pointer's: pressed at 29 the drag goes on anywhere,
    // pressed at 30 it never starts.
    if (isEnabled() && e.getMouseDownY() <= dragZoneHeight)
        continueDocking (e);
}

void DockablePane::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (savedCursor);
}
} // namespace orva
