#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orva
{
class OrvaLookAndFeel;

/** Told of every change of a look and feel's own colours (ids 0 to 6) and fonts. Its
    two propagation switches start off and nothing turns them on, so it changes
    nothing: an own colour never spreads to the framework's widget colour ids. The
    operations are virtual so that a look and feel can be given a manager of another
    kind. */
class AppearanceManager
{
public:
    AppearanceManager() = default;
    virtual ~AppearanceManager() = default;

    bool isColourPropagationOn() const noexcept { return colourPropagation; }
    bool isFontPropagationOn() const noexcept { return fontPropagation; }

    /** Called after an own colour of ids 0 to 6 was stored; with propagation off it
        changes nothing. */
    virtual void updateLookAndFeelColour (OrvaLookAndFeel& lookAndFeel, int ownColourId, const juce::Colour& colour, bool notify) const;

    /** Called after a font was stored; does nothing. */
    virtual void updateLookAndFeelFont (OrvaLookAndFeel& lookAndFeel, int fontId, const juce::Font& font, bool notify) const;

    /** Would re-apply the look and feel's own colours and fonts; with propagation off it
        changes nothing. */
    virtual void updateLookAndFeel (OrvaLookAndFeel& lookAndFeel) const;

private:
    const bool colourPropagation = false;
    const bool fontPropagation = false;

    JUCE_DECLARE_NON_COPYABLE (AppearanceManager)
};
} // namespace orva
