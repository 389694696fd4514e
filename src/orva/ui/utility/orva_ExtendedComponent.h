#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_ComponentMixins.h"
#include "orva/ui/utility/orva_Refreshable.h"
#include "orva/utility/orva_DefaultConstructible.h"

namespace orva
{
/** The base of the skinnable widgets: a framework component with colours, fonts,
    frame-scheduled redrawing, an attitude and an orientation. */
template <typename ComponentType = juce::Component>
class ExtendedComponent : public DefaultConstructible<ComponentType>,
                          public Coloured,
                          public Typeset,
                          public Refreshable,
                          public Rocking,
                          public Orientable
{
public:
    ExtendedComponent() : ComponentMixin (true) {}

    // The framework's colourChanged() (colour ids) and the mix-in's (colour kinds) both stay callable.
    using ComponentType::colourChanged;
    using Coloured::colourChanged;
};
} // namespace orva
