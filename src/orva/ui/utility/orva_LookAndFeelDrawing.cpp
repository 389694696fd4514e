// The drawing half of OrvaLookAndFeel: sliders, knobs and buttons from pictures with
// drawn fallbacks, tick boxes, and the VU meter and clip lamp images.

#include "orva/ui/utility/orva_LookAndFeel.h"

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_DrawableSlicedImage.h"
#include "orva/ui/utility/orva_GraphicsTools.h"

namespace orva
{
namespace
{
    // The colour's alpha carries through to the whole thumb: the body uses the colour as given and
    // the outline takes half its alpha, so a translucent colour gives a translucent thumb.
    void drawGlassSliderDefaultThumb (juce::Graphics& g, float x, float y, float w, float h,
                                      const juce::Colour& colour, float outlineThickness)
    {
        // An outline as thick as the thumb is wide or high would leave no body to see, so nothing
        // is drawn. The linear fallback passes r as the width, so an r of 1 vanishes under the
        // mouse (outline 1.4) but is drawn when disabled (0.3).
        if (outlineThickness >= w || outlineThickness >= h)
            return;

        juce::Path box;
        // Both corner radii come from the width alone, so the corners stay round on a tall thumb:
        // 10 x 30 gets corners of 3.
        box.addRoundedRectangle (x, y, w, h, 0.3f * w, 0.3f * w);
        // The gradient is radial, centred on the top left corner: near white there, with a tint of
        // the colour, and the full colour at the bottom right.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.overlaidWith (colour.withMultipliedAlpha (0.3f)), x, y,
                                                 colour, x + w, y + h, true));
        g.fillPath (box);
        g.setColour (juce::Colours::black.withAlpha (0.5f * colour.getFloatAlpha()));
        g.strokePath (box, juce::PathStrokeType (outlineThickness));
    }

    /** Draws the source rectangle of the image (clipped to the image) transformed as if
        it still sat at its place in the image. */
    void drawClipped (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> sourceClip,
                      const juce::AffineTransform& transform)
    {
        // The clip is in the image's own pixels, before the transform. Cutting it to the image's
        // bounds lets callers pass a rectangle larger than the image.
        const auto area = sourceClip.getIntersection (image.getBounds());
        if (area.isEmpty())
            return;
        // The cut-out piece has its own origin at 0, 0, so it is first moved back to its place and
        // only then transformed. A piece cut at 10, 5 has its corner at 10, 5 when the transform
        // is applied; the other order would scale or turn it about the wrong point.
        g.drawImageTransformed (image.getClippedImage (area),
                                juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()).followedBy (transform));
    }

    juce::Image pieImage (int w, int h, float from, float to, juce::Colour colour)
    {
        // The image starts fully transparent, so the area outside the segment stays clear when it
        // is laid over the knob. Width and height must be above 0; drawRotarySlider checks this
        // before it calls.
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        // A radius of min (w, h) covers the whole image from its centre.
        const float r = (float) juce::jmin (w, h);
        juce::Path pie;
        // The inner size of 0 makes a full wedge down to the centre, not a ring; the mask later
        // cuts it to the visible arc. In a 40 x 40 image r is 40, while the corners lie only about
        // 28.3 from the centre.
        pie.addPieSegment ((float) w * 0.5f - r, (float) h * 0.5f - r, 2.0f * r, 2.0f * r, from, to, 0.0f);
        g.setColour (colour);
        g.fillPath (pie);
        return image;
    }

    /** Both images anew unless the first measures w x h (and, as the caller says, the
        second fits with it). */
    void prepareImagePair (juce::Image& first, juce::Image& second, int w, int h, bool partnerFits)
    {
        // Reused images keep their old pixels, so a caller has to paint over or clear whatever it
        // needs fresh. The pair is kept or replaced together, which keeps both at one size.
        const bool reuse = first.isValid() && first.getWidth() == w && first.getHeight() == h && partnerFits;
        if (reuse)
            return;
        // A size of 0 or less still gives a valid image of one pixel. Such a pair doesn't match
        // the requested size next time, so it is made again on each call.
        first = juce::Image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
        second = juce::Image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
    }
} // namespace

//==============================================================================
void OrvaLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                        juce::Slider& slider)
{
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        // A bar with a fully transparent thumb colour draws nothing at all, not even its
        // background.
        if (slider.findColour (juce::Slider::thumbColourId).getAlpha() == 0)
            return;
        juce::LookAndFeel_V2::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // The choice of pictures goes by the slider's own style, while the drawn fallbacks further
    // down go by the style passed in.
    const auto ownStyle = slider.getSliderStyle();
    auto* orvaSlider = dynamic_cast<OrvaSlider*> (&slider);
    // A slider that carries all its own pictures is drawn from them too, whatever its
    // look and feel holds.
    if (isValidSliderStyle (ownStyle) || (orvaSlider != nullptr && orvaSlider->isPaintable()))
    {
        drawLinearSliderFromImages (g, x, y, width, height, slider);
        return;
    }

    // The nearest parent whose look has pictures for this style draws the slider. This lets a look
    // set on an outer panel serve sliders that were given a different one.
    for (auto* parent = slider.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        auto* lf = getOrvaLookAndFeel (*parent);
        if (lf != nullptr && lf != this && lf->isValidSliderStyle (ownStyle))
        {
            // The other look passes its own picture test at once and takes the branch above, so
            // the search doesn't start again from there.
            lf->drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
            return;
        }
    }

    // The fallback draws a single thumb at sliderPos, so styles with two or three values go to the
    // framework, which also uses the minimum and maximum positions.
    if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical)
        drawLinearSliderFallback (g, x, y, width, height, sliderPos, style, slider);
    else
        juce::LookAndFeel_V2::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

// Background and thumb are looked up separately, first in the slider and then in this look, so a
// slider can bring one picture and borrow the other. A picture found in neither place is left out.
void OrvaLookAndFeel::drawLinearSliderFromImages (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider)
{
    const bool vertical = slider.isVertical();
    // The position is worked out from the value, not from the pixel position passed to
    // drawLinearSlider. The slider's own conversion takes in any skew of its range.
    const double p = slider.valueToProportionOfLength (slider.getValue());
    const bool active = slider.isMouseOverOrDragging();
    auto* orvaSlider = dynamic_cast<OrvaSlider*> (&slider);

    const int backgroundId = vertical ? verticalSliderBackground : horizontalSliderBackground;
    const int thumbId = vertical ? (active ? verticalSliderThumbOver : verticalSliderThumb)
                                 : (active ? horizontalSliderThumbOver : horizontalSliderThumb);

    juce::Image background = orvaSlider != nullptr ? orvaSlider->getImage (backgroundId) : juce::Image();
    if (! background.isValid())
        background = getImage (backgroundId);

    juce::Image thumb;
    int r = 0;
    if (orvaSlider != nullptr)
    {
        thumb = orvaSlider->getImage (thumbId);
        r = vertical ? orvaSlider->getVerticalThumbHalfSize() : orvaSlider->getHorizontalThumbHalfSize();
    }
    // The half size is replaced together with the picture, so r belongs to whichever owner
    // supplied the thumb. Mixing the two would put the thumb's travel out of step with its
    // picture.
    if (! thumb.isValid())
    {
        thumb = getImage (thumbId);
        r = vertical ? verticalThumbHalfSize : horizontalThumbHalfSize;
    }

    // Background and thumb rectangles are computed from the same r, so a change to one call needs
    // the same change in the other.
    const auto b = getSliderBackgroundRect (x, y, width, height, r, vertical);
    const auto t = getSliderThumbRect (x, y, width, height, p, r, vertical);

    if (background.isValid())
    {
        // The saved state ends with this block, so the clip holds for the background alone and the
        // thumb may reach beyond it.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (b);
        const int bw = background.getWidth(), bh = background.getHeight();
        // A smaller picture is centred and a larger one starts at 0: 180 pixels in a width of 200
        // give an offset of 10, while 220 give 0 rather than -10.
        const int dx = juce::jmax (0, (b.getWidth() - bw) / 2);
        const int dy = juce::jmax (0, (b.getHeight() - bh) / 2);

        // Positions are taken from the component's origin, not from the rectangle.
        const bool stretch = vertical ? bh < b.getHeight() : bw < b.getWidth();
        // Only the length along the slider decides. A picture too narrow across the slider is
        // centred, not stretched.
        if (stretch)
        {
            DrawableSlicedImage sliced;
            sliced.setImage (background);
            if (vertical)
            {
                // The target keeps the picture's own width and takes the full height of the
                // rectangle, so the track gets longer but not thicker. The slice position is the
                // middle of the picture.
                sliced.setTargetSize (bw, b.getHeight());
                sliced.setSlices (bh / 2, -1);
                // dy is left out because it was worked out from the unstretched height. With a
                // picture of 100 in a height of 200 it would be 50, yet the stretched picture is
                // 200 high and has to start at 0.
                sliced.drawSlices (g, juce::AffineTransform::translation ((float) dx, 0.0f), false);
            }
            else
            {
                sliced.setTargetSize (b.getWidth(), bh);
                sliced.setSlices (-1, bw / 2);
                sliced.drawSlices (g, juce::AffineTransform::translation (0.0f, (float) dy), false);
            }
        }
        else
        {
            // The picture is at least as long as the rectangle here, so its offset along the
            // slider is 0 and the clip cuts off the excess at the far end.
            g.drawImageAt (background, dx, dy);
        }
    }

    // The thumb is centred in its rectangle with the same clamp as the background: 14 pixels wide
    // in a rectangle of 20 at 50, it is drawn at 53.
    if (thumb.isValid())
        g.drawImageAt (thumb, t.getX() + juce::jmax (0, (t.getWidth() - thumb.getWidth()) / 2),
                       t.getY() + juce::jmax (0, (t.getHeight() - thumb.getHeight()) / 2));
}

void OrvaLookAndFeel::drawLinearSliderFallback (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // This fills the whole clip region and so has to come before the track and the thumb.
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    const float r = (float) getSliderThumbRadius (slider);
    const auto track = slider.findColour (juce::Slider::trackColourId);
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    juce::Path trackPath;
    if (slider.isHorizontal())
    {
        // The horizontal track is r thick and centred: with a height of 40 and r 8 it runs from 16
        // to 24. It reaches a quarter of r past each end.
        const float top = fy + fh / 2.0f - r / 2.0f;
        trackPath.addRoundedRectangle (fx - r / 4.0f, top, fw + r / 2.0f, r, 0.2f * r);
        g.setGradientFill (juce::ColourGradient (track.brighter (0.2f), 0.0f, top,
                                                 track.darker (0.5f), fw + r / 2.0f, top + r, true));
    }
    else
    {
        const float left = fx + fw / 2.0f - r / 4.0f;
        trackPath.addRoundedRectangle (left, fy - r / 2.0f, r, fh + r, 0.2f * r);
        g.setGradientFill (juce::ColourGradient (track.brighter (0.2f), left, 0.0f,
                                                 track.darker (0.5f), left + r, fh + 1.5f * r, true));
    }
    g.fillPath (trackPath);
    g.setColour (juce::Colour (0x4C000000));
    g.strokePath (trackPath, juce::PathStrokeType (0.5f));

    // The thumb colour is laid over the track colour, so a translucent thumb colour takes on the
    // track's hue.
    const auto thumbColour = track.overlaidWith (slider.findColour (juce::Slider::thumbColourId)).darker (0.1f);
    // Disabled is tested first, so a disabled slider keeps the thin outline even under the mouse.
    const float thickness = ! slider.isEnabled() ? 0.3f : (slider.isMouseOverOrDragging() ? 1.4f : 0.8f);

    // In both orientations the thumb is r wide and three times as high, with sliderPos at its
    // centre. For r 8 and sliderPos 100 a vertical slider's thumb spans 88 to 112.
    if (style == juce::Slider::LinearVertical)
        drawGlassSliderDefaultThumb (g, fx + fw / 2.0f - r / 2.0f, sliderPos - 1.5f * r, r, 3.0f * r, thumbColour, thickness);
    else
        drawGlassSliderDefaultThumb (g, sliderPos - r / 2.0f, fy + fh / 2.0f - 1.5f * r, r, 3.0f * r, thumbColour, thickness);
}

//==============================================================================
void OrvaLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                        float startAngle, float endAngle, juce::Slider& slider)
{
    // The angle runs evenly from start to end: from 4 to 8 radians, a proportion of 0.25 gives 5.
    const float a = startAngle + (endAngle - startAngle) * proportion;
    auto* orvaSlider = dynamic_cast<OrvaSlider*> (&slider);

    juce::Image background, frame, mask;
    if (orvaSlider != nullptr)
    {
        background = orvaSlider->getImage (rotarySliderBackground);
        // Each lookup gets its own copy of the angle, so whatever a call does to it, the value arc
        // below still ends at the exact angle a.
        float snapped = a;
        frame = orvaSlider->getRotarySliderImage (snapped);
        // The mask is taken from the same source as the frame, because the two have to match in
        // shape. If that source has no mask, the knob is drawn without arcs.
        if (frame.isValid())
            mask = orvaSlider->getImage (rotarySliderMask);
    }
    if (! background.isValid())
        background = getImage (rotarySliderBackground);
    if (! frame.isValid())
    {
        float snapped = a;
        frame = getRotarySliderImage (snapped);
        if (frame.isValid())
            mask = getImage (rotarySliderMask);
    }
    // Parents are asked only while no frame has been found, and the nearest one that has a frame
    // ends the search.
    for (auto* parent = slider.getParentComponent(); ! frame.isValid() && parent != nullptr; parent = parent->getParentComponent())
    {
        auto* lf = getOrvaLookAndFeel (*parent);
        if (lf == nullptr || lf == this)
            continue;
        float snapped = a;
        frame = lf->getRotarySliderImage (snapped);
        if (frame.isValid())
        {
            mask = lf->getImage (rotarySliderMask);
            // The parent's background replaces the one found so far only if the parent has one;
            // otherwise the earlier background stays under the new frame.
            if (lf->isFilled (rotarySliderBackground))
                background = lf->getImage (rotarySliderBackground);
        }
    }

    // A background without a frame is not enough to draw a knob, so the framework draws it all.
    if (! frame.isValid())
    {
        juce::LookAndFeel_V2::drawRotarySlider (g, x, y, width, height, proportion, startAngle, endAngle, slider);
        return;
    }

    float arcStart = startAngle;
    // The value arc grows from the double-click value when there is one: with a range of -1 to 1
    // and a return value of 0 it starts halfway and extends to either side. A return value equal
    // to the maximum is left out, and the arc then begins at the start angle.
    if (slider.isDoubleClickReturnEnabled() && slider.getDoubleClickReturnValue() != slider.getMaximum())
        arcStart = startAngle + (endAngle - startAngle)
                                    * (float) slider.valueToProportionOfLength (slider.getDoubleClickReturnValue());

    const int fw = frame.getWidth(), fh = frame.getHeight();
    // The fit keeps the frame's proportions and centres it in a rectangle at 0, 0, without x and
    // y. A 64 x 64 frame in 200 x 100 is scaled by 1.5625 and moved 50 to the right.
    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                         .getTransformToFit (juce::Rectangle<float> (0.0f, 0.0f, (float) fw, (float) fh),
                                             juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height));
    // The arcs are made at their final size, so they need only the move; applying the whole fit
    // would scale them twice.
    const auto shift = juce::AffineTransform::translation (fit.getTranslationX(), fit.getTranslationY());
    const juce::Rectangle<int> area (x, y, width, height);

    // The background fills the whole area and, unlike the fitted frame, may change its
    // proportions.
    if (background.isValid())
        g.drawImage (background, x, y, width, height, 0, 0, background.getWidth(), background.getHeight());

    if (mask.isValid())
    {
        // The diagonal of the fit holds its scale: 64 times 1.5625 gives arcs 100 pixels wide.
        const int w = (int) ((float) fw * fit.mat00), h = (int) ((float) fh * fit.mat11);
        // Rounding down can turn a very small knob's size into 0, and no image can be made at that
        // size.
        if (w > 0 && h > 0)
        {
            auto valueArc = pieImage (w, h, arcStart, a, findColour (rotaryValueArcColourId, &slider));
            auto rangeArc = pieImage (w, h, startAngle, endAngle, findColour (rotaryRangeArcColourId, &slider));
            // The mask is brought to the size of the arcs so that their pixels correspond one to
            // one.
            const auto scaledMask = mask.rescaled (w, h, juce::Graphics::mediumResamplingQuality);
            // The mask's opaque area hides the arcs.
            applyMaskTo (rangeArc, scaledMask, rangeArc);
            applyMaskTo (valueArc, scaledMask, valueArc);
            // The range arc goes first and the value arc over it; in the other order the range
            // would cover the value. The frame is drawn later, on top of both.
            drawClipped (g, rangeArc, area, shift);
            drawClipped (g, valueArc, area, shift);
        }
    }

    if (orvaSlider != nullptr)
    {
        drawClipped (g, frame, { x, y, fw, fh }, fit);
        // The slider is told the transform used for its frame, so it has to be the same one as in
        // the draw call above.
        orvaSlider->setImageTransform (fit);
    }
    else
    {
        // A plain framework slider has nowhere to keep the transform, and its frame is stretched
        // over the whole area.
        g.drawImage (frame, x, y, width, height, 0, 0, fw, fh);
    }
}

// The three pictures are found by counting up from the first id: normal, pressed, over. The ids of
// each group have to stay consecutive and in this order. The caller takes ownership of the new
// button.
juce::Button* OrvaLookAndFeel::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    const int first = isIncrement ? incrementButtonNormal : decrementButtonNormal;
    // One missing picture is enough to fall back to the framework's button, so a half-pictured one
    // is not built.
    if (! (isFilled (first) && isFilled (first + 1) && isFilled (first + 2)))
        return juce::LookAndFeel_V2::createSliderButton (slider, isIncrement);

    const auto normal = images[(size_t) first], pressed = images[(size_t) first + 1], over = images[(size_t) first + 2];
    auto* button = new OrvaButton (isIncrement ? "+" : "-", 2);
    button->setImage (OrvaButton::normalState0, normal);
    // The second state shows the pair swapped: pressed at rest and normal while held down. The
    // over picture is set for the first state only.
    button->setImage (OrvaButton::normalState0 + 1, pressed);
    button->setImage (OrvaButton::downState0, pressed);
    button->setImage (OrvaButton::downState0 + 1, normal);
    button->setImage (OrvaButton::overState0, over);
    return button;
}

juce::ImageEffectFilter* OrvaLookAndFeel::getSliderEffect (juce::Slider&)
{
    // A null filter leaves the slider without any graphic effect.
    return nullptr;
}

//==============================================================================
void OrvaLookAndFeel::drawOrvaButton (juce::Graphics& g, OrvaButton& button)
{
    const auto state = button.getCurrentState();
    const bool over = button.isOver(), down = button.isDown(), lit = button.isHighlighted();

    // The button's own picture wins, then this look's, then that of the nearest parent look which
    // has one for the same state and mouse condition.
    auto picture = button.getCurrentImage();
    if (! picture.isValid())
        picture = getButtonImage (state, over, down, lit);
    for (auto* parent = button.getParentComponent(); ! picture.isValid() && parent != nullptr; parent = parent->getParentComponent())
        if (auto* lf = getOrvaLookAndFeel (*parent); lf != nullptr && lf != this)
            picture = lf->getButtonImage (state, over, down, lit);

    if (picture.isValid())
    {
        const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                             .getTransformToFit (picture.getBounds().toFloat(), button.getLocalBounds().toFloat());
        // The button is given the same transform as the drawing below, so what it knows of the
        // picture's place agrees with the screen.
        button.setImageTransform (fit);
        g.drawImageTransformed (picture, fit);
        return;
    }

    // No picture is shown, so a transform left from an earlier paint is reset to the identity.
    button.setImageTransform ({});
    const bool toggledOn = button.getToggleState();
    auto face = findColour (backgroundColourId, &button);
    // Only a button with exactly two states shows its toggle in the face. The normal colour is
    // laid over the background, so a translucent one mixes with it.
    if (button.getNumberOfStates() == 2 && toggledOn)
        face = face.overlaidWith (findColour (normalColourId, &button));
    drawOrvaButtonBackground (g, button, face, over, down);

    // The highlight colour goes to the text only while the button is lit but not toggled on; a
    // toggled button keeps the ordinary text colour.
    auto text = findColour (lit && ! toggledOn ? highlightColourId : buttonTextColourId, &button);
    text = text.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    drawDefaultButtonFace (g, button, text, button.getCurrentButtonText());
}

void OrvaLookAndFeel::drawOrvaButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& base,
                                                bool isMouseOver, bool isButtonDown)
{
    const int w = button.getWidth(), h = button.getHeight();
    // The corner follows the shorter side: a 100 x 24 button gets the smaller of 10 and 2.
    const float corner = (float) juce::jmin (juce::roundToInt (h * 0.1f), juce::roundToInt (w * 0.1f));
    juce::Path outline;
    // The inset of 2 leaves room for the outline, which at its widest reaches 1 pixel outside this
    // path.
    outline.addRoundedRectangle (2.0f, 2.0f, (float) w - 4.0f, (float) h - 4.0f, corner);

    auto colour = base;
    // Down counts only while the mouse is over the button, so dragging off it shows the unpressed
    // face. On hover a bright face darkens and a dark one lightens, so the change is visible on
    // both.
    if (isMouseOver)
        colour = isButtonDown ? colour.brighter (0.4f)
                              : (colour.getBrightness() > 0.5f ? colour.darker (0.1f) : colour.brighter (0.1f));

    // The gradient is radial about the top left corner with the height as its radius, so on a wide
    // button everything further away has the dark end colour.
    g.setGradientFill (juce::ColourGradient (colour.brighter (0.2f), 0.0f, 0.0f, colour.darker (0.5f), 0.0f, (float) h, true));
    g.fillPath (outline);

    auto* orvaButton = dynamic_cast<OrvaButton*> (&button);
    // A framework button has no highlight and gets the contrasting outline. Its alpha is set
    // outright, so the alpha of the outline colour has no effect.
    const auto stroke = orvaButton != nullptr && orvaButton->isHighlighted()
                            ? findColour (highlightColourId, &button)
                            : findColour (outlineColourId, &button).contrasting (1.0f).withAlpha (isMouseOver ? 0.6f : 0.4f);
    g.setColour (stroke);
    g.strokePath (outline, juce::PathStrokeType (isMouseOver ? 2.0f : 1.4f));
}

namespace
{
    void drawFaceText (juce::Graphics& g, const juce::Button& button, juce::Font font, juce::Colour colour, const juce::String& text)
    {
        const int w = button.getWidth(), h = button.getHeight();
        g.setColour (colour);

        const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
        const int f = juce::roundToInt (0.6f * font.getHeight());
        const int corner = juce::jmin (w, h) / 2;
        // A side joined to a neighbour gets a smaller indent. For an 80 x 24 button with a 14.4
        // font, f is 9 and corner 12, giving 8 on a free side and 5 on a joined one.
        const int left = juce::jmin (f, 2 + corner / (button.isConnectedOnLeft() ? 4 : 2));
        const int right = juce::jmin (f, 2 + corner / (button.isConnectedOnRight() ? 4 : 2));

        // Text wider than the whole button drops to 60 percent of the font height and gives up its
        // side indents. Both branches allow two lines and squeeze the text to 70 percent of its
        // width at most.
        if (font.getStringWidthFloat (text) > (float) w)
        {
            g.setFont (font.withHeight (0.6f * font.getHeight()));
            g.drawFittedText (text, 0, yIndent, w, h - 2 * yIndent, juce::Justification::centred, 2, 0.7f);
        }
        else
        {
            g.setFont (font);
            g.drawFittedText (text, left, yIndent, w - left - right, h - 2 * yIndent, juce::Justification::centred, 2, 0.7f);
        }
    }
} // namespace

void OrvaLookAndFeel::drawDefaultButtonFace (juce::Graphics& g, const juce::Button& button, juce::Colour textColour,
                                             const juce::String& text)
{
    // The font is 60 percent of the height up to a limit of 15, which is reached at a height of
    // 25.
    drawFaceText (g, button, juce::Font (juce::jmin (0.6f * (float) button.getHeight(), 15.0f)), textColour, text);
}

void OrvaLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                            bool isMouseOverButton, bool isButtonDown)
{
    drawOrvaButtonBackground (g, button, backgroundColour, isMouseOverButton, isButtonDown);
}

void OrvaLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The colour for the off state is used whether or not the button is toggled on.
    const auto colour = button.findColour (juce::TextButton::textColourOffId)
                            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    drawFaceText (g, button, getTextButtonFont (button, button.getHeight()), colour, button.getButtonText());
}

void OrvaLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOverButton, bool isButtonDown)
{
    // The box grows with the button up to 20: a height of 18 gives 14, and 30 gives 20. Only the
    // box is drawn here, not the button's text.
    const int size = juce::jmin (button.getHeight() - 4, 20);
    drawOrvaTickBox (g, button, 1, 1, size, size, button.getToggleState(), button.isEnabled(), isMouseOverButton, isButtonDown);
}

void OrvaLookAndFeel::drawOrvaTickBox (juce::Graphics& g, juce::Component&, int x, int y, int w, int h, bool ticked,
                                       bool isEnabled, bool isMouseOverButton, bool)
{
    // Drawn in an 8 x 8 design space; strokes scale with it.
    const auto toBox = juce::AffineTransform::scale ((float) w / 8.0f, (float) h / 8.0f).translated ((float) x, (float) y);

    juce::Path box;
    box.addRoundedRectangle (0.0f, 2.0f, 6.0f, 6.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.fillPath (box, toBox);
    g.setColour (juce::Colours::black);
    g.strokePath (box, juce::PathStrokeType (1.0f), toBox);

    // Hovering adds a second, wider translucent stroke over the outline, for disabled boxes too.
    // It comes before the tick so that it doesn't dim it.
    if (isMouseOverButton)
    {
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.strokePath (box, juce::PathStrokeType (3.0f), toBox);
    }

    if (ticked)
    {
        juce::Path tick;
        tick.startNewSubPath (1.5f, 4.5f);
        tick.lineTo (3.0f, 6.0f);
        tick.lineTo (4.5f, 2.8f);
        g.setColour (isEnabled ? ksOrange() : juce::Colour (0xFF808080));
        g.strokePath (tick, juce::PathStrokeType (3.0f), toBox);
    }
}

void OrvaLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked,
                                   bool, bool, bool)
{
    // The sphere takes 70 percent of the width and is centred in the height: in 20 x 20 it
    // measures 14 and starts 3 down. The tick shows by colour alone, and the enabled and mouse
    // states are ignored.
    const float d = 0.7f * w;
    drawGlassSphere (g, x, y + (h - d) / 2.0f, d, ticked ? juce::Colour (0xFF008000) : juce::Colours::red.darker (0.4f), 0.3f);
}

//==============================================================================
void OrvaLookAndFeel::createVuMeterImages (const VuMeterDisplayBase* display, juce::Image& unlitImage, juce::Image& litImage,
                                           int width, int height, int segmentLength, int gapLength) const
{
    // The unlit image comes first here, while createClippingIndicatorImages takes the lit one
    // first. Both are images, so the compiler won't notice a swap.
    prepareImagePair (unlitImage, litImage, width, height,
                      litImage.isValid() && litImage.getBounds() == juce::Rectangle<int> (width, height));

    // A special colour counts only if it has been set; otherwise the caller's default applies.
    auto replaced = [this, display] (juce::Colour colour, int id)
    { return isColourSpecified (id, display) ? findColour (id, display) : colour; };

    const auto normal = findColour (normalColourId, display);
    const auto top = replaced (normal, vuMeterTopColourId);
    // The quarter colour has two steps of fallback: the alternative colour if it is set, and the
    // normal colour after that.
    const auto quarter = isColourSpecified (vuMeterQuarterColourId, display) ? findColour (vuMeterQuarterColourId, display)
                                                                              : replaced (normal, alternativeColourId);
    const auto bottom = replaced (normal, vuMeterBottomColourId);
    const auto unlit = replaced (juce::Colours::black, vuMeterUnlitColourId);

    {
        juce::Graphics g (litImage);
        juce::ColourGradient gradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) height, false);
        // The stop lies a quarter of the way down from the top: at y 50 in a meter 200 high.
        gradient.addColour (0.25, quarter);
        g.setGradientFill (gradient);
        g.fillAll();
    }
    {
        juce::Graphics g (unlitImage);
        g.setColour (unlit);
        g.fillAll();
    }

    // Without a segment length the meter is one continuous bar. The test also ensures that the
    // loop below moves forward.
    if (segmentLength <= 0)
        return;

    const auto separator = replaced (ksGrey(), vuMeterSeparatorColourId);
    // A negative gap would never end the loop: it counts as 0.
    const int gap = juce::jmax (0, gapLength);
    // Both images get their separators at the same heights, so the segments line up when part of
    // one is shown beside part of the other.
    for (auto* image : { &litImage, &unlitImage })
    {
        juce::Graphics g (*image);
        g.setColour (separator);
        // The first separator follows one full segment: with a height of 20, segments of 3 and a
        // gap of 1 they lie at 3, 7, 11, 15 and 19. A gap of 0 fills nothing.
        for (int y = segmentLength; y < height; y += segmentLength + gap)
            g.fillRect (0, y, width, gap);
    }
}

void OrvaLookAndFeel::createClippingIndicatorImages (const VuMeterDisplayBase* display, juce::Image& litImage,
                                                     juce::Image& unlitImage, int width, int height, int x) const
{
    // The pair is kept only if the lit image has an alpha channel, as the area around the lamp has
    // to stay transparent.
    prepareImagePair (litImage, unlitImage, width, height,
                      litImage.getFormat() == juce::Image::ARGB && unlitImage.isValid()
                          && unlitImage.getBounds() == juce::Rectangle<int> (width, height));

    auto replaced = [this, display] (juce::Colour colour, int id)
    { return isColourSpecified (id, display) ? findColour (id, display) : colour; };

    const auto lit = replaced (findColour (normalColourId, display), clipLampLitColourId);
    const auto unlit = replaced (ksGrey(), clipLampUnlitColourId);

    for (auto [image, colour] : { std::pair { &litImage, lit }, std::pair { &unlitImage, unlit } })
    {
        // A reused image still holds the old lamp, and the sphere doesn't cover the corners, so
        // the image is cleared before drawing.
        image->clear (image->getBounds());
        juce::Graphics g (*image);
        // The lamp's size is the image height and x is its left edge; the rest of the width stays
        // transparent.
        drawGlassSphere (g, (float) x, 0.0f, (float) height, colour, 0.5f);
    }
}
} // namespace orva
