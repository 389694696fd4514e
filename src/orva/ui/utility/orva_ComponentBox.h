#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_ComponentMixins.h"
#include "orva/ui/utility/orva_PositionedRectangle.h"

namespace orva
{
class ComponentSlot;

/** A layout box: lays out its children whenever it is resized or its children change,
    and owns them. In a column when isColumn() (attitude and inverted flag), else in a row. */
class ComponentBox : public juce::Component, public Rocking, public Orientable
{
public:
    static constexpr float defaultSpacingRatio = 0.0f;

    explicit ComponentBox (float spacingRatio);
    ~ComponentBox() override;

    void setSpacingRatio (float ratio);
    float getSpacingRatio() const noexcept { return spacingRatio; }

    /** round(min(width, height) x ratio) in single precision, ties to even; 0 for an
        empty box. */
    int getCurrentSpacing() const;

    /** The slot of that name takes ownership; without such a slot the component is
        deleted and the result is false. */
    bool insertComponent (juce::Component* component, const juce::String& slotName);
    /** Ownership goes back to the caller; null without a slot or component. */
    juce::Component* retrieveComponent (const juce::String& slotName);
    juce::Component* findComponent (const juce::String& slotName);

    ComponentSlot* findSlot (const juce::String& name);
    ComponentSlot* findSlotHere (const juce::String& name);

    /** Depth first, the names of the boxes whose first child is not a box. */
    juce::StringArray getSlots() const;

    virtual void paintDebugInfo (juce::Graphics& g) = 0;
    virtual void layoutComponents() {}
    virtual int getMaxNumChildren() const { return 2147483647; }
    /** Hands the attitude down to the children that rock, then lays out again. */
    void attitudeChanged() override;

    void resized() override;
    void childrenChanged() override;
    void paintOverChildren (juce::Graphics&) override {}

protected:
    /** Lengths along the layout direction, breadths across it. */
    int getLength() const { return isColumn() ? getHeight() : getWidth(); }
    int getBreadth() const { return isColumn() ? getWidth() : getHeight(); }
    /** Bounds from a start and size along the length and an offset and size across. */
    juce::Rectangle<int> along (int start, int size, int across, int breadth) const;

private:
    float spacingRatio;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentBox)
};

/** A named leaf that holds one inserted component over its whole area. An empty slot
    paints its name. */
class ComponentSlot : public ComponentBox
{
public:
    explicit ComponentSlot (const juce::String& name);

    /** Same rules as insertComponent on this slot. */
    void setComponent (juce::Component* component);
    juce::Component* getComponent() const { return getChildComponent (0); }
    juce::Component* retrieveComponent();

    void paint (juce::Graphics& g) override;
    void paintDebugInfo (juce::Graphics& g) override;
    void layoutComponents() override;
    int getMaxNumChildren() const override { return 1; }
};

/** Children of equal size along the length, spaced by the spacing. */
class FlatBox : public ComponentBox
{
public:
    explicit FlatBox (float spacingRatio) : ComponentBox (spacingRatio) {}

    void paintDebugInfo (juce::Graphics& g) override;
    void layoutComponents() override;
};

/** Every child over the whole box. */
class StackBox : public ComponentBox
{
public:
    StackBox() : ComponentBox (defaultSpacingRatio) {}

    void paintDebugInfo (juce::Graphics&) override {}
    void layoutComponents() override;
};

/** Two children: the first takes a ratio of the length (above 0) or a fixed number of
    pixels (the negated ratio), the second the rest. Other counts: the flat rule. */
class DualBox : public FlatBox
{
public:
    DualBox (float firstComponentSizeRatio, float spacingRatio);

    void setFirstComponentSizeRatio (float ratio);
    void setSecondComponentSizeRatio (float ratio);
    float getFirstComponentSizeRatio() const noexcept { return firstComponentSizeRatio; }
    void getComponentBounds (juce::Rectangle<int>& first, juce::Rectangle<int>& second) const;

    void paintDebugInfo (juce::Graphics& g) override;
    void layoutComponents() override;
    int getMaxNumChildren() const override { return 2; }

private:
    float firstComponentSizeRatio;
};

/** A body between two wings of equal size; in a column from attitude 1 (not inverted)
    the order of the three is mirrored. */
class ButterflyBox : public ComponentBox
{
public:
    ButterflyBox (float bodySizeRatio, float spacingRatio);

    void setBodySizeRatio (float ratio);
    float getBodySizeRatio() const noexcept { return bodySizeRatio; }

    void paintDebugInfo (juce::Graphics& g) override;
    void layoutComponents() override;
    int getMaxNumChildren() const override { return 3; }

private:
    float bodySizeRatio;
};

/** The i-th position places the i-th child. */
class PositioningBox : public ComponentBox
{
public:
    PositioningBox() : ComponentBox (defaultSpacingRatio) {}

    void addPosition (const PositionedRectangle& position) { positions.push_back (position); }
    void clearPositions() { positions.clear(); }
    const std::vector<PositionedRectangle>& getPositions() const noexcept { return positions; }

    void paintDebugInfo (juce::Graphics&) override {}
    void layoutComponents() override;
    int getMaxNumChildren() const override { return (int) positions.size(); }

private:
    std::vector<PositionedRectangle> positions;
};

/** Its one child sized into limits from the top-left, optionally centred. */
class ConstrainingBox : public ComponentBox
{
public:
    ConstrainingBox() : ComponentBox (defaultSpacingRatio) {}

    void setSizeLimits (int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight,
                        bool centreHorizontally, bool centreVertically);
    juce::ComponentBoundsConstrainer& getConstrainer() noexcept { return constrainer; }

    void paintDebugInfo (juce::Graphics&) override {}
    void layoutComponents() override;
    int getMaxNumChildren() const override { return 1; }

private:
    juce::ComponentBoundsConstrainer constrainer;
    bool centreHorizontally = false;
    bool centreVertically = false;
};
} // namespace orva
