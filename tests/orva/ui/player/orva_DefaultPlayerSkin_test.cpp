/*
 * Drives the factory methods of DefaultPlayerSkin for both decks and compares the widgets they
 * return with literal expectations. The button test is table-driven: small helpers turn a picture
 * stem into a list of expected slots, and one loop builds every row for deck A and deck B and
 * checks it. Pictures are compared by integer code, where 0 means an empty slot; ImageRegistry
 * turns a code back into an image where pixels have to be inspected. The remaining tests cover
 * what does not fit the table, such as look and feels, drawn faces, display colours, panel size
 * and name constants. Factories hand back raw pointers, which the tests take into unique_ptr at
 * once.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_LocatorButton.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/components/orva_PitchDisplay.h"
#include "orva/ui/components/orva_TimeDisplay.h"
#include "orva/ui/player/orva_DefaultPlayerSkin.h"
#include "orva/ui/player/orva_FocusIndicator.h"
#include "orva/ui/player/orva_InfoDisplay.h"
#include "orva/ui/player/orva_SeekLengthSlider.h"
#include "orva/ui/player/orva_TempoEditor.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

#include "OrvaImages.h"

#include <functional>
#include <typeinfo>
#include <memory>
#include <vector>

using namespace orva;

namespace
{
/** "*" stands for the side's prefix. */
juce::String pictureName (const juce::String& pattern, bool deckA)
{
    // A pattern without "*" comes back unchanged, which is how pictures common to both decks, such
    // as "locator" or "slider_pitch", are written in the same tables.
    return pattern.replace ("*", PlayerSkin::prefixOf (deckA));
}

// Expectations go through the skin's own name lookup, so a test states a picture by name and never
// by a literal number.
juce::int64 code (const juce::String& name)
{
    return DefaultPlayerSkin::getResourceImageCode (name);
}

// Reads the colour through the component, so a value set on the widget itself wins over the one
// its look and feel supplies.
juce::Colour tooltipColour (const juce::Component& c) { return c.findColour (juce::TooltipWindow::textColourId); }

// JUCE falls back to a parent's or the default look and feel when a component has none of its own.
// A non-null result therefore proves the type, not that the component was given its own instance;
// the pitch slider test adds separate checks for that.
OrvaLookAndFeel* ownLookAndFeel (juce::Component& c)
{
    return dynamic_cast<OrvaLookAndFeel*> (&c.getLookAndFeel());
}

// Expected click behaviour. Only toggles makes the test expect getClickingTogglesState() to be
// true; noToggle and clearedNoToggle both expect false.
enum Toggling { noToggle, toggles, clearedNoToggle };

// One expected picture: the index handed to getImageCode() and a name pattern for pictureName().
// The pattern "(dimmed)" is a marker rather than a picture name and takes its own branch in the
// button test.
struct Slot
{
    int slot;
    juce::String picture;
};

// One row of the button table. A row is run once per deck, so whatever differs between the decks
// must be expressed by the "*" in a pattern or by the two tooltips.
struct ButtonCase
{
    // Besides labelling failures, this text selects the expected class by its beginning, so a
    // row's label has to start with the real factory name.
    const char* operation;
    // std::function accepts a pointer to member here and calls it on the skin passed as first
    // argument. Factories that need a further argument, such as a locator number or a beat length,
    // are wrapped in a lambda that fixes it.
    std::function<OrvaButton* (const DefaultPlayerSkin&, bool)> make;
    const char* name;
    const char* tooltipA;
    // Differs from tooltipA just for Sync and Match, which name the opposite deck: deck A's button
    // mentions Player B.
    const char* tooltipB;
    const char* text; // every state's
    unsigned int states;
    // An empty list demands that the button has no picture in any slot, and it also skips the hit
    // mask check.
    std::vector<Slot> slots; // the others are empty
    Toggling toggling;
};

// Slots for a button that previews its next state: 4 and 5 carry the opposite pictures of 0 and 1.
// For "loop", slot 0 is "*loop_off" and slot 4 "*loop_on", while slot 1 is "*loop_on" and slot 5
// "*loop_off".
std::vector<Slot> toggle (const char* stem)
{
    const juce::String s = juce::String ("*") + stem;
    auto n = [&] (const char* suffix) { return s + "_" + suffix; };
    return { { 0, n ("off") }, { 1, n ("on") }, { 4, n ("on") }, { 5, n ("off") }, { 8, n ("overoff") }, { 9, n ("overon") } };
}

// Unlike toggle(), this fills slots 12 and 13 and leaves 5 empty. The swapped flag exchanges just
// those last two: "play_pause" expects "*play_pause_overoff" in slot 12, whereas "cue_play" with
// swapped set expects "*cue_play_overon" there and "*cue_play_overoff" in 13.
std::vector<Slot> push (const char* stem, bool swapped = false)
{
    const juce::String s = juce::String ("*") + stem;
    auto n = [&] (const char* suffix) { return s + "_" + suffix; };
    return { { 0, n ("off") }, { 1, n ("on") }, { 4, n ("on") }, { 8, n ("overoff") }, { 9, n ("overon") },
             { 12, n (swapped ? "overon" : "overoff") }, { 13, n (swapped ? "overoff" : "overon") } };
}

// Three pictures, with the "on" one in slot 12. State 1 has no picture of its own unless withOn is
// set, which puts the same "on" picture in slot 1 as well; the two pitch bend buttons use that.
std::vector<Slot> momentary (const char* stem, bool withOn = false)
{
    const juce::String s = juce::String ("*") + stem;
    auto n = [&] (const char* suffix) { return s + "_" + suffix; };
    std::vector<Slot> slots { { 0, n ("off") }, { 8, n ("overoff") }, { 12, n ("on") } };
    if (withOn)
        slots.push_back ({ 1, n ("on") });
    return slots;
}

// Takes the list by value, so the caller's list is untouched and a helper's result can be extended
// in place within a table row. The beat buttons use it to repeat their "overoff" picture in slot
// 16.
std::vector<Slot> with (std::vector<Slot> slots, Slot extra)
{
    slots.push_back (extra);
    return slots;
}
} // namespace

// Checks the complete contents of each button, including the slots that must stay empty, so an
// added picture fails just as a missing one does.
TEST (DefaultPlayerSkin, EachButtonHasItsNameTooltipTextsPicturesAndTogglingOnBothSides)
{
    using S = DefaultPlayerSkin;
    // In the rows that list slots by hand, the pitch mode selector shows the layout best: its
    // states 0, 1 and 2 use slots 0, 1, 2, then 4, 5, 6, then 8, 9, 10, so slots advance in groups
    // of four with the state as offset. The beat rows name their stems by decimal length: 1/8 is
    // 00_125 and 16 is 16_000. Length 3 has no pictures but still gets its name, tooltip and text.
    const ButtonCase cases[] = {
        { "createPlayPauseButton", &S::createPlayPauseButton, "PlayPause", "Play/Pause", "Play/Pause", "PLAY", 2, push ("play_pause"), noToggle },
        { "createCuePauseButton", &S::createCuePauseButton, "Cue\nStop", "Cue/Stop", "Cue/Stop", "Cue\nStop", 2, push ("cue_stop"), noToggle },
        { "createCuePlayButton", &S::createCuePlayButton, "Cue\nPlay", "Cue/Play", "Cue/Play", "Cue\nPlay", 2, push ("cue_play", true), noToggle },
        { "createVinylModeButton", &S::createVinylModeButton, "Vinyl Mode", "CD / Vinyl Mode", "CD / Vinyl Mode", "Vinyl Mode", 2, push ("vinyl_mode", true), noToggle },
        { "createZoomInButton", &S::createZoomInButton, "Zoom In", "Zoom In", "Zoom In", "Zoom In", 2, momentary ("wave_zoom_plus"), toggles },
        { "createZoomOutButton", &S::createZoomOutButton, "Zoom Out", "Zoom Out", "Zoom Out", "Zoom Out", 2, momentary ("wave_zoom_minus"), toggles },
        { "createZoomResetButton", &S::createZoomResetButton, "Zoom Reset", "Reset Zoom", "Reset Zoom", "Zoom Reset", 2, momentary ("zoom_reset"), toggles },
        { "createScrollModeButton", &S::createScrollModeButton, "scrollMode", "Change Scroll Mode", "Change Scroll Mode", "scrollMode", 2,
          { { 0, "*wave_tick_off" }, { 1, "*wave_tick_on" }, { 8, "*wave_tick_overoff" }, { 9, "*wave_tick_overon" }, { 12, "*wave_tick_overon" }, { 13, "*wave_tick_overoff" } }, toggles },
        { "createPitchModeSelector", &S::createPitchModeSelector, "PitchMode", "Select Pitch Mode", "Select Pitch Mode", "PitchMode", 3,
          { { 0, "*speed_select_speed_off" }, { 4, "*speed_select_speed_downoff" }, { 8, "*speed_select_speed_overoff" },
            { 1, "*speed_select_tempo_off" }, { 5, "*speed_select_tempo_downoff" }, { 9, "*speed_select_tempo_overoff" },
            { 2, "*speed_select_hybrid_off" }, { 6, "*speed_select_hybrid_downoff" }, { 10, "*speed_select_hybrid_overoff" } }, toggles },
        { "createPitchBendUpButton", &S::createPitchBendUpButton, "Pitch Bend Up", "Pitch Bend Up", "Pitch Bend Up", "+", 2, momentary ("pitch_bend_plus", true), clearedNoToggle },
        { "createPitchBendDownButton", &S::createPitchBendDownButton, "Pitch Bend Down", "Pitch Bend Down", "Pitch Bend Down", "-", 2, momentary ("pitch_bend_minus", true), clearedNoToggle },
        { "createPitchResetButton", &S::createPitchResetButton, "Pitch Reset", "Pitch Reset", "Pitch Reset", "Pitch Reset", 2, momentary ("pitch_reset"), clearedNoToggle },
        { "createPitchIncrementButton", &S::createPitchIncrementButton, "Pitch Increment", "Pitch Increment", "Pitch Increment", "+", 2, momentary ("pitch_plus"), clearedNoToggle },
        { "createPitchDecrementButton", &S::createPitchDecrementButton, "Pitch Decrement", "Pitch Decrement", "Pitch Decrement", "-", 2, momentary ("pitch_minus"), clearedNoToggle },
        { "createFocusIndicator", &S::createFocusIndicator, "focus", "", "", "focus", 3,
          { { 0, "*active_channel_off" }, { 1, "*active_channel_on" }, { 2, "(dimmed)" } }, noToggle },
        { "createSetHotCueButton", &S::createSetHotCueButton, "Hot", "Set Hot Cue", "Set Hot Cue", "Hot", 2, toggle ("hotcue"), noToggle },
        { "createLocatorButton(2)", [] (const S& s, bool a) -> OrvaButton* { return s.createLocatorButton (2, a); }, "Locator 2",
          "Set/Play Locator 2", "Set/Play Locator 2", "Locator 2", 2,
          { { 0, "locator" }, { 1, "locator" }, { 4, "*locator_overoff" }, { 5, "*locator_overoff" }, { 8, "*locator_overoff" }, { 9, "*locator_overoff" }, { 16, "*locator_overoff" } }, noToggle },
        { "createDelocatorButton(3)", [] (const S& s, bool a) { return s.createDelocatorButton (3, a); }, "Delocator",
          "Reset Locator 3", "Reset Locator 3", "Delocator", 2,
          { { 0, "delocator_off" }, { 1, "delocator_off" }, { 8, "*delocator_overoff" }, { 9, "*delocator_overoff" }, { 4, "*delocator_downoff" }, { 5, "*delocator_downoff" } }, noToggle },
        { "createReverseButton", &S::createReverseButton, "Reverse", "Reverse Playback", "Reverse Playback", "Reverse", 2, toggle ("reverse"), noToggle },
        { "createSyncButton", &S::createSyncButton, "Sync", "Match BPM and Synchronize with Player B", "Match BPM and Synchronize with Player A", "Sync", 2, toggle ("sync"), noToggle },
        { "createMatchButton", &S::createMatchButton, "Match", "Match BPM with Player B", "Match BPM with Player A", "Match", 2, toggle ("match"), noToggle },
        { "createLoopButton", &S::createLoopButton, "loopButton", "Loop ON/OFF", "Loop ON/OFF", "LOOP", 2, toggle ("loop"), noToggle },
        { "createLoopInButton", &S::createLoopInButton, "loopInButton", "Loop In", "Loop In", "IN", 2, toggle ("loop_in"), noToggle },
        { "createLoopOutButton", &S::createLoopOutButton, "loopOutButton", "Loop Out", "Loop Out", "OUT", 2, toggle ("loop_out"), noToggle },
        { "createSmartSeekBack", &S::createSmartSeekBack, "smartSeekBack", "Smart Seek Backward", "Smart Seek Backward", "DEC", 2, toggle ("loop_move_minus"), noToggle },
        { "createSmartSeekFor", &S::createSmartSeekFor, "smartSeekFor", "Smart Seek Forward", "Smart Seek Forward", "INC", 2, toggle ("loop_move_plus"), noToggle },
        { "createAutoLoopDecrementButton", &S::createAutoLoopDecrementButton, "AutoLoopDecrement", "Shrink Auto-Loop", "Shrink Auto-Loop", "AutoLoopDecrement", 2, momentary ("loopsize_move_minus"), noToggle },
        { "createAutoLoopIncrementButton", &S::createAutoLoopIncrementButton, "AutoLoopIncrement", "Extend Auto-Loop", "Extend Auto-Loop", "+", 2, momentary ("loopsize_move_plus"), clearedNoToggle },
        { "createAutoLoopBeatButton(1/8)", [] (const S& s, bool a) { return s.createAutoLoopBeatButton ("1/8", a); }, "1/8",
          "Create a 1/8 beat(s) Auto-Loop", "Create a 1/8 beat(s) Auto-Loop", "1/8", 2, with (push ("loopsize_00_125", true), { 16, "*loopsize_00_125_overoff" }), noToggle },
        { "createAutoLoopBeatButton(1/4)", [] (const S& s, bool a) { return s.createAutoLoopBeatButton ("1/4", a); }, "1/4",
          "Create a 1/4 beat(s) Auto-Loop", "Create a 1/4 beat(s) Auto-Loop", "1/4", 2, with (push ("loopsize_00_250", true), { 16, "*loopsize_00_250_overoff" }), noToggle },
        { "createAutoLoopBeatButton(1/2)", [] (const S& s, bool a) { return s.createAutoLoopBeatButton ("1/2", a); }, "1/2",
          "Create a 1/2 beat(s) Auto-Loop", "Create a 1/2 beat(s) Auto-Loop", "1/2", 2, with (push ("loopsize_00_500", true), { 16, "*loopsize_00_500_overoff" }), noToggle },
        { "createAutoLoopBeatButton(1)", [] (const S& s, bool a) { return s.createAutoLoopBeatButton ("1", a); }, "1",
          "Create a 1 beat(s) Auto-Loop", "Create a 1 beat(s) Auto-Loop", "1", 2, with (push ("loopsize_01_000", true), { 16, "*loopsize_01_000_overoff" }), noToggle },
        { "createAutoLoopBeatButton(2)", [] (const S& s, bool a) { return s.createAutoLoopBeatButton ("2", a); }, "2",
          "Create a 2 beat(s) Auto-Loop", "Create a 2 beat(s) Auto-Loop", "2", 2, with (push ("loopsize_02_000", true), { 16, "*loopsize_02_000_overoff" }), noToggle },
        { "createAutoLoopBeatButton(4)", [] (const S& s, bool a) { return s.createAutoLoopBeatButton ("4", a); }, "4",
          "Create a 4 beat(s) Auto-Loop", "Create a 4 beat(s) Auto-Loop", "4", 2, with (push ("loopsize_04_000", true), { 16, "*loopsize_04_000_overoff" }), noToggle },
        { "createAutoLoopBeatButton(8)", [] (const S& s, bool a) { return s.createAutoLoopBeatButton ("8", a); }, "8",
          "Create a 8 beat(s) Auto-Loop", "Create a 8 beat(s) Auto-Loop", "8", 2, with (push ("loopsize_08_000", true), { 16, "*loopsize_08_000_overoff" }), noToggle },
        { "createAutoLoopBeatButton(16)", [] (const S& s, bool a) { return s.createAutoLoopBeatButton ("16", a); }, "16",
          "Create a 16 beat(s) Auto-Loop", "Create a 16 beat(s) Auto-Loop", "16", 2, with (push ("loopsize_16_000", true), { 16, "*loopsize_16_000_overoff" }), noToggle },
        { "createAutoLoopBeatButton(3)", [] (const S& s, bool a) { return s.createAutoLoopBeatButton ("3", a); }, "3",
          "Create a 3 beat(s) Auto-Loop", "Create a 3 beat(s) Auto-Loop", "3", 2, {}, noToggle },
    };

    // One const skin builds every button, so the factories must be callable without changing the
    // skin.
    const DefaultPlayerSkin skin;
    for (const auto& c : cases)
        for (const bool deckA : { true, false })
        {
            // Adds the factory and deck to every failure message below; without it, a failure in
            // this shared loop would not say which row it came from.
            SCOPED_TRACE (juce::String (c.operation) + (deckA ? " deck A" : " deck B"));
            std::unique_ptr<OrvaButton> b (c.make (skin, deckA));
            // A failed ASSERT leaves the whole test function, not just this pass, so the rows
            // after it are not checked in that run.
            ASSERT_NE (b, nullptr);
            // Dereferencing matters: typeid of the object gives its dynamic class, while typeid of
            // the pointer would give just the declared one.
            const auto& type = typeid (*b);
            const juce::String operation (c.operation);
            // The comparison is exact, so a subclass is rejected where a plain OrvaButton is
            // expected. "createDelocatorButton(3)" does not start with "createLocatorButton" and
            // so falls through to OrvaButton.
            EXPECT_TRUE (operation.startsWith ("createLocatorButton")      ? type == typeid (LocatorButton)
                         : operation.startsWith ("createFocusIndicator") ? type == typeid (FocusIndicator)
                                                                          : type == typeid (OrvaButton))
                << "class " << type.name();
            EXPECT_EQ (b->getName(), c.name);
            EXPECT_EQ (b->getTooltip(), deckA ? c.tooltipA : c.tooltipB);
            EXPECT_EQ (tooltipColour (*b), deckA ? ksYellow() : ksRed());
            // Asserted rather than expected because the loop below asks for the text of each of
            // these states.
            ASSERT_EQ (b->getNumberOfStates(), c.states);
            for (unsigned int s = 0; s < c.states; ++s)
                EXPECT_EQ (b->getButtonText (s), c.text) << "state " << s;
            EXPECT_EQ (b->getClickingTogglesState(), c.toggling == toggles);
            // Even the buttons that toggle on click have to start switched off.
            EXPECT_FALSE (b->getToggleState());

            // Starts as all zeros, which is the expectation for each slot that the row does not
            // list.
            std::array<juce::int64, OrvaButton::numImageIds> expected {};
            for (const auto& slot : c.slots)
                if (slot.picture != "(dimmed)")
                {
                    expected[(size_t) slot.slot] = code (pictureName (slot.picture, deckA));
                    // Guards the comparison itself: a misspelt name that resolved to 0 would
                    // otherwise match an empty slot and let the row pass.
                    ASSERT_NE (expected[(size_t) slot.slot], 0) << pictureName (slot.picture, deckA) << " is embedded";
                }
                else
                {
                    // The dimmed picture has no resource name to look up, so the button's own code
                    // is copied. The comparison below then holds by construction for this slot,
                    // and the non-zero check is what counts here; the pixels are examined in the
                    // dimmed focus state test.
                    expected[(size_t) slot.slot] = b->getImageCode (slot.slot);
                    EXPECT_NE (expected[(size_t) slot.slot], 0) << "the dimmed focus light";
                }
            // Walks every slot, not just the listed ones, which is what catches unexpected
            // pictures.
            for (int slot = 0; slot < OrvaButton::numImageIds; ++slot)
                EXPECT_EQ (b->getImageCode (slot), expected[(size_t) slot]) << "slot " << slot;
            if (! c.slots.empty())
                EXPECT_FALSE (b->getHitMask().isEmpty()) << "the slot-0 picture takes clicks";
        }
}

// Covers what the table leaves out: the ids carried by locators and delocators, and the flag that
// a focus indicator writes for others to read.
TEST (DefaultPlayerSkin, LocatorsAreLocatorButtonsAndTheFocusLightPublishesItsState)
{
    const DefaultPlayerSkin skin;
    // The deck arguments are chosen so that number 2 is a deck B locator and a deck A delocator,
    // and the reverse for 1 and 3; the number must come through on either deck.
    for (int n : { 1, 2, 3 })
    {
        std::unique_ptr<LocatorButton> locator (skin.createLocatorButton (n, n != 2));
        EXPECT_EQ (locator->getId(), n);
        EXPECT_EQ (locator->getTooltip(), "Set/Play Locator " + juce::String (n));
        std::unique_ptr<OrvaButton> delocator (skin.createDelocatorButton (n, n == 2));
        // A plain OrvaButton has no id accessor in use here, so the number travels as a component
        // property. A missing property would convert to 0, which none of the numbers 1 to 3
        // equals.
        EXPECT_EQ ((int) delocator->getProperties()["id"], n);
    }
    std::unique_ptr<OrvaButton> indicator (skin.createFocusIndicator (true));
    // A borrowed view of the same object; indicator keeps ownership.
    auto* focus = dynamic_cast<FocusIndicator*> (indicator.get());
    ASSERT_NE (focus, nullptr) << "the panel's indicator publishes its state";
    // Starts as true on purpose: the flag can turn false only if setPublishedFlag() writes the
    // indicator's current state straight away instead of waiting for the next change.
    std::atomic<bool> focused { true };
    focus->setPublishedFlag (&focused);
    EXPECT_FALSE (focused.load());
    // State 2 is the dimmed light, and it must publish true as well, so the flag is not simply
    // "state equals 1".
    indicator->setState (2, false);
    EXPECT_TRUE (focused.load());
}

// Compares the pixels of states 1 and 2, the part that the table test cannot express by name.
TEST (DefaultPlayerSkin, TheDimmedFocusStateIsTheLitPictureUnderBlackAtFortyPercent)
{
    const DefaultPlayerSkin skin;
    for (const bool deckA : { true, false })
    {
        std::unique_ptr<OrvaButton> indicator (skin.createFocusIndicator (deckA));
        const auto lit = ImageRegistry::find (indicator->getImageCode (1));
        const auto dimmed = ImageRegistry::find (indicator->getImageCode (2));
        ASSERT_TRUE (lit.isValid());
        ASSERT_TRUE (dimmed.isValid());
        // Equal bounds are needed before sampling, so that one coordinate means the same spot in
        // both pictures.
        ASSERT_EQ (dimmed.getBounds(), lit.getBounds());
        for (auto [x, y] : { std::pair { 3, 3 }, std::pair { 80, 5 }, std::pair { 0, 0 } })
        {
            // Black at alpha 0.4 keeps 60 percent of an opaque pixel: a channel of 200 becomes
            // 120. The tolerance of 1 below absorbs differences in rounding between this
            // calculation and the drawn image.
            const auto expected = lit.getPixelAt (x, y).overlaidWith (juce::Colours::black.withAlpha (0.4f));
            const auto got = dimmed.getPixelAt (x, y);
            EXPECT_NEAR (got.getRed(), expected.getRed(), 1) << x << "," << y;
            EXPECT_NEAR (got.getGreen(), expected.getGreen(), 1);
            EXPECT_NEAR (got.getBlue(), expected.getBlue(), 1);
        }
        EXPECT_EQ (lit.getPixelAt (3, 3), PlayerSkin::colourOf (deckA)) << "the lit light wears the deck's colour";

        // A second panel shares the pictures rather than adding copies.
        std::unique_ptr<OrvaButton> again (skin.createFocusIndicator (deckA));
        // Both indicators are alive here, and equal codes mean that they refer to one registered
        // picture.
        EXPECT_EQ (again->getImageCode (2), indicator->getImageCode (2));
    }
}

// The slider's pictures live in its look and feel rather than in the slider, so the test reaches
// them through ownLookAndFeel().
TEST (DefaultPlayerSkin, ThePitchSliderHasItsOwnLookAndFeelWithTrackAndThumbs)
{
    const DefaultPlayerSkin skin;
    for (const bool deckA : { true, false })
    {
        std::unique_ptr<OrvaSlider> slider (skin.createPitchSlider (deckA));
        EXPECT_EQ (slider->getName(), "PitchSlider");
        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearVertical);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (slider->getTooltip(), "Pitch");
        EXPECT_EQ (tooltipColour (*slider), PlayerSkin::colourOf (deckA));
        auto* lookAndFeel = ownLookAndFeel (*slider);
        ASSERT_NE (lookAndFeel, nullptr);
        // Rules out the fallback: a slider without its own look and feel would report the default
        // one here.
        EXPECT_NE (lookAndFeel, &juce::LookAndFeel::getDefaultLookAndFeel());
        // The track carries no prefix and is the same for both decks; the two thumb pictures below
        // differ by deck.
        EXPECT_EQ (lookAndFeel->getImageCode (OrvaLookAndFeel::verticalSliderBackground), code ("slider_pitch"));
        EXPECT_EQ (lookAndFeel->getImageCode (OrvaLookAndFeel::verticalSliderThumbOver), code (pictureName ("*slider_pitch_mobile_on", deckA)));
        EXPECT_EQ (lookAndFeel->getImageCode (OrvaLookAndFeel::verticalSliderThumb), code (pictureName ("*slider_pitch_mobile_off", deckA)));
        std::unique_ptr<OrvaSlider> other (skin.createPitchSlider (deckA));
        // The first slider is still alive, so its look and feel's address cannot have been reused
        // and different pointers do mean different objects.
        EXPECT_NE (ownLookAndFeel (*other), lookAndFeel) << "one look and feel per slider";
    }
}

// The range 0 to 8 in steps of 1 gives nine selectable values. The deck shows in the text colour
// alone among the colours checked here; the outline is grey and the thumb fully transparent.
TEST (DefaultPlayerSkin, TheSeekLengthSliderCountsZeroToEightInTheDecksColour)
{
    const DefaultPlayerSkin skin;
    for (const bool deckA : { true, false })
    {
        std::unique_ptr<SeekLengthSlider> slider (skin.createSmartSeekLengthSlider (deckA));
        EXPECT_EQ (slider->getName(), "seekLengthSlider");
        EXPECT_EQ (slider->getMinimum(), 0.0);
        EXPECT_EQ (slider->getMaximum(), 8.0);
        EXPECT_EQ (slider->getInterval(), 1.0);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxLeft);
        EXPECT_FALSE (slider->isTextBoxEditable());
        EXPECT_EQ (slider->getTextBoxWidth(), 5);
        EXPECT_EQ (slider->getTextBoxHeight(), 5);
        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearBar);
        EXPECT_EQ (slider->getTooltip(), "Smart Seek Length");
        EXPECT_EQ (slider->findColour (juce::Slider::textBoxOutlineColourId), ksGrey());
        EXPECT_EQ (slider->findColour (juce::Slider::textBoxTextColourId), PlayerSkin::colourOf (deckA));
        EXPECT_EQ (slider->findColour (juce::Slider::thumbColourId), juce::Colours::transparentBlack);
        auto* lookAndFeel = ownLookAndFeel (*slider);
        ASSERT_NE (lookAndFeel, nullptr);
        EXPECT_EQ (lookAndFeel->getImageCode (OrvaLookAndFeel::horizontalSliderBackground), 0) << "no pictures";
    }
}

// Each item has two faces, normal and hovered, made from a base picture with the item's text on
// it. The test compares faces with their base pixel by pixel instead of expecting a fixed
// rendering of the font.
TEST (DefaultPlayerSkin, ThePitchRangeSelectorShowsEachItemOnItsOwnPicture)
{
    const DefaultPlayerSkin skin;
    const char* items[] = { "4%", "6%", "8%", "16%", "32%", "100%" };
    for (const bool deckA : { true, false })
    {
        std::unique_ptr<juce::ComboBox> box (skin.createPitchRangeSelector (deckA));
        EXPECT_EQ (box->getName(), "pitchRangeSelector");
        EXPECT_FALSE (box->isTextEditable());
        EXPECT_EQ (box->getTooltip(), "Select Pitch Range");
        EXPECT_EQ (tooltipColour (*box), PlayerSkin::colourOf (deckA));
        ASSERT_EQ (box->getNumItems(), 6);
        auto* lookAndFeel = ownLookAndFeel (*box);
        ASSERT_NE (lookAndFeel, nullptr);
        EXPECT_EQ (lookAndFeel->findColour (juce::PopupMenu::textColourId), ksLightGrey());
        EXPECT_EQ (lookAndFeel->findColour (juce::PopupMenu::highlightedTextColourId), PlayerSkin::colourOf (deckA));
        for (const char* suffix : { "off", "overoff" })
        {
            const auto base = ImageRegistry::find (code (pictureName ("*pitch_range_", deckA) + suffix));
            ASSERT_TRUE (base.isValid());
            // Faces sit in two runs of image ids, so item i is found at comboBoxItem + i or
            // comboBoxItemOver + i.
            const int first = juce::String (suffix) == "off" ? OrvaLookAndFeel::comboBoxItem : OrvaLookAndFeel::comboBoxItemOver;
            for (int i = 0; i < 6; ++i)
            {
                SCOPED_TRACE (juce::String (items[i]) + " " + suffix);
                EXPECT_EQ (box->getItemText (i), items[i]);
                // Ids start at 1 because JUCE's ComboBox reserves 0 for "nothing selected".
                EXPECT_EQ (box->getItemId (i), i + 1);
                const auto face = lookAndFeel->getImage (first + i);
                ASSERT_TRUE (face.isValid());
                ASSERT_EQ (face.getBounds(), base.getBounds());
                int changedLeft = 0, changedRight = 0;
                // Counts the pixels that differ from the base on either side of the two-thirds
                // line. The division is integral: a face 50 wide splits at 100 / 3 = 33, so
                // columns 0 to 32 count as left and 33 to 49 as right.
                for (int y = 0; y < face.getHeight(); ++y)
                    for (int x = 0; x < face.getWidth(); ++x)
                        if (face.getPixelAt (x, y) != base.getPixelAt (x, y))
                            ++(x < 2 * face.getWidth() / 3 ? changedLeft : changedRight);
                EXPECT_GT (changedLeft, 5) << "the item's text";
                EXPECT_EQ (changedRight, 0) << "the arrow's third is the base picture's";
                // Compares the identity of the pixel storage, not its contents: neighbouring items
                // must not share one image.
                if (i > 0)
                    EXPECT_NE (face.getPixelData(), lookAndFeel->getImage (first + i - 1).getPixelData());
            }
        }
        // The id after the sixth item must be empty. It also shows that the hovered run does not
        // begin directly behind the normal one, since its first face was found valid above.
        EXPECT_FALSE (lookAndFeel->getImage (OrvaLookAndFeel::comboBoxItem + 6).isValid());
    }
}

// Remaining and elapsed time are built for both decks and held to one grey and one font, while the
// tempo and info displays must follow the deck.
TEST (DefaultPlayerSkin, DisplaysTakeTheDecksColourButTheTimeDisplaysLookAlike)
{
    const DefaultPlayerSkin skin;
    std::unique_ptr<TimeDisplay> times[] = { std::unique_ptr<TimeDisplay> (skin.createRemainingTimeDisplay (true)),
                                             std::unique_ptr<TimeDisplay> (skin.createRemainingTimeDisplay (false)),
                                             std::unique_ptr<TimeDisplay> (skin.createElapsedTimeDisplay (true)),
                                             std::unique_ptr<TimeDisplay> (skin.createElapsedTimeDisplay (false)) };
    for (auto& t : times)
    {
        ASSERT_NE (t, nullptr);
        EXPECT_EQ (t->getKindColour (mainColourKind), ksLightGrey());
        EXPECT_EQ (t->getKindFont (Typeset::mainFontKind), juce::Font (18.0f, juce::Font::bold));
    }

    for (const bool deckA : { true, false })
    {
        const auto& colour = PlayerSkin::colourOf (deckA);
        std::unique_ptr<TempoEditor> bpm (skin.createBpmDisplay (deckA));
        EXPECT_EQ (bpm->getTapper(), nullptr) << "the panel attaches the deck's tapper";
        EXPECT_EQ (bpm->getKindColour (mainColourKind), colour);
        EXPECT_EQ (bpm->getKindFont (Typeset::mainFontKind), juce::Font (14.0f, juce::Font::plain));

        std::unique_ptr<InfoDisplay> info (skin.createInfoDisplay (deckA));
        EXPECT_EQ (info->getDisplay().getKindColour (mainColourKind), colour);
        EXPECT_EQ (info->getDisplay().getKindColour (backgroundColourKind), juce::Colours::transparentBlack);
    }

    std::unique_ptr<PitchDisplay> pitch (skin.createPitchDisplay());
    ASSERT_NE (pitch, nullptr);
    // Compared with a freshly constructed PitchDisplay, so the test keeps holding if the class
    // changes its default.
    EXPECT_EQ (pitch->getCurrentPitch(), PitchDisplay().getCurrentPitch()) << "its defaults";

    std::unique_ptr<juce::TextButton> legato (skin.createLegatoButton());
    EXPECT_EQ (legato->getName(), "LegatoMode");
    EXPECT_EQ (legato->getButtonText(), "LEGATO");
    EXPECT_EQ (legato->getTooltip(), "");

    // This skin supplies no peak display, so code that calls this factory has to cope with null.
    EXPECT_EQ (skin.createPeakDisplay(), nullptr);
}

TEST (DefaultPlayerSkin, ThePanelHasAFixedSizeOf468By250)
{
    const DefaultPlayerSkin skin;
    int w = 0, h = 0;
    skin.getPreferredSize (w, h);
    EXPECT_EQ (w, 468);
    EXPECT_EQ (h, 250);

    // Minimum and maximum are set to the same values, which is what makes the size fixed instead
    // of merely limited.
    juce::ComponentBoundsConstrainer constrainer;
    skin.setBoundsConstrains (constrainer);
    EXPECT_EQ (constrainer.getMinimumWidth(), 468);
    EXPECT_EQ (constrainer.getMaximumWidth(), 468);
    EXPECT_EQ (constrainer.getMinimumHeight(), 250);
    EXPECT_EQ (constrainer.getMaximumHeight(), 250);
    juce::Component panel;
    // One request is larger and one smaller than the panel in both dimensions, so the upper and
    // the lower limit are each exercised.
    for (auto wanted : { juce::Rectangle<int> (0, 0, 800, 400), juce::Rectangle<int> (0, 0, 100, 50) })
    {
        // The four flags are top, left, bottom and right; this imitates dragging the bottom right
        // corner.
        constrainer.setBoundsForComponent (&panel, wanted, false, false, true, true);
        EXPECT_EQ (panel.getWidth(), 468);
        EXPECT_EQ (panel.getHeight(), 250);
    }
}

// Pins the exact text of the constants. They are not interchangeable with the names that the
// factories set: the constant here is "Cue/Pause", while createCuePauseButton() names its button
// "Cue\nStop".
TEST (DefaultPlayerSkin, TheNameConstantsAreTheDecksWidgetNames)
{
    EXPECT_STREQ (PlayerSkin::playPauseButtonName, "PlayPause");
    EXPECT_STREQ (PlayerSkin::cuePauseButtonName, "Cue/Pause");
    EXPECT_STREQ (PlayerSkin::vinylButtonName, "VynilMode");
    EXPECT_STREQ (PlayerSkin::pitchRangeSelectorName, "PitchRangeSelector");
    EXPECT_STREQ (PlayerSkin::legatoModeButtonName, "LegatoMode");
    // The stem comes without deck prefix or state suffix; "loopsize_16_000" is the part that the
    // beat rows above pass to push().
    EXPECT_EQ (DefaultPlayerSkin::getBeatButtonStem ("16"), "loopsize_16_000");
    EXPECT_EQ (DefaultPlayerSkin::getBeatButtonStem ("1/3"), "");
    // Neither trimming nor parsing takes place: the trailing space makes a known length unknown,
    // and an unknown length yields an empty stem.
    EXPECT_EQ (DefaultPlayerSkin::getBeatButtonStem ("1/8 "), "") << "compared exactly";
}
