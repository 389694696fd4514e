#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

#include "orva/ui/utility/orva_ComponentBox.h"

namespace uitest
{
/** Every slot of the tree (holders of subtrees included), with how often each name occurs. */
inline void countSlots (const juce::Component& component, std::map<juce::String, int>& counts)
{
    for (auto* child : component.getChildren())
    {
        if (auto* slot = dynamic_cast<const orva::ComponentSlot*> (child))
            ++counts[slot->getName()];
        countSlots (*child, counts);
    }
}

inline std::map<juce::String, int> slotCounts (const juce::Component& root)
{
    std::map<juce::String, int> counts;
    countSlots (root, counts);
    return counts;
}

/** The slot's bounds in the root's coordinates; empty when there is no such slot. */
inline juce::Rectangle<int> slotArea (orva::ComponentBox& root, const juce::String& name)
{
    auto* slot = root.findSlot (name);
    return slot != nullptr ? root.getLocalArea (slot, slot->getLocalBounds()) : juce::Rectangle<int>();
}

inline juce::Rectangle<int> areaIn (juce::Component& root, juce::Component& component)
{
    return root.getLocalArea (&component, component.getLocalBounds());
}

/** A plain child to put into slots: a widget whose identity can be followed. */
struct Placeholder : juce::Component
{
    explicit Placeholder (juce::Colour colourToFill = juce::Colours::transparentBlack) : colour (colourToFill) {}
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
    juce::Colour colour;
};

/** Fills every empty leaf slot with a placeholder; returns how many. */
inline int fillEmptySlots (orva::ComponentBox& root, juce::Colour colour = juce::Colours::transparentBlack)
{
    int filled = 0;
    for (const auto& name : root.getSlots())
        if (root.findComponent (name) == nullptr && root.insertComponent (new Placeholder (colour), name))
            ++filled;
    return filled;
}
} // namespace uitest
