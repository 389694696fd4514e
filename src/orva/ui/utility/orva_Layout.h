#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** Places components that belong to someone else; not a component itself. */
class Layout
{
public:
    virtual ~Layout() = default;
    virtual void setBounds (const juce::Rectangle<int>& r) = 0;
};

/** A row or column of components, nested layouts and fixed or elastic gaps, sized by
    the framework's stretchable layout manager. Sizes are pixels, negative values
    proportions of the total (-1 = 100 %). */
class BoxLayout : public Layout
{
public:
    explicit BoxLayout (bool vertical);
    ~BoxLayout() override;

    void setBounds (const juce::Rectangle<int>& r) override;
    virtual void setPosition (const juce::Rectangle<int>& r);

    /** The component stays the caller's. */
    void addComponent (juce::Component* component, double minimum, double maximum, double preferred);
    /** Takes ownership of the layout; a null layout is a gap. */
    void addLayoutInternal (Layout* layout, double minimum, double maximum, double preferred);
    /** A fixed gap. */
    void addSpace (int pixels);

    int getNumItems() const noexcept { return (int) layoutItems.size(); }
    juce::Component* getItem (int index) const { return layoutItems[(size_t) index]; }

    /** Stands in the layout manager's list for a nested layout or a gap; never shown. */
    class LayoutWrapperComponent : public juce::Component
    {
    public:
        explicit LayoutWrapperComponent (Layout* layout) : nestedLayout (layout) {}
        ~LayoutWrapperComponent() override;

        void resized() override;
        void moved() override;

    private:
        void passBoundsOn();

        Layout* nestedLayout;
    };

private:
    bool vertical;
    std::vector<LayoutWrapperComponent*> wrappers;
    std::vector<juce::Component*> layoutItems;
    juce::StretchableLayoutManager layoutManager;

    JUCE_DECLARE_NON_COPYABLE (BoxLayout)
};

/** Insets another layout by a horizontal and a vertical margin; margins past half the
    rectangle hand on a negative size unchanged. */
class MarginLayout : public Layout
{
public:
    MarginLayout (Layout* inner, int horizontalMargin, int verticalMargin);
    ~MarginLayout() override;

    void setBounds (const juce::Rectangle<int>& r) override;

private:
    Layout* inner;
    int horizontalMargin;
    int verticalMargin;

    JUCE_DECLARE_NON_COPYABLE (MarginLayout)
};
} // namespace orva
