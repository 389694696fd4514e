#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace orva
{
/** A slider that can carry its own pictures for the look and feel to draw it with; where
    it has none, its look and feel's (or a parent's) are used. Slots follow the look and
    feel's slider slots: 0 to 2 horizontal (background, thumb under the mouse or dragged,
    thumb), 3 to 5 vertical, 8 the rotary background, 9 to 72 the rotary frames, 73 the
    rotary arc mask. Pictures are ImageRegistry codes. No text box. */
class OrvaSlider : public juce::Slider
{
public:
    static constexpr int numImages = 74;
    static constexpr int firstRotaryFrame = 9;
    static constexpr int lastRotaryFrame = 72;

    explicit OrvaSlider (const juce::String& name);
    ~OrvaSlider() override;

    void setImage (int id, juce::int64 code);
    juce::Image getImage (int id) const;
    juce::int64 getImageCode (int id) const { return images[(size_t) id]; }

    /** Slots 3 to 5 (vertical) or 0 to 2 all name stored pictures. */
    bool hasAllLinearSliderImages (bool vertical) const;
    /** Linear horizontal or vertical with that orientation's pictures complete. */
    bool isPaintable() const;
    int numRotarySliderImages() const;
    /** The frame for the angle, the angle snapped to it; none without frames (angle kept). */
    juce::Image getRotarySliderImage (float& angle) const;

    int getHorizontalThumbHalfSize() const noexcept { return horizontalThumbHalfSize; }
    int getVerticalThumbHalfSize() const noexcept { return verticalThumbHalfSize; }
    const juce::RectangleList<int>& getHitMask() const noexcept { return hitMask; }
    const juce::AffineTransform& getImageTransform() const noexcept { return imageTransform; }
    /** Stored by the look and feel when it draws a rotary frame; hit tests map through it. */
    void setImageTransform (const juce::AffineTransform& t) noexcept { imageTransform = t; }

    bool hitTest (int x, int y) override;

private:
    std::array<juce::int64, numImages> images {};
    int horizontalThumbHalfSize = 0;
    int verticalThumbHalfSize = 0;
    juce::RectangleList<int> hitMask;
    juce::AffineTransform imageTransform;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaSlider)
};
} // namespace orva
