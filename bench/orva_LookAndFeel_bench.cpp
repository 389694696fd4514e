// One offscreen paint of a mixer-like panel drawn by the look and feel from pictures:
// 12 masked 39 x 39 knobs, 3 image faders and 12 image buttons (goal: under 2 ms).

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Edge of one square frame, shared by the strip, the arc mask and the knob bounds. The drawing
// coordinates below are literals fitted to 39 (centre 19.5), so a new size means changing them
// too.
constexpr int knobSize = 39;
constexpr int numFrames = 32;
// The check after the paint loop compares canvas pixels with the knob, track and button colours
// exactly. They are opaque, so blending over the background does not shift them.
const juce::Colour knobColour (0xFF303840), trackColour (0xFF202020), thumbColour (0xFFC0C0C8), buttonColour (0xFF505A64);

/** A film strip of knob faces, one indicator angle per frame. */
juce::Image makeKnobStrip()
{
    // Frames are stacked downwards in a picture of 39 x 1248 pixels, and frame k starts at y = k *
    // 39. The cleared background leaves everything around the knob face transparent.
    juce::Image strip (juce::Image::ARGB, knobSize, knobSize * numFrames, true);
    juce::Graphics g (strip);
    for (int k = 0; k < numFrames; ++k)
    {
        const float top = (float) (k * knobSize);
        g.setColour (knobColour);
        g.fillEllipse (8.0f, top + 8.0f, 23.0f, 23.0f);
        // A full turn is split into 32 steps with frame 0 pointing up. Frame 8 is a quarter turn:
        // sin is 1 and cos is 0, so the line ends at x = 29.5, level with the centre. Frame 31
        // stops one step short of frame 0.
        const float angle = (float) k * juce::MathConstants<float>::twoPi / (float) numFrames;
        g.setColour (juce::Colours::white);
        g.drawLine (19.5f, top + 19.5f, 19.5f + 10.0f * std::sin (angle), top + 19.5f - 10.0f * std::cos (angle), 2.0f);
    }
    return strip;
}

/** Opaque everywhere but a ring around the knob, where the arcs show. */
juce::Image makeArcMask()
{
    juce::Image mask (juce::Image::ARGB, knobSize, knobSize, true);
    juce::Graphics g (mask);
    juce::Path outside;
    outside.addRectangle (0.0f, 0.0f, (float) knobSize, (float) knobSize);
    outside.addEllipse (2.0f, 2.0f, 35.0f, 35.0f);
    // With the even-odd rule the ellipse, lying inside the rectangle, counts as a hole, so only
    // the area outside it is filled. The disc filled afterwards closes the middle, which leaves a
    // transparent ring between radius 12.5 and 17.5.
    outside.setUsingNonZeroWinding (false);
    g.setColour (juce::Colours::black);
    g.fillPath (outside);
    g.fillEllipse (7.0f, 7.0f, 25.0f, 25.0f);
    return mask;
}

// The rounded corners stay transparent, so a pixel check has to read away from them.
juce::Image filled (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (colour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 3.0f);
    return image;
}

// The vector owns the widgets, and the raw pointers only observe some of them for the pixel
// checks. They are valid until the destructor clears the vector.
struct MixerPanel : juce::Component
{
    orva::OrvaLookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<juce::Component>> widgets;
    orva::OrvaSlider* firstKnob = nullptr;
    orva::OrvaSlider* lastKnob = nullptr;
    orva::OrvaSlider* firstFader = nullptr;
    orva::OrvaButton* firstButton = nullptr;

    MixerPanel()
    {
        // JUCE children without a look and feel of their own use their parent's, so this one call
        // reaches the widgets added below.
        setLookAndFeel (&lookAndFeel);
        lookAndFeel.setColour (orva::OrvaLookAndFeel::rotaryValueArcColourId, juce::Colours::orange);
        lookAndFeel.setRotarySliderImages (makeKnobStrip(), knobSize, true);
        lookAndFeel.setImage (orva::OrvaLookAndFeel::rotarySliderMask, makeArcMask());
        lookAndFeel.setImage (orva::OrvaLookAndFeel::verticalSliderBackground, filled (20, 100, trackColour));
        lookAndFeel.setImage (orva::OrvaLookAndFeel::verticalSliderThumbOver, filled (30, 16, thumbColour.brighter()));
        lookAndFeel.setImage (orva::OrvaLookAndFeel::verticalSliderThumb, filled (30, 16, thumbColour));
        const auto buttonPicture = orva::ImageRegistry::store (filled (40, 20, buttonColour));

        for (int i = 0; i < 12; ++i)
        {
            auto knob = std::make_unique<orva::OrvaSlider> ("knob" + juce::String (i));
            knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            // Values run from 1/13 to 12/13 of the range, so no knob sits at either end and the
            // last one is well past the middle.
            knob->setValue (knob->getMinimum() + (knob->getMaximum() - knob->getMinimum()) * (i + 1) / 13.0);
            // Six knobs to a row at a 45 pixel pitch: knob 7 lands at (55, 55).
            knob->setBounds (10 + (i % 6) * 45, 10 + (i / 6) * 45, knobSize, knobSize);
            // The raw pointers must be taken before the move below, which leaves the local pointer
            // empty.
            firstKnob = firstKnob != nullptr ? firstKnob : knob.get();
            lastKnob = knob.get();
            add (std::move (knob));
        }
        for (int i = 0; i < 3; ++i)
        {
            auto fader = std::make_unique<orva::OrvaSlider> ("fader" + juce::String (i));
            fader->setSliderStyle (juce::Slider::LinearVertical);
            fader->setValue (fader->getMinimum() + (fader->getMaximum() - fader->getMinimum()) * 0.25 * (i + 1));
            fader->setBounds (30 + i * 90, 110, 30, 180);
            firstFader = firstFader != nullptr ? firstFader : fader.get();
            add (std::move (fader));
        }
        for (int i = 0; i < 12; ++i)
        {
            auto button = std::make_unique<orva::OrvaButton> ("button" + juce::String (i), 2);
            button->setImage (orva::OrvaButton::normalState0, buttonPicture);
            // Two columns of six: button 5 lands at (340, 70).
            button->setBounds (290 + (i % 2) * 50, 10 + (i / 2) * 30, 40, 20);
            firstButton = firstButton != nullptr ? firstButton : button.get();
            add (std::move (button));
        }
        setSize (400, 300);
    }

    ~MixerPanel() override
    {
        // The widgets go while the look and feel still exists. The panel then lets go of it, since
        // JUCE expects no component to be using a look and feel when it is destroyed.
        widgets.clear();
        setLookAndFeel (nullptr);
    }

    void add (std::unique_ptr<juce::Component> widget)
    {
        // A JUCE parent does not own its children, so the widget is also kept in the vector.
        // Moving the pointer does not move the component.
        addAndMakeVisible (*widget);
        widgets.push_back (std::move (widget));
    }

    // The opaque fill covers the whole canvas, so each pass paints over the last one instead of
    // blending onto it.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF151515)); }
};

void BM_MixerPanelPaint (benchmark::State& state)
{
    MixerPanel panel;
    juce::Image canvas (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        // Paints the panel and its children straight into the image, with no window needed.
        panel.paintEntireComponent (g, true);
    }

    // Widget positions are relative to the panel, whose origin is the canvas origin, so adding
    // them gives canvas pixels.
    auto at = [&canvas] (juce::Component* c, int x, int y) { return canvas.getPixelAt (c->getX() + x, c->getY() + y); };
    // Knob face, the value arc at 12 o'clock in the ring of a knob turned past it, a fader
    // track, a button picture.
    const bool knobDrawn = at (panel.firstKnob, 12, 19) == knobColour;
    // Pixel (19, 4) is 15 pixels above the knob's centre, inside the mask's ring of 12.5 to 17.5.
    const bool arcDrawn = at (panel.lastKnob, 19, 4) == juce::Colours::orange;
    const bool faderDrawn = at (panel.firstFader, 15, 100) == trackColour;
    const bool buttonDrawn = at (panel.firstButton, 20, 10) == buttonColour;
    if (! (knobDrawn && arcDrawn && faderDrawn && buttonDrawn))
        state.SkipWithError ("the panel was not drawn from its pictures");
}
} // namespace

BENCHMARK (BM_MixerPanelPaint)->Unit (benchmark::kMillisecond);
