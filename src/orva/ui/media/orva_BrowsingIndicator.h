#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_Pane.h"
#include "orva/ui/utility/orva_ComponentMixins.h"

namespace orva
{
/** The rounded mark behind the header of the pane that browsing goes to: drawn in its
    colour, corner 8, over its whole bounds, only while its flag is set. */
class BrowsingIndicator : public juce::Component, public Coloured, public Activable
{
public:
    BrowsingIndicator();
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE (BrowsingIndicator)
};
} // namespace orva
