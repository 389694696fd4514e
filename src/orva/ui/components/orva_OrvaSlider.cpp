/*
 * Keeps one picture code per slot and answers what a drawing needs to know from them: whether a
 * linear set is complete and which rotary frame suits an angle. Setting a picture also caches the
 * thumb half sizes and the opaque area of the first rotary frame, so that these need no lookup
 * later.
 */
#include "orva/ui/components/orva_OrvaSlider.h"

#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
OrvaSlider::OrvaSlider (const juce::String& name) : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

OrvaSlider::~OrvaSlider() = default;

void OrvaSlider::setImage (int id, juce::int64 code)
{
    auto& slot = images[(size_t) id];
    const auto image = ImageRegistry::find (code);

    // Two codes that lead to the same picture count as equal: the old code stays and nothing is
    // repainted.
    if (slot == 0 || ImageRegistry::find (slot) != image)
    {
        slot = code;
        repaint();
    }

    if (! image.isValid())
        return;

    if (id == 4)
        verticalThumbHalfSize = image.getHeight() / 2;
    else if (id == 1)
        horizontalThumbHalfSize = image.getWidth() / 2;
    else if (id == firstRotaryFrame)
    {
        // createSolidAreaMask adds to the list, so the old picture's area has to go first.
        hitMask.clear();
        image.createSolidAreaMask (hitMask, 0.1f);
    }
}

juce::Image OrvaSlider::getImage (int id) const
{
    return ImageRegistry::find (images[(size_t) id]);
}

bool OrvaSlider::hasAllLinearSliderImages (bool vertical) const
{
    const int first = vertical ? 3 : 0;
    for (int id = first; id < first + 3; ++id)
        if (! ImageRegistry::contains (images[(size_t) id]))
            return false;
    return true;
}

bool OrvaSlider::isPaintable() const
{
    const auto style = getSliderStyle();
    return (style == LinearHorizontal && hasAllLinearSliderImages (false))
        || (style == LinearVertical && hasAllLinearSliderImages (true));
}

int OrvaSlider::numRotarySliderImages() const
{
    // The highest set slot decides and gaps below it count: with only slots 9 and 12 set, the
    // result is 12 - 8 = 4.
    for (int id = lastRotaryFrame; id >= firstRotaryFrame; --id)
        if (images[(size_t) id] != 0)
            return id - (firstRotaryFrame - 1);
    return 0;
}

juce::Image OrvaSlider::getRotarySliderImage (float& angle) const
{
    const int n = numRotarySliderImages();
    if (n == 0)
        return {};
    return getImage (firstRotaryFrame + OrvaLookAndFeel::snapToRotaryFrame (angle, n));
}

bool OrvaSlider::hitTest (int x, int y)
{
    if (auto* lf = getOrvaLookAndFeel (*this))
        return lf->orvaSliderHitTest (*this, x, y);
    return juce::Slider::hitTest (x, y);
}
} // namespace orva
