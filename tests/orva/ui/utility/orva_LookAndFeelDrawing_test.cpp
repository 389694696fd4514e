/*
 * Draws buttons, sliders, toggles and level meters into off-screen images and judges them by
 * single pixels, by pixel counts or against a reference image. Pictures can come from the
 * component's own slots, from its look and feel or from a parent's, and the tests move them
 * between these places to show which one is used and when the drawn fallback takes over. Test
 * colours are chosen so that a pixel tells where it came from. A look and feel set on a component
 * is taken off again at the end of the test or loop pass, because JUCE asserts when one is
 * destroyed while still in use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

using namespace orva;
using juce::Colour;

namespace
{
using LF = OrvaLookAndFeel;

// ARGB keeps the alpha of the colour, so an opaque colour makes the whole picture opaque, as the
// hit tests need.
juce::Image solid (int w, int h, Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** A track picture whose column x has red x, so a drawn pixel names its source column. */
juce::Image columnCoded (int w, int h)
{
    // Needs no clearing, as the loop writes each pixel. Red has 8 bits, so the columns stay
    // distinct up to a width of 256.
    juce::Image image (juce::Image::ARGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, Colour ((juce::uint8) x, 200, 10));
    return image;
}

// Paints at scale 1 and clipped to the component's bounds, so image and component coordinates
// agree. For a component that is not opaque, pixels left unpainted have alpha 0, which many
// expectations below rely on.
juce::Image snapshot (juce::Component& c)
{
    c.setVisible (true);
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// Compares the four channels one by one, alpha included. The 8-bit values are promoted to int
// before the subtraction, so a negative difference does not wrap.
bool near (Colour a, Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    // Checked first because the loops index both images with the size of one of them.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** Three images for a linear horizontal slider: the column-coded track and two
    transparent 16-pixel thumbs (half size 8). */
void giveHorizontalImages (LF& lf)
{
    // The thumbs are transparent so that they hide no track column from columnAt, while their
    // width still sets the thumb size.
    lf.setImage (LF::horizontalSliderBackground, columnCoded (40, 20));
    lf.setImage (LF::horizontalSliderThumbOver, juce::Image (juce::Image::ARGB, 16, 20, true));
    lf.setImage (LF::horizontalSliderThumb, juce::Image (juce::Image::ARGB, 16, 20, true));
}

/** The source column shown at canvas column x, or -1 when not the track. */
int columnAt (const juce::Image& canvas, int x, int y)
{
    const auto c = canvas.getPixelAt (x, y);
    // Alpha is part of the test so that an empty pixel gives -1 and is not taken for column 0,
    // whose red is 0 as well.
    return c.getGreen() == 200 && c.getBlue() == 10 && c.getAlpha() == 255 ? c.getRed() : -1;
}
} // namespace

TEST (OrvaLookAndFeelDrawing, APictureIsCentredAndHitOnlyWhereOpaque)
{
    LF lf;
    OrvaButton button ("pictured", 2);
    button.setLookAndFeel (&lf);
    button.setSize (80, 40);
    button.setImage (OrvaButton::normalState0, ImageRegistry::store (solid (40, 40, Colour (0xFF2040C0))));

    const auto image = snapshot (button);
    // A 40-pixel picture centred in 80 columns covers 20 to 59, so 19 and 60 are the first columns
    // outside it.
    EXPECT_EQ (image.getPixelAt (20, 20), Colour (0xFF2040C0));
    EXPECT_EQ (image.getPixelAt (59, 39), Colour (0xFF2040C0));
    EXPECT_EQ (image.getPixelAt (19, 20).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (60, 20).getAlpha(), 0);
    // Hits follow the picture's columns 20 to 59, not the full width of the button.
    EXPECT_TRUE (button.hitTest (40, 20));
    EXPECT_FALSE (button.hitTest (10, 20));
    EXPECT_FALSE (button.hitTest (70, 20));
    button.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeelDrawing, APictureFromAParentsLookAndFeel)
{
    LF parentLf, ownLf;
    juce::Component parent;
    parent.setLookAndFeel (&parentLf);
    parentLf.setImage (LF::buttonNormal, solid (30, 30, Colour (0xFF00A0A0)));
    // The slot is buttonNormal plus the state. The button's own look and feel gets no picture, so
    // both have to be found through the parent.
    parentLf.setImage (LF::buttonNormal + 1, solid (30, 30, Colour (0xFFA000A0)));
    OrvaButton button ("borrowed", 2);
    button.setLookAndFeel (&ownLf);
    parent.addAndMakeVisible (button);
    parent.setSize (30, 30);
    button.setSize (30, 30);
    EXPECT_EQ (snapshot (button).getPixelAt (15, 15), Colour (0xFF00A0A0));
    button.setState (1, false);
    EXPECT_EQ (snapshot (button).getPixelAt (15, 15), Colour (0xFFA000A0)) << "the picture of the state";
    // Cuts the way to the parent's pictures; the button's own look and feel stays set but has none
    // to offer.
    parent.removeChildComponent (&button);
    EXPECT_NE (snapshot (button).getPixelAt (15, 15), Colour (0xFFA000A0)) << "no parent: the drawn face";
    button.setLookAndFeel (nullptr);
    parent.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeelDrawing, ButtonHitMaskFromAParentsSlot)
{
    LF parentLf, ownLf;
    juce::Component parent;
    parent.setLookAndFeel (&parentLf);
    parentLf.setImage (LF::buttonNormal, solid (10, 10, Colour (0xFFFFFFFF)));
    OrvaButton button ("mask", 1);
    button.setLookAndFeel (&ownLf);
    parent.addAndMakeVisible (button);
    button.setSize (30, 30);
    // The mask lies at the button's top left corner and is not centred as a drawn picture is:
    // centred, its 10 pixels would cover 10 to 19 and miss (5, 5).
    EXPECT_TRUE (button.hitTest (5, 5));
    EXPECT_FALSE (button.hitTest (20, 20)) << "outside the parent's slot-80 area";
    parent.removeChildComponent (&button);
    EXPECT_TRUE (button.hitTest (20, 20)) << "no mask anywhere: the whole button";
    button.setLookAndFeel (nullptr);
    parent.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeelDrawing, TrackPictureIsSlicedAcrossTheBackgroundRectangle)
{
    LF lf;
    giveHorizontalImages (lf);
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    slider.setBounds (0, 0, 200, 20);

    // Half thumb size 8: the background rectangle is x - 10 wide by 20 more: 0 to 200.
    juce::Image canvas (juce::Image::ARGB, 220, 20, true);
    {
        // The block ends the Graphics before the canvas is read.
        juce::Graphics g (canvas);
        lf.drawLinearSlider (g, 10, 0, 180, 20, 10.0f, 10.0f, 190.0f, juce::Slider::LinearHorizontal, slider);
    }
    for (int x = 0; x < 200; ++x)
    {
        // The 40-column track is cut at its middle. Source columns 0 to 19 keep the left end, 20
        // to 39 go to the right end (180 - 160 = 20, 199 - 160 = 39), and column 20 is repeated to
        // fill the stretch between them. A picture scaled as a whole would fail from the first
        // columns on.
        const int expected = x < 20 ? x : (x < 180 ? 20 : x - 160);
        ASSERT_EQ (columnAt (canvas, x, 10), expected) << "column " << x;
    }
    // The canvas is 20 columns wider than the track, so that drawing past its end would show here.
    EXPECT_EQ (columnAt (canvas, 205, 10), -1) << "clipped to the background rectangle";
    slider.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeelDrawing, LinearPicturesFromTheSliderItselfOrAParent)
{
    // Cases: where the three horizontal pictures are. A slider drawn from pictures shows
    // track columns; one without draws the fallback, which has none.
    enum Where { ownSlider, parentLf, partialOwnLf, nowhere };
    for (const auto where : { ownSlider, parentLf, partialOwnLf, nowhere })
    {
        // Made anew in each pass, so that no slot filled for one case is still filled in the next.
        LF ownLf, upperLf;
        juce::Component parent;
        parent.setLookAndFeel (&upperLf);
        OrvaSlider slider ("fader");
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setLookAndFeel (&ownLf);
        parent.addAndMakeVisible (slider);
        parent.setSize (200, 20);
        slider.setBounds (0, 0, 200, 20);

        if (where == ownSlider)
        {
            slider.setImage (0, ImageRegistry::store (columnCoded (40, 20)));
            slider.setImage (1, ImageRegistry::store (juce::Image (juce::Image::ARGB, 16, 20, true)));
            slider.setImage (2, ImageRegistry::store (juce::Image (juce::Image::ARGB, 16, 20, true)));
        }
        if (where == parentLf || where == partialOwnLf)
            giveHorizontalImages (upperLf);
        if (where == partialOwnLf)
        {
            // Two of the three horizontal slots, without the thumb for the mouse-over state. The
            // incomplete set is passed over as a whole and the parent's complete one is used.
            // Magenta has green 0, so if this background were drawn, columnAt would find no track
            // column.
            ownLf.setImage (LF::horizontalSliderBackground, solid (40, 20, Colour (0xFFFF00FF)));
            ownLf.setImage (LF::horizontalSliderThumb, solid (16, 20, Colour (0xFFFF00FF)));
        }
        // Called by hand because setBounds ran before the pictures were set, and setting the same
        // size again would not bring another call.
        slider.resized();

        const auto image = snapshot (slider);
        int trackColumns = 0;
        for (int x = 0; x < 200; ++x)
            trackColumns += columnAt (image, x, 10) >= 0;
        // Asks for clearly more than half of the 200 columns rather than for all of them, which is
        // enough to tell a track from the fallback. A failure prints the case as a number, from 0
        // for ownSlider to 3 for nowhere.
        EXPECT_EQ (trackColumns > 150, where != nowhere) << "case " << where;

        parent.removeChildComponent (&slider);
        slider.setLookAndFeel (nullptr);
        parent.setLookAndFeel (nullptr);
    }
}

TEST (OrvaLookAndFeelDrawing, ThumbRadiusFromPicturesElseTheFrameworks)
{
    LF lf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    slider.setSize (100, 10);
    // Height 10 and width 100 give min (7, 5, 50) + 2 = 7, so here the height decides.
    EXPECT_EQ (lf.getSliderThumbRadius (slider), 7) << "min (7, h / 2, w / 2) + 2";
    giveHorizontalImages (lf);
    // Half the 16 columns of the thumb picture; the slider's own size no longer matters.
    EXPECT_EQ (lf.getSliderThumbRadius (slider), 8);

    // The centre is at 10 + 0.5 * 180 = 100. Half size 8 to either side gives x 92 and width 16,
    // and the height is passed through.
    const auto rect = LF::getSliderThumbRect (10, 0, 180, 20, 0.5, 8, false);
    EXPECT_EQ (rect, juce::Rectangle<int> (92, 0, 16, 20));
    // A vertical slider grows along y: 10 pixels at each end take y from 10 to 0 and the height
    // from 100 to 120, while x and width stay.
    EXPECT_EQ (LF::getSliderBackgroundRect (0, 10, 20, 100, 8, true), juce::Rectangle<int> (0, 0, 20, 120));
    slider.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeelDrawing, ABarWithATransparentThumbColourDrawsNothing)
{
    LF lf;
    for (const bool transparent : { true, false })
    {
        juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lf);
        slider.setSize (100, 20);
        // The middle of the slider's default range of 0 to 10, so that a visible thumb colour has
        // a bar to fill.
        slider.setValue (5.0);
        if (transparent)
            slider.setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);

        // The slider frames a bar without text box itself: only the inside is the look's.
        const auto image = snapshot (slider);
        int drawn = 0;
        for (int y = 1; y < 19; ++y)
            for (int x = 1; x < 99; ++x)
                drawn += image.getPixelAt (x, y).getAlpha() != 0;
        // Checks both directions at once: no pixel inside for the transparent colour, at least one
        // for the default colour.
        EXPECT_EQ (drawn == 0, transparent);
        slider.setLookAndFeel (nullptr);
    }
}

TEST (OrvaLookAndFeelDrawing, TickBoxSizesAndTickColours)
{
    LF lf;
    const Colour white (0xFFFFFFFF), grey (0xFF808080);
    // Three sample points: (6, 9) lies in both box sizes, (13, 18) only in the larger one, and (8,
    // 14) is where the tick shows. Colour() is transparent and stands for a point outside the box.
    const struct { int height; bool ticked, enabled; Colour atBoth, atLargeOnly, atTick; } cases[] = {
        { 30, false, true, white, white, white },
        { 16, false, true, white, Colour(), white },
        { 30, true, true, white, white, ksOrange() },
        { 30, true, false, white, white, grey },
    };
    for (const auto& c : cases)
    {
        juce::ToggleButton toggle ("toggle");
        toggle.setLookAndFeel (&lf);
        toggle.setSize (60, c.height);
        toggle.setToggleState (c.ticked, juce::dontSendNotification);
        toggle.setEnabled (c.enabled);
        const auto image = snapshot (toggle);
        // A 20-pixel box spans x 1 to 16 and y 6 to 21; a 12-pixel one x 1 to 10, y 4 to 13.
        EXPECT_EQ (image.getPixelAt (6, 9), c.atBoth) << c.height;
        EXPECT_EQ (image.getPixelAt (13, 18), c.atLargeOnly) << c.height;
        // Row 14 lies below the 12-pixel box, which ends at row 13, so this point says something
        // about the tick only in the 30-pixel toggle.
        if (c.height == 30)
            EXPECT_EQ (image.getPixelAt (8, 14), c.atTick) << "ticked " << c.ticked << " enabled " << c.enabled;
        toggle.setLookAndFeel (nullptr);
    }
}

TEST (OrvaLookAndFeelDrawing, SliderButtonsFromSlotsOrTheFramework)
{
    LF lf;
    juce::Slider slider;
    // The three pictures differ in their blue value, so no two of them are equal in content when
    // their codes are compared below.
    lf.setImage (LF::incrementButtonNormal, solid (8, 8, Colour (0xFF000001)));
    lf.setImage (LF::incrementButtonDown, solid (8, 8, Colour (0xFF000002)));
    // The caller owns the button that createSliderButton returns. Two of the three increment
    // pictures are not enough, so this one is the framework's.
    std::unique_ptr<juce::Button> framework (lf.createSliderButton (slider, true));
    EXPECT_EQ (dynamic_cast<OrvaButton*> (framework.get()), nullptr) << "slot 76 empty";

    lf.setImage (LF::incrementButtonOver, solid (8, 8, Colour (0xFF000003)));
    std::unique_ptr<juce::Button> made (lf.createSliderButton (slider, true));
    auto* button = dynamic_cast<OrvaButton*> (made.get());
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), "+");
    EXPECT_EQ (button->getNumberOfStates(), 2u);
    const auto normal = lf.getImageCode (74), pressed = lf.getImageCode (75), over = lf.getImageCode (76);
    // Slots 4 and 5 repeat slots 0 and 1 with the two pictures swapped. Slot 8 has the mouse-over
    // picture, and slot 12 is left at code 0.
    const struct { int slot; juce::int64 code; } slots[] = { { 0, normal }, { 1, pressed }, { 4, pressed }, { 5, normal }, { 8, over }, { 12, 0 } };
    for (const auto& s : slots)
        EXPECT_EQ (button->getImageCode (s.slot), s.code) << s.slot;

    // The decrement slots were not filled, and the increment pictures do not stand in for them.
    std::unique_ptr<juce::Button> minus (lf.createSliderButton (slider, false));
    EXPECT_EQ (dynamic_cast<OrvaButton*> (minus.get()), nullptr);
}

TEST (OrvaLookAndFeelDrawing, UnpicturedToggledButtonOverlaysItsFace)
{
    LF lf;
    // Half transparent, so that the toggled face is a mixture and can be told from a face simply
    // replaced by this colour.
    lf.setColour (LF::normalColourId, Colour (0x80FF0000));
    auto paint = [&lf] (bool on)
    {
        OrvaButton button ("face", 2);
        // Without text, because the reference draws the background alone.
        button.setButtonText ({}, -1);
        button.setLookAndFeel (&lf);
        button.setSize (60, 30);
        button.setState (on ? 1u : 0u, false);
        auto image = snapshot (button);
        button.setLookAndFeel (nullptr);
        return image;
    };
    // Paints the background directly with a given face colour, leaving out the button's own choice
    // of colour, which is what the test is about.
    auto reference = [&lf] (Colour face)
    {
        OrvaButton button ("reference", 1);
        button.setSize (60, 30);
        juce::Image image (juce::Image::ARGB, 60, 30, true);
        juce::Graphics g (image);
        lf.drawOrvaButtonBackground (g, button, face, false, false);
        return image;
    };

    const auto face = lf.findColour (LF::backgroundColourId);
    EXPECT_TRUE (sameImages (paint (false), reference (face)));
    EXPECT_TRUE (sameImages (paint (true), reference (face.overlaidWith (Colour (0x80FF0000)))));
    // Makes sure that the overlay is visible at all; otherwise the two comparisons above could
    // hold without showing anything.
    EXPECT_FALSE (sameImages (paint (true), paint (false)));
}

TEST (OrvaLookAndFeelDrawing, RotaryArcsShowThroughTheMask)
{
    LF lf;
    lf.setColour (LF::rotaryValueArcColourId, Colour (0xFF0000FF));
    lf.setColour (LF::rotaryRangeArcColourId, Colour (0xFF00FF00));

    OrvaSlider knob ("knob");
    knob.setSliderStyle (juce::Slider::Rotary);
    // Angles run clockwise from 12 o'clock, so the range covers the right half down to 6 o'clock.
    // The value 0.5 of 0 to 1 ends its arc at pi / 2, which is 3 o'clock.
    knob.setRotaryParameters (0.0f, juce::MathConstants<float>::pi, true);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5);
    knob.setLookAndFeel (&lf);
    knob.setSize (40, 40);
    // A transparent frame, and a mask hiding the bottom ten rows.
    knob.setImage (OrvaSlider::firstRotaryFrame, ImageRegistry::store (juce::Image (juce::Image::ARGB, 40, 40, true)));
    // Works the other way round from an alpha mask: its transparent pixels let the arcs through
    // and its opaque ones hide them.
    juce::Image mask (juce::Image::ARGB, 40, 40, true);
    mask.clear ({ 0, 30, 40, 10 }, juce::Colours::black);
    knob.setImage (73, ImageRegistry::store (mask));

    const auto image = snapshot (knob);
    // With the centre at (20, 20), (30, 10) lies between 12 and 3 o'clock, (30, 25) and (30, 35)
    // between 3 and 6, and (10, 10) in the left half, which the range does not reach.
    EXPECT_EQ (image.getPixelAt (30, 10), Colour (0xFF0000FF)) << "value arc: 12 to 3 o'clock";
    EXPECT_EQ (image.getPixelAt (30, 25), Colour (0xFF00FF00)) << "range arc only";
    EXPECT_EQ (image.getPixelAt (30, 35).getAlpha(), 0) << "masked";
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0) << "outside both arcs";
    EXPECT_TRUE (knob.getImageTransform().isIdentity());
    knob.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeelDrawing, VuSeparatorsAndGradient)
{
    LF lf;
    VuMeterDisplayBase display;
    display.setLookAndFeel (&lf);

    juce::Image unlit, lit;
    lf.createVuMeterImages (&display, unlit, lit, 10, 100, 4, 1);
    for (int y = 0; y < 100; ++y)
    {
        // Segment 4 and gap 1 repeat every 5 rows, so the separators are rows 4, 9, 14 and so on
        // to 99.
        const bool separator = y >= 4 && (y - 4) % 5 == 0;
        EXPECT_EQ (lit.getPixelAt (5, y) == ksGrey(), separator) << y;
        EXPECT_EQ (unlit.getPixelAt (5, y), separator ? ksGrey() : Colour (0xFF000000)) << y;
    }

    juce::Image plainUnlit, plainLit;
    lf.createVuMeterImages (&display, plainUnlit, plainLit, 10, 100, 0, 3);
    // With segment 0 the gap of 3 has no effect, so the gradient can be read without lines in it.
    // The tolerance allows for rows that do not lie exactly on a gradient stop.
    EXPECT_TRUE (near (plainLit.getPixelAt (5, 0), ksOrange(), 6));
    EXPECT_TRUE (near (plainLit.getPixelAt (5, 25), Colour (0xFFFFA500), 6));
    EXPECT_TRUE (near (plainLit.getPixelAt (5, 99), Colour (0xFF000000), 6));
    for (int y = 0; y < 100; ++y)
        ASSERT_NE (plainLit.getPixelAt (5, y), ksGrey()) << "no separators with segment 0";

    juce::Image negativeUnlit, negativeLit;
    lf.createVuMeterImages (&display, negativeUnlit, negativeLit, 10, 100, 4, -2);
    // With a gap of 1 this row was the first separator, so it tells whether a line is drawn.
    EXPECT_EQ (negativeUnlit.getPixelAt (5, 4), Colour (0xFF000000)) << "a negative gap is 0";
    display.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeelDrawing, VuColoursFromTheDisplaysChain)
{
    // The meter's look and feel is asked directly; the display's chain is of framework
    // look and feel objects, the parent's holding ids 3 and 10 (8 and 9 nowhere).
    LF lf;
    lf.setColour (LF::normalColourId, Colour (0xFFFF0000));
    lf.setColour (LF::alternativeColourId, Colour (0xFF00FF00));
    lf.setColour (LF::vuMeterBottomColourId, Colour (0xFF0000FF));
    juce::LookAndFeel_V4 parentLf, displayLf;
    // These two values are not expected in the images. The display's chain settles whether an id
    // counts as specified; the colour itself is then taken from the meter's own look and feel.
    parentLf.setColour (LF::alternativeColourId, Colour (0xFF123456));
    parentLf.setColour (LF::vuMeterBottomColourId, Colour (0xFF654321));
    juce::Component parent;
    parent.setLookAndFeel (&parentLf);
    VuMeterDisplayBase display;
    display.setLookAndFeel (&displayLf);
    parent.addChildComponent (display);

    juce::Image unlit, lit;
    lf.createVuMeterImages (&display, unlit, lit, 4, 100, 0, 0);
    EXPECT_TRUE (near (lit.getPixelAt (1, 0), Colour (0xFFFF0000), 6)) << "colour 2 at the top";
    EXPECT_TRUE (near (lit.getPixelAt (1, 25), Colour (0xFF00FF00), 6)) << "colour 3 at a quarter";
    EXPECT_TRUE (near (lit.getPixelAt (1, 99), Colour (0xFF0000FF), 6)) << "colour 10 at the bottom";

    parent.removeChildComponent (&display);
    juce::Image aloneUnlit, aloneLit;
    lf.createVuMeterImages (&display, aloneUnlit, aloneLit, 4, 100, 0, 0);
    // The meter's look and feel still holds its green for colour 3, but without the parent no
    // object in the chain specifies that id, so colour 2 takes its place.
    EXPECT_TRUE (near (aloneLit.getPixelAt (1, 25), Colour (0xFFFF0000), 6)) << "nothing specified up the chain: colour 2";
    display.setLookAndFeel (nullptr);
    parent.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeelDrawing, MeterImagesAreReusedAndLampsCleared)
{
    LF lf;
    // Half transparent, so that anything already in a re-used image shows through the new drawing.
    lf.setColour (LF::vuMeterUnlitColourId, Colour (0x80FF0000));
    VuMeterDisplayBase display;
    display.setLookAndFeel (&lf);

    juce::Image unlit, lit;
    lf.createVuMeterImages (&display, unlit, lit, 10, 20, 0, 0);
    const auto fresh = unlit.getPixelAt (3, 3);
    // Identifies the pixel storage: the same pointer later means that no new image was made.
    const auto* unlitPixels = unlit.getPixelData();
    // A marker that a newly made image could not contain.
    unlit.clear (unlit.getBounds(), Colour (0xFF0000FF));
    lf.createVuMeterImages (&display, unlit, lit, 10, 20, 0, 0);
    EXPECT_EQ (unlit.getPixelData(), unlitPixels) << "re-used";
    EXPECT_NE (unlit.getPixelAt (3, 3), fresh) << "drawn over, not cleared";
    // Only the height changes, and that is enough to replace both images.
    lf.createVuMeterImages (&display, unlit, lit, 10, 30, 0, 0);
    EXPECT_EQ (unlit.getHeight(), 30);
    EXPECT_EQ (lit.getHeight(), 30);

    juce::Image partnerless = solid (10, 20, Colour (0xFF0000FF)), missing;
    lf.createVuMeterImages (&display, partnerless, missing, 10, 20, 0, 0);
    EXPECT_TRUE (missing.isValid());
    // Having the right size was not enough to keep this image: its blue would have shown through
    // the half-transparent colour.
    EXPECT_EQ (partnerless.getPixelAt (3, 3), fresh) << "a missing partner makes both anew";

    juce::Image lampLit, lampUnlit;
    lf.createClippingIndicatorImages (&display, lampLit, lampUnlit, 20, 12, 3);
    const auto* lampPixels = lampLit.getPixelData();
    // The corner (0, 0) lies outside the lamp, which starts at x 3, so blue would remain there if
    // the lamp were drawn over the old content as the meter images are.
    lampLit.clear (lampLit.getBounds(), Colour (0xFF0000FF));
    lf.createClippingIndicatorImages (&display, lampLit, lampUnlit, 20, 12, 3);
    EXPECT_EQ (lampLit.getPixelData(), lampPixels);
    EXPECT_EQ (lampLit.getPixelAt (0, 0).getAlpha(), 0) << "cleared first";
    display.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeelDrawing, ClipLampSpheres)
{
    LF lf;
    VuMeterDisplayBase display;
    display.setLookAndFeel (&lf);
    juce::Image lit, unlit;
    lf.createClippingIndicatorImages (&display, lit, unlit, 20, 12, 3);

    // The expected lamp: x is the 3 given above and the diameter is the height of 12. Painting it
    // with the same framework call makes an exact comparison possible.
    auto sphere = [] (Colour colour)
    {
        juce::Image image (juce::Image::ARGB, 20, 12, true);
        juce::Graphics g (image);
        juce::LookAndFeel_V2::drawGlassSphere (g, 3.0f, 0.0f, 12.0f, colour, 0.5f);
        return image;
    };
    EXPECT_TRUE (sameImages (lit, sphere (Colour (0xFFFF0000)))) << "colour 13";
    EXPECT_TRUE (sameImages (unlit, sphere (ksGrey()))) << "colour 14";
    // The sphere reaches from x 3 to 15, so 1 and 16 lie on either side of it and 9 is its centre.
    EXPECT_EQ (lit.getPixelAt (1, 6).getAlpha(), 0);
    EXPECT_GT (lit.getPixelAt (9, 6).getAlpha(), 0);
    EXPECT_EQ (lit.getPixelAt (16, 6).getAlpha(), 0) << "diameter 12 from x 3";
    display.setLookAndFeel (nullptr);
}
