/*
 * Works out where Tab goes inside one editor. The constructor takes a snapshot of the reachable
 * components, and the other methods look up the current one in it and step by one. The snapshot is
 * not renewed, so moveFocus builds a new traverser for each move and sees fields that were
 * enabled, hidden or moved since.
 */
#include "orva/ui/media/orva_TagEditorComponentFocusTraverser.h"

#include <algorithm>
#include <limits>

namespace orva
{
TagEditorComponentFocusTraverser::TagEditorComponentFocusTraverser (juce::Component* served) : editor (served)
{
    findAllFocusableComponents (editor, list);
}

// Appends to found without clearing it, depth first: a child comes before its own descendants, and
// sorting is done among siblings only.
void TagEditorComponentFocusTraverser::findAllFocusableComponents (juce::Component* parent, juce::Array<juce::Component*>& found)
{
    std::vector<juce::Component*> children;

    for (auto* child : parent->getChildren())
        if (child->isVisible() && child->isEnabled())
            children.push_back (child);

    const auto order = [] (const juce::Component* c) {
        const auto explicitOrder = c->getExplicitFocusOrder();
        // Components without an explicit order share one large value, so an explicit 3 comes
        // before them and they are sorted by position.
        return explicitOrder > 0 ? explicitOrder : std::numeric_limits<int>::max() / 2;
    };

    std::stable_sort (children.begin(), children.end(), [&order] (const juce::Component* a, const juce::Component* b) {
        // Fields of one row must have exactly the same y; one pixel of difference would outweigh
        // x. Full ties keep the child order.
        return std::make_tuple (order (a), a->getY(), a->getX()) < std::make_tuple (order (b), b->getY(), b->getX());
    });

    for (auto* child : children)
    {
        // An editable box hands the focus to its text, which is part of the box: the box
        // is the stop.
        const bool box = dynamic_cast<juce::ComboBox*> (child) != nullptr;

        if (box || child->getWantsKeyboardFocus())
            found.add (child);

        if (! box && ! child->isFocusContainer())
            findAllFocusableComponents (child, found);
    }
}

// Climbs through the parents because the focus may sit in an inner part, such as the text inside a
// choice box.
int TagEditorComponentFocusTraverser::indexOf (juce::Component* current) const
{
    for (auto* c = current; c != nullptr && c != editor; c = c->getParentComponent())
        if (const auto index = list.indexOf (c); index >= 0)
            return index;

    return -1;
}

juce::Component* TagEditorComponentFocusTraverser::getNextComponent (juce::Component* current)
{
    const auto index = indexOf (current);

    if (index < 0)
        return list.isEmpty() ? nullptr : list.getFirst();

    // The end of the list gives null, and following does the wrapping.
    return index + 1 < list.size() ? list[index + 1] : nullptr;
}

juce::Component* TagEditorComponentFocusTraverser::getPreviousComponent (juce::Component* current)
{
    if (list.isEmpty())
        return nullptr;

    const auto index = indexOf (current);
    // Wraps by itself: both the first entry (0) and an unknown component (-1) lead to the last.
    return index <= 0 ? list.getLast() : list[index - 1];
}

std::vector<juce::Component*> TagEditorComponentFocusTraverser::getAllComponents (juce::Component*)
{
    return { list.begin(), list.end() };
}

juce::Component* TagEditorComponentFocusTraverser::moveFocus (juce::Component* served, juce::Component* current, bool forward)
{
    TagEditorComponentFocusTraverser traverser (served);
    auto* target = traverser.following (current, forward);

    // A component that is not on screen cannot take the focus, so it is only reported.
    if (target == nullptr || ! target->isShowing())
        return target;

    if (auto* box = dynamic_cast<juce::ComboBox*> (target); box != nullptr && box->isTextEditable())
        box->showEditor();
    else
        target->grabKeyboardFocus();

    return target;
}

bool TagEditorComponentFocusTraverser::handleTabKey (juce::Component* served, const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::tabKey)
        return false;

    // With nothing focused, current is null: Tab then goes to the first field and Shift+Tab to the
    // last.
    moveFocus (served, juce::Component::getCurrentlyFocusedComponent(), ! key.getModifiers().isShiftDown());
    return true;
}

juce::Component* TagEditorComponentFocusTraverser::following (juce::Component* current, bool forward)
{
    if (auto* next = forward ? getNextComponent (current) : getPreviousComponent (current))
        return next;

    return list.isEmpty() ? nullptr : list.getFirst();
}
} // namespace orva
