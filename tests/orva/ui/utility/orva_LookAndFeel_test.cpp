/*
 * Checks how the look and feel stores colours, fonts and pictures in numbered slots and which slot
 * answers when some are empty. Picture tests paint each image in a colour derived from its slot
 * number, store it, ask the look and feel for a picture and read the number back from one pixel,
 * so a wrong fallback shows up as a wrong number. Selection rules are written as tables of filled
 * slots, request and expected answer, with a fresh look and feel per row so that nothing carries
 * over. Colour and font tests compare stored values, inherited values and the fallback for ids
 * that nobody set. Tests that attach a look and feel to a component detach it again before either
 * goes away.
 */
#include <gtest/gtest.h>

#include <memory>

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ITunesLookAndFeel.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_LookAndFeel.h"
#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"
#include "orva/ui/utility/orva_OutlineEffect.h"

using namespace orva;
using juce::Colour;

namespace
{
using LF = OrvaLookAndFeel;

/** An opaque picture of one colour; the colour names the slot it is stored in. */
juce::Image solid (int w, int h, Colour colour)
{
    // The image is created without zeroing its memory, because the clear that follows paints the
    // whole area.
    juce::Image image (juce::Image::ARGB, w, h, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// Red carries the slot and green its complement, so slot 80 becomes (80, 175, 7). Slots must fit
// in 0 to 255. The colour is opaque, so it comes back unchanged from an ARGB image, which stores
// its pixels multiplied by alpha.
Colour slotColour (int slot) { return Colour ((juce::uint8) slot, (juce::uint8) (255 - slot), 7); }

/** The slot whose colour the picture has, -1 for none, -2 for an unknown picture. */
int slotOf (const juce::Image& image)
{
    if (! image.isValid())
        return -1;
    // Red gives a candidate slot, and rebuilding the full colour from it confirms the candidate. A
    // transparent pixel reads as red 0 but fails the green and blue comparison, so it gives -2 and
    // is not mistaken for slot 0.
    const auto c = image.getPixelAt (0, 0);
    return c == slotColour (c.getRed()) ? c.getRed() : -2;
}

/** A film strip whose frame k is coloured k. */
juce::Image strip (int frameSize, int length, bool vertical)
{
    // Created zeroed, because a remainder shorter than a frame is not painted below and must stay
    // transparent.
    juce::Image image (juce::Image::ARGB, vertical ? frameSize : length, vertical ? length : frameSize, true);
    // Paints whole frames only: a length of 1290 with frames of 40 gives 32 frames and leaves 10
    // pixels. frameSize must be above zero, or the condition would hold for any k.
    for (int k = 0; (k + 1) * frameSize <= length; ++k)
        image.clear (vertical ? juce::Rectangle<int> (0, k * frameSize, frameSize, frameSize)
                              : juce::Rectangle<int> (k * frameSize, 0, frameSize, frameSize),
                     slotColour (LF::rotarySliderFirstFrame + k));
    return image;
}

struct CountingManager : AppearanceManager
{
    // Points at a counter owned by the test, which stays readable after the manager has been moved
    // into the look and feel. The pointer also lets the const override count.
    int* calls;
    explicit CountingManager (int* c) : calls (c) {}
    void updateLookAndFeelColour (OrvaLookAndFeel&, int, const Colour&, bool) const override { ++*calls; }
};
} // namespace

TEST (OrvaLookAndFeel, OwnColourDefaultsOverThePalette)
{
    // Pure black is a different colour from ksBlack(), and 0xFFFFA500 is a different orange from
    // ksOrange(), so the table tells ids 7 and 10, or 8 and 9, apart.
    const Colour black (0xFF000000);
    const struct { int id; Colour expected; } table[] = {
        { 1, ksLightGrey() }, { 2, ksOrange() }, { 3, ksOrange() }, { 4, ksOrange() }, { 7, ksBlack() },
        { 8, ksOrange() }, { 9, Colour (0xFFFFA500) }, { 10, black }, { 11, black }, { 12, ksGrey() },
        { 13, Colour (0xFFFF0000) }, { 14, ksGrey() }, { 17, black },
    };
    // The palette is pinned to literal values first. Otherwise a changed palette entry would alter
    // both sides of the comparisons below and go unnoticed.
    EXPECT_EQ (ksBlack(), Colour (0xFF151515));
    EXPECT_EQ (ksGrey(), Colour (0xFF444444));
    EXPECT_EQ (ksLightGrey(), Colour (0xFFC6CED9));
    EXPECT_EQ (ksOrange(), Colour (0xFFF08730));

    LF lf;
    for (const auto& row : table)
    {
        EXPECT_TRUE (lf.isColourSpecified (row.id)) << row.id;
        EXPECT_EQ (lf.findColour (row.id), row.expected) << row.id;
    }
    // An id without a value still answers with a fixed green-yellow, so findColour alone cannot
    // show whether a colour was set; isColourSpecified can.
    for (const int unset : { 5, 6, 15, 16 })
    {
        EXPECT_FALSE (lf.isColourSpecified (unset)) << unset;
        EXPECT_EQ (lf.findColour (unset), Colour (0xFFADFF2F)) << unset;
    }
    lf.setColour (16, Colour (0xFFFF0000));
    EXPECT_TRUE (lf.isColourSpecified (16));
    EXPECT_EQ (lf.findColour (16), Colour (0xFFFF0000));
}

TEST (OrvaLookAndFeel, FrameworkTablesOfBothLooks)
{
    // This dark grey is not ksGrey(), which is 0xFF444444. Rows with two equal colours are ids for
    // which both looks must agree.
    const Colour blue (0xFF3D80DF), darkGrey (0xFF555555), white (0xFFFFFFFF), black (0xFF000000);
    const struct { int id; Colour orva, itunes; } table[] = {
        { 0x1000100, ksLightGrey(), blue }, { 0x1000101, ksOrange(), darkGrey }, { 0x1000102, ksBlack(), white },
        { 0x1000201, ksOrange(), black }, { 0x1000204, darkGrey, black }, { 0x1000281, ksBlack(), ksLightGrey() },
        { 0x1000540, ksBlack().brighter (0.2f), ksBlack().brighter (0.2f) }, { 0x1000601, Colour (0xFFFFA500), black },
        { 0x1000900, darkGrey, blue }, { 0x1001300, ksOrange(), ksBlack() }, { 0x1001310, ksLightGrey(), ksOrange() },
        { 0x1001312, black.brighter (0.2f), black.brighter (0.2f) }, { 0x1001900, Colour (0xFFD3D3D3), Colour (0xFFD3D3D3) },
        { 0x1001b00, ksBlack(), Colour (0xFFFFA500) }, { 0x1001c10, ksLightGrey(), ksBlack() },
        { 0x1002800, ksBlack(), white }, { 0x1003220, ksBlack(), Colour (0xFFD3D3D3) }, { 0x1003240, ksLightGrey(), ksLightGrey() },
    };
    LF orva;
    ITunesLookAndFeel itunes;
    for (const auto& row : table)
    {
        EXPECT_EQ (orva.findColour (row.id), row.orva) << std::hex << row.id;
        EXPECT_EQ (itunes.findColour (row.id), row.itunes) << std::hex << row.id;
    }
    // White with zero alpha: fully transparent, yet not equal to Colour(), whose channels are all
    // zero.
    EXPECT_EQ (itunes.findColour (0x1000205), Colour (0x00FFFFFF));
    EXPECT_EQ (itunes.findColour (0x1000300), Colour (0xFFE9E9E9));
    // The iTunes look must fill the same own ids as the base look, leaving the same gaps.
    for (int id = 1; id <= 17; ++id)
        EXPECT_EQ (itunes.isColourSpecified (id), orva.isColourSpecified (id)) << id;
    EXPECT_EQ (itunes.findColour (1), ksLightGrey());
}

TEST (OrvaLookAndFeel, CueColours)
{
    const struct { int index; juce::uint32 argb; } table[] = {
        { 0, 0xFFD3D3D3 }, { 1, 0xFF00CC00 }, { 2, 0xFF00CCCC }, { 3, 0xFF0000CC }, { 4, 0xFF000000 }, { -1, 0xFF000000 },
    };
    // Indices outside 0 to 3, negative ones included, give opaque black.
    for (const auto& row : table)
        EXPECT_EQ (LF::getCueColour (row.index), Colour (row.argb)) << row.index;
    // Cue 0 is the neutral light grey 0xFFD3D3D3, which is easily confused with the palette's
    // bluish 0xFFC6CED9.
    EXPECT_NE (LF::getCueColour (0), ksLightGrey());
}

TEST (OrvaLookAndFeel, AnEqualColourReachesTheAppearanceManagerOnce)
{
    int calls = 0;
    // The manager goes in through the constructor because the defaults are set there, and those
    // calls are counted too.
    LF lf (std::make_unique<CountingManager> (&calls));
    const int afterDefaults = calls;
    EXPECT_EQ (afterDefaults, 4) << "own ids 1 to 4 get defaults";

    // The first call changes id 2 from its default and is reported; the second brings the same
    // value and must stop before the manager.
    lf.setColour (2, Colour (0xFF123456));
    lf.setColour (2, Colour (0xFF123456));
    EXPECT_EQ (calls, afterDefaults + 1);
    // Id 7 lies just above the reported range and -1 just below it, so neither may move the
    // counter.
    lf.setColour (7, Colour (0xFF654321));
    lf.setColour (-1, Colour (0xFF654321));
    EXPECT_EQ (calls, afterDefaults + 1) << "only ids 0 to 6 reach it";

    // With the default manager propagation is off, so changing own colour 2 must leave the
    // framework's text colour as it was.
    LF plain;
    const auto editorText = plain.findColour (juce::TextEditor::textColourId);
    plain.setColour (2, Colour (0xFF0000FF));
    EXPECT_EQ (plain.findColour (juce::TextEditor::textColourId), editorText);
    EXPECT_FALSE (plain.getAppearanceManager().isColourPropagationOn());
}

TEST (OrvaLookAndFeel, ColoursAndFontsFromThePartsUpTheChain)
{
    // Three levels, three look and feels; only the top one holds colour 15 and font 2.
    LF topLf, middleLf, asking;
    topLf.setColour (15, Colour (0xFF102030));
    const juce::Font big (juce::Font::getDefaultSansSerifFontName(), 30.0f, juce::Font::bold);
    topLf.setFont (LF::thirdFontId, big, false);

    juce::Component top, middle;
    juce::Label label;
    // The label gets no look and feel of its own, so a search starting from it has to climb
    // through middle to top. Components do not own their look and feel, which is why all three are
    // declared before them and destroyed after them.
    top.setLookAndFeel (&topLf);
    middle.setLookAndFeel (&middleLf);
    top.addChildComponent (middle);
    middle.addChildComponent (label);

    // The same question with and without a component: alone, the asking object knows only its own
    // colours, while the label opens the way to the ones held by its parents.
    EXPECT_FALSE (asking.isColourSpecified (15));
    EXPECT_TRUE (asking.isColourSpecified (15, &label));
    EXPECT_EQ (asking.findColour (15, &label), Colour (0xFF102030));
    EXPECT_EQ (asking.findColour (15), Colour (0xFFADFF2F));
    EXPECT_EQ (asking.findColour (6, &label), Colour (0xFFADFF2F)) << "nobody holds it";
    // Now two levels hold colour 15. The search must stop at middle, the first holder above the
    // label, and not go on to top.
    middleLf.setColour (15, Colour (0xFF405060));
    EXPECT_EQ (asking.findColour (15, &label), Colour (0xFF405060)) << "the nearest holder wins";

    EXPECT_EQ (asking.findFont (LF::thirdFontId, &label), big);
    // Without a component there is nothing to climb, so the main font of the asking object
    // answers. The next line reaches the same fallback after a climb that finds no holder.
    EXPECT_EQ (asking.findFont (LF::thirdFontId), asking.getFont (LF::mainFontId));
    EXPECT_EQ (asking.findFont (LF::secondFontId, &label), asking.getFont (LF::mainFontId));
    top.setLookAndFeel (nullptr);
    middle.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeel, MainFontAndUnspecifiedFonts)
{
    LF lf;
    const juce::Font sans14 (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
    EXPECT_EQ (lf.getFont (LF::mainFontId), sans14);
    EXPECT_TRUE (lf.isFontSpecified (LF::mainFontId));
    // A font equal to the main font does not count as specified, so the slot goes on following the
    // fallback. The 20 point italic differs and therefore does count.
    lf.setFont (LF::firstFontId, sans14, false);
    EXPECT_FALSE (lf.isFontSpecified (LF::firstFontId));
    lf.setFont (LF::firstFontId, juce::Font::getDefaultSansSerifFontName(), 20.0f, juce::Font::italic, false);
    EXPECT_TRUE (lf.isFontSpecified (LF::firstFontId));
    EXPECT_EQ (lf.getFont (LF::firstFontId).getHeight(), 20.0f);
}

TEST (OrvaLookAndFeel, FontUpdateReachesTypesetsLabelsAndEditors)
{
    struct Display : juce::Component, Typeset
    {
        int changes = 0;
        // Counts changes of the main kind only, then passes the call on to the base, whose own
        // handling would be lost if the override kept it to itself.
        void fontChanged (FontKind kind, const juce::Font& f) override { changes += kind == mainFontKind; Typeset::fontChanged (kind, f); }
    };
    LF lf;
    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 22.0f, juce::Font::bold);
    lf.setFont (LF::firstFontId, font, false);

    juce::Component root, box;
    Display display;
    juce::Label label;
    juce::TextEditor editor;
    juce::TextButton other;
    // Children are added without being made visible, and two of them sit one level deeper in box.
    // The update must therefore reach hidden and nested components, and get past a button that is
    // none of the three kinds.
    root.addChildComponent (box);
    box.addChildComponent (display);
    box.addChildComponent (label);
    root.addChildComponent (editor);
    root.addChildComponent (other);
    editor.setText ("text");

    lf.updateFontSensitiveComponents (&root);
    EXPECT_EQ (display.getKindFont (Typeset::mainFontKind), font);
    EXPECT_EQ (display.changes, 1);
    EXPECT_EQ (label.getFont(), font);
    EXPECT_EQ (editor.getFont(), font);
    // The second pass finds the same font everywhere; a count of 2 here would mean that unchanged
    // fonts cause needless work.
    lf.updateFontSensitiveComponents (&root);
    EXPECT_EQ (display.changes, 1) << "an equal font is not set again";
}

TEST (OrvaLookAndFeel, RotaryFramesFromStrips)
{
    // In order: an exact strip, one with 10 pixels left over, a horizontal one, one too short for
    // a single frame, one of 70 frames that is cut to 64, and a frame size of zero, which must
    // give no frames.
    const struct { int w, h, frameSize; bool vertical; int frames; } cases[] = {
        { 40, 1280, 40, true, 32 }, { 40, 1290, 40, true, 32 }, { 1280, 40, 40, false, 32 },
        { 40, 30, 40, true, 0 }, { 40, 40 * 70, 40, true, 64 }, { 40, 400, 0, true, 0 },
    };
    for (const auto& c : cases)
    {
        LF lf;
        const bool vertical = c.vertical;
        // The strip is painted with the short side of the picture as its frame size, not with
        // c.frameSize, so the zero of the last case reaches only the call under test.
        const auto image = strip (vertical ? c.w : c.h, vertical ? c.h : c.w, vertical);
        const auto codes = lf.setRotarySliderImages (image, c.frameSize, vertical);
        EXPECT_EQ (codes.size(), c.frames) << c.w << "x" << c.h;
        EXPECT_EQ (lf.numRotarySliderImages(), c.frames) << c.w << "x" << c.h;
        for (int k = 0; k < c.frames; ++k)
        {
            const auto frame = lf.getImage (LF::rotarySliderFirstFrame + k);
            ASSERT_TRUE (frame.isValid());
            EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (c.frameSize, c.frameSize));
            EXPECT_EQ (slotOf (frame), LF::rotarySliderFirstFrame + k);
        }
    }
}

TEST (OrvaLookAndFeel, FrameForAnAngle)
{
    LF lf;
    // With no frames loaded the picture is invalid and the angle, which is passed by reference,
    // must keep its value.
    float untouched = 1.0f;
    EXPECT_FALSE (lf.getRotarySliderImage (untouched).isValid());
    EXPECT_EQ (untouched, 1.0f);

    lf.setRotarySliderImages (strip (40, 1280, true), 40, true);
    const float twoPi = 6.2831855f;
    // With 32 frames one frame spans 2 pi / 32, about 0.196. Angle 1.0 is 5.09 frames, so frame 5;
    // -0.1 wraps to about 6.183, which is 31.49 frames, so frame 31; a full turn more than 1.0
    // gives frame 5 again.
    const struct { float angle; int frame; } cases[] = { { 1.0f, 5 }, { 3.0f, 15 }, { -0.1f, 31 }, { 0.0f, 0 }, { twoPi + 1.0f, 5 } };
    for (const auto& c : cases)
    {
        float angle = c.angle;
        EXPECT_EQ (slotOf (lf.getRotarySliderImage (angle)), LF::rotarySliderFirstFrame + c.frame) << c.angle;
        // The call writes back the angle that the chosen frame stands for: 1.0 becomes 5 * 2 pi /
        // 32, about 0.982.
        EXPECT_FLOAT_EQ (angle, (float) c.frame * twoPi / 32.0f) << c.angle;
    }
}

TEST (OrvaLookAndFeel, ButtonPictureForEveryCase)
{
    // Which slot answers (state, over, down, highlighted) for a given set of filled slots.
    struct Case { std::vector<int> filled; unsigned state; bool over, down, lit; int expected; };
    // With state s the slots are 80 + s for normal, 84 + s for over, 88 + s for over and down, 92
    // + s for down, and 96 for highlighted.
    const std::vector<int> two { 80, 81 };
    // A state whose normal slot is empty is treated as state 0: with 80 and 84 filled, state 1 and
    // over gives 84. If 81 is filled too, the state stays 1, and as 85 is empty the answer is 81,
    // not 84. Over and down together try 89, then 93. Highlighting counts only without over or
    // down; lacking 96 it prefers 80 to 81, even in state 1.
    const Case cases[] = {
        { {}, 0, false, false, false, -1 },
        { two, 3, false, false, false, 80 }, { two, 1, false, false, false, 81 },
        { two, 1, true, false, false, 81 }, { { 80, 81, 85 }, 1, true, false, false, 85 },
        { { 80, 81, 84 }, 1, true, false, false, 81 }, { { 80, 84 }, 1, true, false, false, 84 },
        { { 80, 81, 93 }, 1, false, true, false, 93 }, { { 80, 81, 92 }, 1, false, true, false, 81 },
        { { 80, 92 }, 3, false, true, false, 92 },
        { { 80, 81, 89, 93 }, 1, true, true, false, 89 }, { { 80, 81, 93 }, 1, true, true, false, 93 },
        { { 80, 88 }, 2, true, true, false, 88 }, { { 80, 81 }, 2, true, true, false, 80 },
        { { 80, 81, 96 }, 1, false, false, true, 96 }, { { 80, 81, 96 }, 1, true, true, true, 81 },
        { { 80, 81 }, 1, false, false, true, 80 }, { { 81 }, 1, false, false, true, 81 },
        { { 81, 96 }, 0, false, false, true, 96 },
    };
    for (const auto& c : cases)
    {
        LF lf;
        for (const int slot : c.filled)
            lf.setImage (slot, solid (4, 4, slotColour (slot)));
        EXPECT_EQ (slotOf (lf.getButtonImage (c.state, c.over, c.down, c.lit)), c.expected)
            << "state " << c.state << " over " << c.over << " down " << c.down << " lit " << c.lit << " (" << c.filled.size() << " slots)";
    }

    LF lf;
    EXPECT_EQ (lf.numAvailableButtonStates(), 0);
    lf.setImage (80, solid (4, 4, slotColour (80)));
    lf.setImage (82, solid (4, 4, slotColour (82)));
    // The count is the highest filled state plus one, so 80 and 82 give 3 although 81 is empty.
    EXPECT_EQ (lf.numAvailableButtonStates(), 3) << "gaps below the highest count";
}

TEST (OrvaLookAndFeel, ComboBoxPictures)
{
    struct Case { std::vector<int> filled; int index; bool over; int expected; };
    // Normal pictures start at 97 and over pictures at 105, so index 3 means 100 and 108. An index
    // whose normal slot is empty falls back to the first picture: with 97 and 105 filled, index 5
    // and over gives 105, and -1 does the same. Index 8 is out of range and gives nothing. An over
    // picture without any normal one is not used.
    const Case cases[] = {
        { { 97, 100 }, 8, true, -1 }, { { 97, 100 }, 3, true, 100 }, { { 97, 100, 108 }, 3, true, 108 },
        { { 97, 100, 108 }, 3, false, 100 }, { { 97 }, 5, false, 97 }, { { 97, 105 }, 5, true, 105 },
        { { 97, 105 }, -1, true, 105 }, { { 105 }, 0, false, -1 }, { {}, 2, true, -1 },
    };
    for (const auto& c : cases)
    {
        LF lf;
        for (const int slot : c.filled)
            lf.setImage (slot, solid (4, 4, slotColour (slot)));
        EXPECT_EQ (slotOf (lf.getComboBoxImage (c.index, c.over)), c.expected) << c.index << " over " << c.over;
    }
}

TEST (OrvaLookAndFeel, ThumbHalfSizesMasksAndMultiPieces)
{
    LF lf;
    // Half sizes come from the over pictures, along the direction of travel: 30 wide gives 15, and
    // 21 high gives 10 because the half is rounded down.
    lf.setImage (LF::horizontalSliderThumbOver, solid (30, 8, slotColour (1)));
    lf.setImage (LF::verticalSliderThumbOver, solid (8, 21, slotColour (4)));
    EXPECT_EQ (lf.getHorizontalThumbHalfSize(), 15);
    EXPECT_EQ (lf.getVerticalThumbHalfSize(), 10);

    juce::Image round (juce::Image::ARGB, 20, 20, true);
    // Only the square from 5 to 14 is opaque. The faint corner pixel shows that the mask follows
    // an alpha threshold and not merely non-zero alpha.
    round.clear ({ 5, 5, 10, 10 }, juce::Colours::white);
    round.setPixelAt (0, 0, juce::Colours::white.withAlpha (0.05f));
    lf.setImage (LF::buttonNormal, round);
    EXPECT_TRUE (lf.getButtonHitMask().containsPoint ({ 7, 7 }));
    EXPECT_FALSE (lf.getButtonHitMask().containsPoint ({ 0, 0 })) << "alpha 0.05 is below the threshold";
    EXPECT_FALSE (lf.getButtonHitMask().containsPoint ({ 16, 16 }));

    juce::Image source (juce::Image::ARGB, 30, 10, true);
    source.clear ({ 0, 0, 10, 10 }, slotColour (74));
    source.clear ({ 10, 0, 10, 10 }, slotColour (75));
    source.clear ({ 20, 0, 10, 10 }, slotColour (76));
    juce::RectangleList<int> pieces;
    for (int i = 0; i < 3; ++i)
        pieces.addWithoutMerging ({ i * 10, 0, 10, 10 });
    pieces.addWithoutMerging ({ 0, 0, 5, 5 });
    const auto codes = lf.setMultiInOneImages (source, { 74, 75, 76 }, pieces);
    ASSERT_EQ (codes.size(), 3) << "pieces beyond the ids are ignored";
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (lf.getImageCode (74 + i), codes[i]);
        EXPECT_EQ (slotOf (lf.getImage (74 + i)), 74 + i);
    }
}

TEST (OrvaLookAndFeel, LinearSliderSetsAndStyles)
{
    LF lf;
    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    // Slots 0 to 2 form the horizontal set, which false selects. Filling the outer two first shows
    // that a gap in the middle makes the set incomplete.
    lf.setImage (0, solid (4, 4, slotColour (0)));
    lf.setImage (2, solid (4, 4, slotColour (2)));
    EXPECT_FALSE (lf.hasAllLinearSliderImages (false));
    lf.setImage (1, solid (4, 4, slotColour (1)));
    EXPECT_TRUE (lf.hasAllLinearSliderImages (false));
    EXPECT_FALSE (lf.hasAllLinearSliderImages (true));
    // A slider can be handled only when the set for its own direction is complete, so the vertical
    // one is still refused.
    EXPECT_TRUE (lf.canHandleLinearSlider (horizontal));
    EXPECT_FALSE (lf.canHandleLinearSlider (vertical));
    EXPECT_FALSE (lf.isValidSliderStyle (juce::Slider::Rotary));
}

TEST (OrvaLookAndFeel, SlotPicturesOutliveTheImageCache)
{
    LF lf;
    const auto code = lf.setImage (LF::horizontalSliderBackground, solid (6, 6, slotColour (0)));
    // Storing the same picture in a second slot must not register it again; both slots share one
    // code.
    EXPECT_EQ (code, lf.setImage (LF::rotarySliderBackground, lf.getImage (LF::horizontalSliderBackground)))
        << "a stored picture keeps its code";
    // Drops the cached images that nobody else refers to. The slot's picture must survive and
    // still be drawable, and the registry must still find it by its code.
    juce::ImageCache::releaseUnusedImages();

    juce::Image canvas (juce::Image::ARGB, 6, 6, true);
    {
        juce::Graphics g (canvas);
        g.drawImageAt (lf.getImage (LF::horizontalSliderBackground), 0, 0);
    }
    EXPECT_EQ (canvas.getPixelAt (3, 3), slotColour (0));
    EXPECT_EQ (ImageRegistry::find (code).getPixelAt (1, 1), slotColour (0));
    // Code 0 stands for no picture, which is also what setImage returns for an emptied slot.
    EXPECT_FALSE (ImageRegistry::find (0).isValid());
    EXPECT_EQ (lf.setImage (LF::horizontalSliderBackground, {}), 0) << "an invalid picture empties the slot";
    EXPECT_FALSE (lf.getImage (LF::horizontalSliderBackground).isValid());
}

TEST (OrvaLookAndFeel, FileListIconsFromSlotsOrTheFramework)
{
    LF lf;
    // While the slot is empty the framework's own folder drawing answers, so the result must not
    // be null even before any picture is set.
    const auto* frameworkFolder = lf.getDefaultFolderImage();
    ASSERT_NE (frameworkFolder, nullptr);
    lf.setImage (LF::folderImage, solid (16, 16, slotColour (113)));
    const auto* folder = dynamic_cast<const juce::DrawableImage*> (lf.getDefaultFolderImage());
    ASSERT_NE (folder, nullptr);
    EXPECT_EQ (slotOf (folder->getImage()), 113);
    // A second colour in the same slot reveals a drawable left over from the first picture. It is
    // fetched again after the change rather than read through the earlier pointer.
    lf.setImage (LF::folderImage, solid (16, 16, slotColour (114)));
    EXPECT_EQ (slotOf (dynamic_cast<const juce::DrawableImage*> (lf.getDefaultFolderImage())->getImage()), 114) << "renewed";
    EXPECT_NE (lf.getDefaultDocumentFileImage(), nullptr);
}

TEST (OrvaLookAndFeel, NoSliderEffect)
{
    // The digit displays' outline is the framework's glow under a type of its own.
    static_assert (std::is_base_of_v<juce::GlowEffect, OutlineEffect>);
    LF lf;
    juce::Slider slider;
    // Attaching the look and feel makes the slider ask for its effect, so the component's effect
    // shows that the null answer was taken over.
    slider.setLookAndFeel (&lf);
    EXPECT_EQ (lf.getSliderEffect (slider), nullptr);
    EXPECT_EQ (slider.getComponentEffect(), nullptr);
    slider.setLookAndFeel (nullptr);
}

TEST (OrvaLookAndFeel, APrivateLookAndFeelOutlivesItsWidget)
{
    // Never deleted here: the framework deletes it at shutdown (the leak check at exit
    // would report it otherwise).
    auto* lf = new OrvaLookAndFeelDeletedAtShutdown();
    {
        auto widget = std::make_unique<juce::TextButton> ("uses it");
        widget->setLookAndFeel (lf);
        // The widget lets go before it is destroyed, and the look and feel must remain usable
        // after the block ends.
        widget->setLookAndFeel (nullptr);
    }
    lf->setColour (15, Colour (0xFF0A0B0C));
    EXPECT_EQ (lf->findColour (15), Colour (0xFF0A0B0C));
    EXPECT_EQ (dynamic_cast<juce::DeletedAtShutdown*> (lf), static_cast<juce::DeletedAtShutdown*> (lf));
}
