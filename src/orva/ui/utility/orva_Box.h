#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_ComponentBox.h"

namespace orva
{
/** Two box trees of one panel: the compact one is shown while the box is lower than a
    threshold. The components in the slots move to the tree shown, so each belongs to
    exactly one tree. */
class Box : public juce::Component
{
public:
    /** Takes ownership of both trees and shows the normal one at once. */
    Box (ComponentBox* normal, ComponentBox* compact, int minimumNormalHeight);
    ~Box() override;

    void resized() override;

    int getShownTree() const noexcept { return shownTree; }
    ComponentBox* getNormalBox() const noexcept { return normalBox.get(); }
    ComponentBox* getCompactBox() const noexcept { return compactBox.get(); }

private:
    void show (ComponentBox& tree, ComponentBox& other, int treeIndex);

    std::unique_ptr<ComponentBox> normalBox;
    std::unique_ptr<ComponentBox> compactBox;
    int minimumNormalHeight;
    int shownTree = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Box)
};

/** Its children in a grid of a fixed column count, in child order, left to right. */
class ArrayBox : public juce::Component
{
public:
    explicit ArrayBox (int columns);

    void resized() override;

private:
    int columns;
};

/** Holds one component and makes it fill the container; shows red while it has no
    child. */
class ComponentContainer : public juce::Component
{
public:
    explicit ComponentContainer (bool ownsContent);
    ~ComponentContainer() override;

    /** The owner adds the content as a child itself. */
    void setContent (juce::Component* newContent) noexcept { content = newContent; }
    juce::Component* getContent() const noexcept { return content; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Component* content = nullptr;
    bool ownsContent;

    JUCE_DECLARE_NON_COPYABLE (ComponentContainer)
};
} // namespace orva
