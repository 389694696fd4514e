#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** A slider that can run backwards: while reversed, the end of its range is drawn where
    the start normally is. Drags, clicks, the wheel and the thumb drawing all pass through
    the two mappings, so the wheel moves the thumb the same way on screen either way. */
template <typename SliderType>
class ReversibleSlider : public SliderType
{
public:
    using SliderType::SliderType;

    /** Repaints when the direction changes. */
    void setReversed (bool shouldBeReversed)
    {
        if (shouldBeReversed == reversed)
            return;

        reversed = shouldBeReversed;
        this->repaint();
    }

    bool isReversed() const noexcept { return reversed; }

    double valueToProportionOfLength (double value) override
    {
        const double proportion = SliderType::valueToProportionOfLength (value);
        return reversed ? juce::jlimit (0.0, 1.0, 1.0 - proportion) : proportion;
    }

    double proportionOfLengthToValue (double proportion) override
    {
        const double value = SliderType::proportionOfLengthToValue (proportion);
        return reversed ? this->getMinimum() + this->getMaximum() - value : value;
    }

private:
    bool reversed = false;
};
} // namespace orva
