/*
 * Walks a component's descendants one call at a time, with a nested browser for the child being
 * descended into. The children's subtrees come before the children themselves: with A holding A1
 * and B holding B1, the order is A1, B1, A, B. The starting component is not returned, and null
 * marks the end.
 */
#include "orva/ui/utility/orva_RecursiveChildComponentBrowser.h"

namespace orva
{
RecursiveChildComponentBrowser::RecursiveChildComponentBrowser (juce::Component* c)
    : component (c),
      childBrowser (std::make_unique<RecursiveChildComponentBrowser>())
{
    numChildren = c != nullptr ? c->getNumChildComponents() : 0;
}

void RecursiveChildComponentBrowser::setUp (juce::Component* newComponent)
{
    component = newComponent;
    numReturned = 0;
    numDescended = 0;
    numChildren = newComponent != nullptr ? newComponent->getNumChildComponents() : 0;
    // An unfinished walk below the former component would otherwise carry on under the new one.
    childBrowser.reset();
}

bool RecursiveChildComponentBrowser::isDone() const
{
    return numDescended >= numChildren && numReturned >= numChildren
        && (childBrowser == nullptr || childBrowser->isDone());
}

juce::Component* RecursiveChildComponentBrowser::nextChildPtr()
{
    // The subtrees first, one child at a time, reusing one browser per level.
    while (true)
    {
        if (childBrowser != nullptr && ! childBrowser->isDone())
            if (auto* next = childBrowser->nextChildPtr())
                return next;

        if (numDescended >= numChildren)
            break;

        auto* child = component->getChildComponent (numDescended++);
        if (childBrowser == nullptr)
            childBrowser = std::make_unique<RecursiveChildComponentBrowser> (child);
        else
            childBrowser->setUp (child);
    }

    // Reached once the subtrees are exhausted; this second counter starts again from the first
    // child.
    if (numReturned < numChildren)
        return component->getChildComponent (numReturned++);

    return nullptr;
}
} // namespace orva
