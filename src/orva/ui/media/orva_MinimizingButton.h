#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_OrvaButton.h"

namespace orva
{
/** A pane header's two-state button that takes a docked pane back to the toolbar. */
class MinimizingButton : public OrvaButton
{
public:
    MinimizingButton();

private:
    JUCE_DECLARE_NON_COPYABLE (MinimizingButton)
};

/** Makes the minimiser of a pane, with the four pictures chosen by the pane's name
    ("Collection", "Info", "Playlist", "Explorer", "iTunes"; any other name gets none). */
class MinimizingButtonFactory : public juce::DeletedAtShutdown
{
public:
    ~MinimizingButtonFactory() override;

    /** A new minimiser; the caller owns it. */
    MinimizingButton* createMinimizingButton (const juce::String& paneName) const;

    JUCE_DECLARE_SINGLETON (MinimizingButtonFactory, false)

private:
    MinimizingButtonFactory() = default;
    JUCE_DECLARE_NON_COPYABLE (MinimizingButtonFactory)
};
} // namespace orva
