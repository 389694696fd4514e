#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class OrvaStretchableLayoutResizerBar;

/** A component that can be dragged to another place of a dock. Its owner calls
    startDocking on mouse down and continueDocking on mouse drag; a drag starts once
    per press, when the mouse has moved beyond a click and the description is not
    empty, through the nearest drag-and-drop container (none: nothing starts). */
class Dockable
{
public:
    virtual ~Dockable() = default;

    virtual juce::String getDragDescription() = 0;
    virtual juce::Component* getDragComponent() = 0;
    virtual juce::Image getDragImage() = 0;

    virtual void startDocking (const juce::MouseEvent& e);
    virtual void continueDocking (const juce::MouseEvent& e);

    bool isDragging() const noexcept { return dragging; }

private:
    bool dragging = false;
};

/** One row or column of a dock: components with resizer bars between them, laid out by
    a stretchable layout manager whose item k is items[k]. The panel owns its bars, not
    its components. */
class DockPanel
{
public:
    static constexpr int stackedBarSize = 8;
    static constexpr int sideBySideBarSize = 5;
    /** A component of this name never gets more than this many pixels. */
    static constexpr int sessionMaximumSize = 360;

    explicit DockPanel (int minimumItemSize);
    ~DockPanel();

    void placeComponents (juce::Component* owner, juce::Component** components, int n, bool stacked,
                          DockPanel* relativePanel, int relativeIndex);
    void addComponent (juce::Component* owner, juce::Component* component, bool stacked);
    void removeComponent (juce::Component* component);
    void removeAllComponents (bool deleteComponents);
    void resizeComponents();
    void resizedTo (int x, int y, int width, int height);
    void swapComponent (int index, DockPanel* other, int otherIndex);
    bool findComponent (juce::Component* component, int& index) const;
    void updateStretchableBarIndex();

    bool isVisible (int index) const;
    bool isResizerBar (int index) const;
    juce::Component* getComponent (int index) const;
    int getNumItems() const noexcept { return items.size(); }
    int getNumVisibleComponents() const;
    int getNumVisibleResizeBars() const;
    int getIdealPosition (int count, int itemSize) const;
    bool needsResizerBar (int index) const;
    int getLastComponentVisible() const;

    bool isStacked() const noexcept { return stacked; }
    int getBarSize() const noexcept { return stacked ? stackedBarSize : sideBySideBarSize; }
    juce::StretchableLayoutManager& getLayout() noexcept { return layout; }

private:
    juce::Rectangle<int> getArea (juce::Rectangle<int> dockArea) const;
    OrvaStretchableLayoutResizerBar* createBar (int itemIndex);
    void setComponentLayout (int index, int preferred);
    static int maximumSizeOf (const juce::Component& component);

    juce::Component* owner = nullptr;
    bool stacked = true;
    int minimumItemSize;
    DockPanel* relativePanel = nullptr;
    int relativeIndex = 0;
    juce::StretchableLayoutManager layout;
    juce::Array<juce::Component*> items;

    JUCE_DECLARE_NON_COPYABLE (DockPanel)
};

/** Components in rows or columns with resizer bars that the user drags; a component
    whose name begins with "Dockable" dropped on another one swaps places with it. The
    first panel is the one the component operations work on. */
class Dock : public juce::Component, public juce::DragAndDropTarget
{
public:
    /** Drags whose description begins with this are docked; so are drop targets whose
        component name does. */
    static constexpr const char* dockablePrefix = "Dockable";
    /** The highlight follows the pointer over this many pixels at a component's top. */
    static constexpr int highlightZone = 30;

    explicit Dock (int minimumItemSize);
    /** The components of the first panel are left to their creators; any others go with the dock. */
    ~Dock() override;

    void addDockPanel (juce::Component** components, int n, bool stacked, int index, int position);
    /** Appends the component, preceded by a new bar, to the first panel (one is made when
        there is none); null is ignored. resizeLayout must follow. */
    void addComponent (juce::Component* component, bool stacked);
    void removeComponent (juce::Component* component);
    void removeAllComponents (bool deleteComponents);
    void resizeLayout();
    bool contains (juce::Component* component) const;
    int getNumVisibleComponents() const;
    /** Item i of the first panel, bars included. */
    juce::Component* getComponent (int i) const;
    int getNumPanels() const noexcept { return panels.size(); }
    DockPanel* getPanel (int index) const noexcept { return panels[index]; }

    bool isHighlighted() const noexcept { return highlight; }
    juce::Rectangle<int> getHighlightRectangle() const noexcept { return highlightRectangle; }

    void switchItems (juce::Component* a, juce::Component* b);

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

private:
    bool findPanel (juce::Component* component, DockPanel*& panel, int& index) const;
    juce::Component* dockableAt (juce::Point<int> position);

    bool highlight = false;
    juce::Rectangle<int> highlightRectangle;
    int minimumItemSize;
    juce::OwnedArray<DockPanel> panels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dock)
};
} // namespace orva
