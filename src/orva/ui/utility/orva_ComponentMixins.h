#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
/** Virtual base of Rocking and Orientable: finds the component the mix-in belongs to. */
class ComponentMixin
{
public:
    explicit ComponentMixin (bool resolveFromSelf = true) : resolveFromSelf (resolveFromSelf) {}
    virtual ~ComponentMixin() = default;

    /** The object itself as a component when resolving from self (a run-time cast each
        time, since the cast fails while base parts are still being built). */
    juce::Component* getComponent();

private:
    bool resolveFromSelf;
    juce::Component* component = nullptr;
};

/** Eight colours indexed by ColourKind, starting as the default palette. */
class Coloured
{
public:
    Coloured() : colours (getDefaultPalette()) {}
    virtual ~Coloured() = default;

    /** Stores and notifies only when the colour differs from the stored one. */
    void setKindColour (ColourKind kind, const juce::Colour& colour);
    const juce::Colour& getKindColour (ColourKind kind) const noexcept { return colours[kind]; }

    /** Repaints the object when it is a component. */
    virtual void colourChanged (ColourKind kind, const juce::Colour& colour);

private:
    ColourPalette colours;
};

/** Four fonts; kind 0 is the main font. */
class Typeset
{
public:
    enum FontKind
    {
        mainFontKind = 0,
        secondFontKind = 1,
        thirdFontKind = 2,
        fourthFontKind = 3
    };
    static constexpr int numFonts = 4;

    Typeset() = default;
    virtual ~Typeset() = default;

    /** Stores and notifies only when the font differs from the stored one. */
    void setKindFont (FontKind kind, const juce::Font& font);
    const juce::Font& getKindFont (FontKind kind) const noexcept { return fonts[kind]; }

    /** Repaints the object when it is a component. */
    virtual void fontChanged (FontKind kind, const juce::Font& font);

private:
    juce::Font fonts[numFonts];
};

/** An attitude (0 or 1) that boxes hand down to their children; with automatic attitude
    it follows the component's proportions on every resize. */
class Rocking : public virtual ComponentMixin, public juce::ComponentListener
{
public:
    Rocking() = default;
    ~Rocking() override;

    int getAttitude() const noexcept { return attitude; }
    /** Stores the attitude and calls attitudeChanged() when it differs. */
    void setAttitude (int newAttitude);

    bool isInverted() const noexcept { return inverted; }
    void setInverted (bool shouldBeInverted) noexcept { inverted = shouldBeInverted; }

    bool isAutoAttitude() const noexcept { return autoAttitude; }
    /** Listens to the component's resizes while on. */
    void setAutoAttitude (bool shouldFollowProportions);

    /** True when the attitude and the inverted flag make a column (top to bottom). */
    bool isColumn() const noexcept { return (attitude == 1 && ! inverted) || (attitude == 0 && inverted); }

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    virtual int getBestAttitude() const;
    /** Calls resized() of the component. */
    virtual void attitudeChanged();

private:
    bool autoAttitude = false;
    bool inverted = false;
    int attitude = 0;
    // Kept, not re-resolved: the run-time cast no longer works while this base is destroyed.
    juce::Component* listenedComponent = nullptr;
};

/** The side (1 left, 0 otherwise) relative to a central component; nothing in the
    program gives one, so the orientation keeps its initial 1. */
class Orientable : public virtual ComponentMixin, public juce::ComponentListener
{
public:
    Orientable() = default;
    ~Orientable() override = default;

    int getOrientation() const noexcept { return orientation; }
    juce::Component* getCentralComponent() const noexcept { return centralComponent; }

    /** Calls resized() of the component. */
    virtual void orientationChanged();

private:
    int orientation = 1;
    juce::Component* centralComponent = nullptr;
};
} // namespace orva
