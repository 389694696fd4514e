#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The framework's glow under a type of its own: each digit display owns one and sets
    its glow (radius 2, black). */
class OutlineEffect : public juce::GlowEffect
{
public:
    OutlineEffect() = default;
    ~OutlineEffect() override = default;
};
} // namespace orva
