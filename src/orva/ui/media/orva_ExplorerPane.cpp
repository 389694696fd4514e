#include "orva/ui/media/orva_ExplorerPane.h"

#include "OrvaImages.h"
#include "orva/ui/media/orva_ExplorerComponent.h"

namespace orva
{
namespace
{
    // Off screen (a pane behind its button, a test without a display) there is no focus to take.
    void grabFocus (juce::Component& component)
    {
        if (component.isShowing())
            component.grabKeyboardFocus();
    }
} // namespace

ExplorerPane::ExplorerPane()
    : SimpleBrowsablePane (new ExplorerComponent(),
                           juce::ImageCache::getFromMemory (OrvaResources::explorer_png, OrvaResources::explorer_pngSize),
                           explorerCommandId),
      explorer (static_cast<ExplorerComponent*> (getContentComponent()))
{
}

ExplorerPane::~ExplorerPane() = default;

void ExplorerPane::focusTree()
{
    if (auto* tree = explorer->getFileTreeComponent(); tree != nullptr && ! tree->hasKeyboardFocus (true))
        grabFocus (*tree);
}

void ExplorerPane::press (int keyCode, int times)
{
    // Straight to the tree: through the window's peer a press reaches whatever holds the
    // keyboard focus, which is not the tree when its grab failed.
    if (auto* tree = explorer->getFileTreeComponent())
        for (int i = 0; i < times; ++i)
            tree->keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys(), ' '));
}

void ExplorerPane::move (int keyCode, int presses)
{
    auto* tree = explorer->getFileTreeComponent();
    if (tree == nullptr)
        return;

    // The focus goes back where it was, so browsing from a controller does not take the
    // keyboard from the table or field the user is typing in.
    juce::Component::SafePointer<juce::Component> focused;
    if (! tree->hasKeyboardFocus (true))
    {
        focused = juce::Component::getCurrentlyFocusedComponent();
        grabFocus (*tree);
    }
    press (keyCode, presses);
    if (focused != nullptr)
        grabFocus (*focused);
}

void ExplorerPane::back()
{
    focusTree();
    explorer->getFileBrowser()->goUp();
}

void ExplorerPane::forth()
{
    // A selected file becomes the root as well: it lists nothing, and back() returns.
    if (const auto entry = focusedSelection(); entry.exists())
        explorer->getFileBrowser()->setRoot (entry);
}

juce::File ExplorerPane::focusedSelection()
{
    focusTree();
    auto* tree = explorer->getFileTreeComponent();
    return tree != nullptr ? tree->getSelectedFile() : juce::File();
}

void ExplorerPane::keepFocusOnTree()
{
    if (auto* tree = explorer->getFileTreeComponent())
        grabFocus (*tree);
}

void ExplorerPane::select()
{
    const auto entry = focusedSelection();
    if (entry == juce::File())
        return;
    if (entry.isDirectory())
        press (juce::KeyPress::returnKey); // opens a closed folder, closes an open one
    keepFocusOnTree();
}

void ExplorerPane::load (Target target)
{
    const auto entry = focusedSelection();
    if (entry == juce::File())
        return;
    if (entry.isDirectory())
        press (juce::KeyPress::returnKey);
    else
        openGuarded (target, entry.getFullPathName()); // refused silently while the target's timers run
    keepFocusOnTree();
}
} // namespace orva
