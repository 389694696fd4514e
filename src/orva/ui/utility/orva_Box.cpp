/*
 * Lays out child components in three ways: by switching between two trees, in a grid, or by
 * stretching a single child. For the switch, resized picks the tree by height, and show moves the
 * slot components across before the new tree gets its bounds.
 */
#include "orva/ui/utility/orva_Box.h"

namespace orva
{
Box::Box (ComponentBox* normal, ComponentBox* compact, int threshold)
    : normalBox (normal), compactBox (compact), minimumNormalHeight (threshold)
{
    if (normalBox != nullptr)
        addAndMakeVisible (normalBox.get());
}

Box::~Box()
{
    // The trees go with their slots' components; the one shown leaves this box first.
    removeAllChildren();
}

void Box::show (ComponentBox& tree, ComponentBox& other, int treeIndex)
{
    // Detaches without deleting: the unique_ptrs still own both trees.
    removeAllChildren();
    addAndMakeVisible (tree);
    shownTree = treeIndex;
    for (const auto& name : tree.getSlots())
        if (auto* component = other.retrieveComponent (name))
            tree.insertComponent (component, name);
}

void Box::resized()
{
    if (normalBox == nullptr || compactBox == nullptr)
    {
        if (auto* first = getChildComponent (0))
            first->setBounds (getLocalBounds());
        return;
    }
    // Covers a tree that was taken out of the box while shownTree still names it.
    const bool noTree = getNumChildComponents() == 0;
    if (getHeight() < minimumNormalHeight)
    {
        if (shownTree != 1 || noTree)
            show (*compactBox, *normalBox, 1);
    }
    else if (shownTree != 0 || noTree)
    {
        show (*normalBox, *compactBox, 0);
    }
    getChildComponent (0)->setBounds (getLocalBounds());
}

ArrayBox::ArrayBox (int columnCount) : columns (juce::jmax (1, columnCount)) {}

void ArrayBox::resized()
{
    const int n = getNumChildComponents();
    const int cellWidth = getWidth() / columns;
    // Fewer children than columns make no complete row: they share one row.
    const int rows = juce::jmax (1, n / columns);
    // Six children in three columns of a 300 by 100 box give two rows, so cells are 100 by 50 and
    // child 4 sits at (100, 50).
    const int cellHeight = getHeight() / rows;
    for (int i = 0; i < n; ++i)
        getChildComponent (i)->setBounds (cellWidth * (i % columns), cellHeight * (i / columns), cellWidth, cellHeight);
}

ComponentContainer::ComponentContainer (bool owns) : ownsContent (owns) {}

ComponentContainer::~ComponentContainer()
{
    // When false, the content must be deleted by its owner elsewhere.
    if (ownsContent)
    {
        delete content;
        content = nullptr;
    }
}

void ComponentContainer::paint (juce::Graphics& g)
{
    if (getNumChildComponents() == 0)
        g.fillAll (juce::Colours::red);
}

void ComponentContainer::resized()
{
    if (getNumChildComponents() == 1)
        getChildComponent (0)->setBounds (getLocalBounds());
}
} // namespace orva
