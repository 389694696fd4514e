// The tempo editor over a real tempo tapper whose taps are stamped 500 ms apart: the
// running tempo in light grey, a flash at each beat, the commit, the deck's tempo back;
// out-of-range taps in the failure colour; digits, outline and label painted offscreen.
// The tapper's beats, its commit and the flash run on framework Timer callbacks.

#include <gtest/gtest.h>

#include "orva/ui/player/orva_TempoEditor.h"

#include "support/player_DeckFixtures.h"
#include "support/ui_MouseEvents.h"

using namespace orva;

namespace
{
// Runs the editor against a real tapper and checks its digits, colours and painted pixels. Mouse
// presses on the editor become taps, the tapper stamps them from a clock the fixture moves by
// hand, and the editor shows the result. Beats, flash ends and the commit come from timers in real
// time, so the tests pump the message loop for those, while the effects of a tap are checked
// straight after it. Painting goes to an offscreen image of the fixed size below.
constexpr int width = 100, height = 30;

/** Counts the beat flashes and paints the editor at each. */
class WatchedEditor : public TempoEditor
{
public:
    using TempoEditor::TempoEditor;
    // The base class runs first so that the flash is already on when the picture is taken. Taking
    // it here, not after pumping, matters because the flash is soon over.
    void flashedOn() override
    {
        TempoEditor::flashedOn();
        ++flashes;
        atFlash = snapshot();
    }

    juce::Image snapshot()
    {
        // The image starts cleared, so a pixel with alpha 0 is one that nothing painted.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        paintEntireComponent (g, false);
        return image;
    }

    int flashes = 0;
    juce::Image atFlash;
};

class TempoEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda reads the member at each call, so moving now forward sets the stamp of the
        // next tap exactly, however slow the machine is.
        tapper.setClock ([this] { return now; });
        editor.setSize (width, height);
    }

    void tap (int times, double intervalMs)
    {
        for (int i = 0; i < times; ++i)
        {
            // The clock moves before the press, so an interval of 0 stamps the tap at the current
            // time, and a later call continues the same series.
            now += intervalMs;
            editor.mouseDown (uitest::mouseEvent (editor, { 5.0f, 5.0f }, { 5.0f, 5.0f }, 1, false));
        }
    }

    juce::String shown() { return editor.getDisplay().getLeftDigits().getDigits() + editor.getDisplay().getRightDigits().getDigits(); }
    juce::Colour digitColour() { return editor.getDisplay().getLeftDigits().getColour(); }
    juce::Colour kind (ColourKind k) { return editor.getKindColour (k); }

    double now = 10000.0;
    // Declared before the editor, which holds a pointer to it, so that it is built first and
    // destroyed last.
    TempoTapper tapper;
    WatchedEditor editor { &tapper };
};
} // namespace

TEST_F (TempoEditorTest, ShowsTheDecksTempoInThreeAndTwoPaddedDigitsWithoutSign)
{
    EXPECT_EQ (editor.getTooltip(), "Tap me!");
    editor.setTempo (96.5);
    EXPECT_EQ (editor.getDisplay().getLeftDigits().getDigits(), "096");
    EXPECT_EQ (editor.getDisplay().getRightDigits().getDigits(), ".50");
    editor.setTempo (128.0);
    EXPECT_EQ (shown(), "128.00");
    editor.setTempo (128.0 + 2.220446049250313e-16);
    EXPECT_EQ (editor.getTempo(), 128.0) << "a change of 2^-52 is none";
    editor.setTempo (-12.0);
    EXPECT_EQ (shown(), "012.00") << "no sign";
    EXPECT_EQ (digitColour(), kind (mainColourKind));
    // Both start as true, so the check passes only if the call writes false. The display lets
    // clicks through to the editor behind it, which takes them as taps.
    bool self = true, children = true;
    editor.getDisplay().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
}

TEST_F (TempoEditorTest, TappingShowsTheRunningTempoFlashesOnTheBeatAndGivesTheDecksTempoBack)
{
    editor.setTempo (96.5);
    tap (1, 0.0);
    EXPECT_EQ (digitColour(), kind (mainColourKind));
    tap (1, 500.0);
    EXPECT_EQ (digitColour(), kind (lightShadingColourKind)) << "light grey from the second tap";
    // The four taps are stamped 10000, 10500, 11000 and 11500, and 60000 / 500 ms gives 120 BPM.
    tap (2, 500.0);
    EXPECT_EQ (shown(), "120.00") << "the transient tempo from the fourth tap";

    EXPECT_EQ (editor.flashes, 4) << "a flash at each tap";
    ASSERT_TRUE (playertest::pumpUntil ([&] { return editor.flashes > 4; }, 5000)) << "and at the beats that follow";
    // A later flash assigns a new image to atFlash, so this copy keeps the picture being checked.
    const auto flash = editor.atFlash;
    EXPECT_EQ (flash.getPixelAt (0, 0), kind (lightShadingColourKind)) << "outline kind 2";
    EXPECT_EQ (flash.getPixelAt (2, height - 2), kind (shadingColourKind)) << "filled with kind 1";
    ASSERT_TRUE (playertest::pumpUntil ([&] { return ! editor.isOn(); }, 5000)) << "off after 50 ms";

    // Both conditions are needed: the taps must be cleared and the digits back in their normal
    // colour before the shown tempo is read.
    ASSERT_TRUE (playertest::pumpUntil ([&] { return tapper.getNumTaps() == 0 && digitColour() == kind (mainColourKind); }, 10000))
        << "the tapper commits and rests";
    EXPECT_EQ (shown(), "096.50") << "the stored tempo, not the tapped one";
}

TEST_F (TempoEditorTest, OutOfRangeTapsTurnTheDigitsToTheFailureColour)
{
    tapper.setTempoRange (60.0, 180.0);
    tap (4, 100.0); // 600 BPM
    EXPECT_EQ (digitColour(), kind (failureColourKind));
    // No deck tempo was set in this test, so the digits stay at zero instead of showing 600.
    EXPECT_EQ (shown(), "000.00") << "no tempo out of range";
    ASSERT_TRUE (playertest::pumpUntil ([&] { return digitColour() == kind (mainColourKind); }, 10000));
}

TEST_F (TempoEditorTest, TheMouseOverOutlineTheLabelAndNoTapperNoTap)
{
    // The constructor was already given this tapper, so passing it again must leave a single
    // listener.
    editor.setTapper (&tapper); // the same tapper again: one registration
    EXPECT_EQ (tapper.getNumListeners(), 1);
    editor.setTapper (nullptr);
    EXPECT_EQ (tapper.getNumListeners(), 0);
    // With no tapper the presses must be harmless, and the count read from the detached tapper
    // stays 0.
    tap (4, 500.0);
    EXPECT_EQ (tapper.getNumTaps(), 0);

    auto image = editor.snapshot();
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    editor.mouseEnter (uitest::mouseEvent (editor, {}, {}, 0, false));
    image = editor.snapshot();
    EXPECT_EQ (image.getPixelAt (0, 0), kind (mainColourKind)) << "outline kind 3";
    // Hovering draws the outline alone; the inside stays clear, unlike in a flash, which fills it.
    EXPECT_EQ (image.getPixelAt (2, height - 2).getAlpha(), 0);
    editor.mouseExit (uitest::mouseEvent (editor, {}, {}, 0, false));
    image = editor.snapshot();
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);

    const auto& label = editor.getLabelImage();
    ASSERT_TRUE (label.isValid());
    EXPECT_EQ (label.getWidth(), 17);
    EXPECT_EQ (label.getHeight(), 7);
    const auto area = editor.getLabelArea();
    // These are assertions because the centring below needs an area at least as large as the 17 by
    // 7 label; a smaller one would make the offsets meaningless.
    ASSERT_GE (area.getWidth(), 17) << area.toString();
    ASSERT_GE (area.getHeight(), 7) << area.toString();
    const int x0 = area.getX() + (area.getWidth() - 17) / 2, y0 = area.getY() + (area.getHeight() - 7) / 2;
    int inked = 0, outside = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // The label's box plus one pixel on each side, 19 by 9 pixels, counts as inside. Ink
            // beyond it would mean that the label was stretched or off centre.
            const bool in = x >= x0 - 1 && x <= x0 + 17 && y >= y0 - 1 && y <= y0 + 7;
            (in ? inked : outside) += image.getPixelAt (x, y).getAlpha() > 0;
        }
    EXPECT_GT (inked, 10) << "BPM drawn, centred and not scaled";
    EXPECT_EQ (outside, 0);
}
