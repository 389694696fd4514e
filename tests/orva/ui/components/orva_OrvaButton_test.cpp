/*
 * Checks how a multi-state image button chooses its picture, steps between states and tells its
 * listeners, then how a locator button labels and tints itself. Pictures are plain colours that
 * encode their slot number, so a pixel shows which slot the lookup chose. The button's own
 * notifications are counted apart from the framework's, because several cases expect one and not
 * the other. State changes arrive through direct calls, clicks, a built mouse event, posted clicks
 * and the wheel, and these routes differ in when they step and whom they tell.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orva/ui/components/orva_LocatorButton.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_LookAndFeel.h"
#include "support/orvatest_MessageWaits.h"

using namespace orva;
using juce::Colour;

namespace
{
// Red holds the slot and green its complement, so slot 5 becomes (5, 250, 9). Slots must stay
// within 0 to 255 for the cast to keep them.
Colour slotColour (int slot) { return Colour ((juce::uint8) slot, (juce::uint8) (255 - slot), 9); }

juce::int64 picture (int slot, int w = 4, int h = 4)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    image.clear (image.getBounds(), slotColour (slot));
    return ImageRegistry::store (image);
}

// Gives -1 for an invalid image, the slot when the whole colour matches its red value, and -2 for
// a valid image of another colour, so a wrong picture is not mistaken for an empty lookup.
int slotOf (const juce::Image& image)
{
    if (! image.isValid())
        return -1;
    const auto c = image.getPixelAt (0, 0);
    return c == slotColour (c.getRed()) ? c.getRed() : -2;
}

// The two overloads differ only in pointer type, which keeps the counts apart when one Recorder is
// registered with both listener lists.
struct Recorder : OrvaButtonListener, juce::Button::Listener
{
    int orvaClicks = 0, frameworkClicks = 0;
    void buttonClicked (OrvaButton*) override { ++orvaClicks; }
    void buttonClicked (juce::Button*) override { ++frameworkClicks; }
};

/** Reaches the click handling with chosen modifiers, as a mouse click would. */
struct ClickableButton : OrvaButton
{
    using OrvaButton::OrvaButton;
    using OrvaButton::clicked;
};

} // namespace

// A slot is the state, plus 4 while down and plus 8 while over; 16 is state 0's lit picture. State
// 1 with over and down takes 13, or 5 if 13 is empty, or 1 if both are. A state with no picture of
// its own falls back to state 0's slots, such as 12 for state 2, but state 0 borrows from no other
// state. The lit picture gives way while the button is down, and state 1's own picture beats it.
TEST (OrvaButton, PictureForEveryCase)
{
    struct Case { std::vector<int> filled; unsigned state; bool over, down, lit; int expected; };
    const Case cases[] = {
        { {}, 0, false, false, false, -1 }, { {}, 2, true, true, true, -1 },
        { { 0, 1 }, 1, false, false, false, 1 }, { { 0, 1 }, 3, false, false, false, 0 },
        { { 0, 1 }, 1, true, false, false, 1 }, { { 0, 1, 9 }, 1, true, false, false, 9 },
        { { 0, 8 }, 1, true, false, false, 8 }, { { 0, 1, 5 }, 1, false, true, false, 5 },
        { { 0, 4 }, 2, false, true, false, 4 }, { { 0, 1, 13 }, 1, true, true, false, 13 },
        { { 0, 1, 5 }, 1, true, true, false, 5 }, { { 0, 1 }, 1, true, true, false, 1 },
        { { 0, 12 }, 2, true, true, false, 12 }, { { 0 }, 2, true, true, false, 0 },
        { { 0, 16 }, 0, false, false, true, 16 }, { { 0, 16 }, 0, true, false, true, 16 },
        { { 0, 16 }, 0, true, true, true, 0 }, { { 0, 1, 16 }, 1, false, false, true, 1 },
        { { 1, 16 }, 0, false, false, true, 16 }, { { 1 }, 0, false, false, true, -1 },
        { { 0 }, 0, false, false, true, 0 },
    };
    for (const auto& c : cases)
    {
        OrvaButton button ("b", 4);
        for (const int slot : c.filled)
            button.setImage (slot, picture (slot));
        EXPECT_EQ (slotOf (button.getButtonImage (c.state, c.over, c.down, c.lit)), c.expected)
            << "state " << c.state << " over " << c.over << " down " << c.down << " lit " << c.lit << " (" << c.filled.size() << " slots)";
    }

    OrvaButton gaps ("gaps", 4);
    EXPECT_EQ (gaps.numAvailableButtonStates(), 0u);
    // The count is the highest filled slot plus one, not the number of pictures: slot 2 alone
    // gives 3.
    gaps.setImage (2, picture (2));
    EXPECT_EQ (gaps.numAvailableButtonStates(), 3u);

    OrvaButton unknown ("unknown", 2);
    unknown.setImage (0, picture (0));
    // The id must be one the registry does not know. The lookup then stops at slot 1 and does not
    // fall back to slot 0, although that has a picture.
    unknown.setImage (1, 0x7777);
    EXPECT_EQ (slotOf (unknown.getButtonImage (1, false, false, false)), -1) << "a set slot without a picture ends the lookup";
}

TEST (OrvaButton, StateChangesAndWrapping)
{
    Recorder recorder;
    OrvaButton button ("three", 3);
    button.addOrvaButtonListener (&recorder);
    button.addOrvaButtonListener (&recorder);
    button.addListener (&recorder);

    button.setState (0, true);
    EXPECT_EQ (recorder.orvaClicks, 0) << "an equal state tells nobody";
    // Steps back from 0 to 2 in silence, so the one click counted afterwards belongs to the
    // forward step from 2 to 0.
    button.setPreviousState (false);
    EXPECT_EQ (button.getCurrentState(), 2u);
    button.setNextState (true);
    EXPECT_EQ (button.getCurrentState(), 0u);
    EXPECT_EQ (recorder.orvaClicks, 1) << "one entry per listener";
    EXPECT_EQ (recorder.frameworkClicks, 0);

    OrvaButton twoState ("two", 2);
    twoState.addOrvaButtonListener (&recorder);
    twoState.addListener (&recorder);
    // The framework's toggle reports a click with the keys held at the time.
    const juce::ScopedValueSetter<juce::ModifierKeys> held (juce::ModifierKeys::currentModifiers,
                                                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    twoState.setState (1, true);
    EXPECT_TRUE (twoState.getToggleState());
    EXPECT_EQ (recorder.orvaClicks, 2) << "told once, not again through the framework's toggle";
    EXPECT_EQ (recorder.frameworkClicks, 1);
    twoState.setState (0, false);
    EXPECT_FALSE (twoState.getToggleState());
    EXPECT_EQ (recorder.orvaClicks, 2);
    EXPECT_EQ (recorder.frameworkClicks, 1);
    // One removal must be enough although the listener was added twice; the notified step after it
    // leaves the count at 2.
    button.removeOrvaButtonListener (&recorder);
    button.setNextState (true);
    EXPECT_EQ (recorder.orvaClicks, 2);
    button.removeListener (&recorder);
    twoState.removeListener (&recorder);
}

TEST (OrvaButton, ClicksStepAndTell)
{
    using M = juce::ModifierKeys;
    // Each case starts in state 1 of 3. A left click steps up to 2, a right or ctrl click down to
    // 0, and shift stays at 1 but still tells. A click without modifiers neither steps nor tells,
    // and without toggling a left click tells but does not step.
    const struct { bool toggles; int modifiers; unsigned expectedState; int expectedClicks; } cases[] = {
        { true, M::leftButtonModifier, 2, 1 }, { true, M::rightButtonModifier, 0, 1 },
        { true, M::ctrlModifier, 0, 1 }, { true, M::shiftModifier, 1, 1 }, { true, 0, 1, 0 },
        { false, M::leftButtonModifier, 1, 1 }, { false, 0, 1, 0 },
    };
    for (const auto& c : cases)
    {
        Recorder recorder;
        ClickableButton button ("three", 3);
        button.setClickingTogglesState (c.toggles);
        button.setState (1, false);
        button.addOrvaButtonListener (&recorder);
        button.clicked (M (c.modifiers));
        EXPECT_EQ (button.getCurrentState(), c.expectedState) << c.toggles << " " << c.modifiers;
        EXPECT_EQ (recorder.orvaClicks, c.expectedClicks) << c.toggles << " " << c.modifiers;
    }
}

TEST (OrvaButton, AMouseClickOnATogglingButtonOfThreeStatesStepsItAndTells)
{
    // The framework reports a toggling click through its toggle state, with the modifiers
    // of the moment (the mouse button already up); the press's own buttons must count.
    using M = juce::ModifierKeys;
    for (const int mods : { (int) M::leftButtonModifier, (int) M::rightButtonModifier })
    {
        Recorder recorder;
        OrvaButton button ("three", 3);
        button.setClickingTogglesState (true);
        button.setState (1, false);
        button.addOrvaButtonListener (&recorder);
        // The framework takes mouseUp as a click only if the button was down before. The qualified
        // name is needed because OrvaButton's own setState, which takes a state number, hides this
        // one.
        button.juce::Button::setState (juce::Button::buttonDown);
        // The event carries the pressed button while the global modifiers are left alone, so the
        // expected direction can only come from the event.
        const juce::MouseEvent up (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, M (mods), 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, &button, &button, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                   juce::Time::getCurrentTime(), 1, false);
        button.mouseUp (up);
        EXPECT_EQ (button.getCurrentState(), mods == M::leftButtonModifier ? 2u : 0u);
        EXPECT_EQ (recorder.orvaClicks, 1);
    }
}

TEST (OrvaButton, ClicksFromCommandsReachOnlyTheFrameworksListeners)
{
    Recorder recorder;
    OrvaButton twoState ("two", 2);
    twoState.setClickingTogglesState (true);
    twoState.addOrvaButtonListener (&recorder);
    twoState.addListener (&recorder);
    // Only posts the click, so nothing has changed when it returns; the message loop has to run
    // before the checks.
    twoState.triggerClick();
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return recorder.frameworkClicks > 0; })) << "the posted click";
    // The framework flips its toggle from off to on and the state follows it to 1, yet the
    // button's own listeners hear nothing, because this click carries no modifiers.
    EXPECT_EQ (twoState.getCurrentState(), 1u) << "takes the toggle state";
    EXPECT_EQ (recorder.orvaClicks, 0);
    EXPECT_EQ (recorder.frameworkClicks, 1);

    Recorder other;
    OrvaButton three ("three", 3);
    three.setClickingTogglesState (true);
    three.addOrvaButtonListener (&other);
    three.addListener (&other);
    three.triggerClick();
    ASSERT_TRUE (orvatest::pumpUntil ([&] { return other.frameworkClicks > 0; })) << "the posted click";
    EXPECT_EQ (three.getCurrentState(), 0u) << "a flagless click steps nothing";
    EXPECT_EQ (other.orvaClicks, 0);
    EXPECT_EQ (other.frameworkClicks, 1);
    twoState.removeListener (&recorder);
    three.removeListener (&other);
}

TEST (OrvaButton, WheelStepping)
{
    struct Parent : juce::Component
    {
        int wheels = 0;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    } parent;
    Recorder recorder;
    OrvaButton button ("wheel", 3);
    parent.addAndMakeVisible (button);
    button.addOrvaButtonListener (&recorder);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent event (source, {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button,
                                  juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    auto wheel = [&] (float dy)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = dy;
        button.mouseWheelMove (event, details);
    };

    wheel (1.0f);
    EXPECT_EQ (button.getCurrentState(), 0u) << "off: ignored";
    EXPECT_EQ (parent.wheels, 0) << "and not passed on";
    button.setScrollWheelEnabled (true);
    // Only the sign counts: 0.5 moves a whole state like 1.0, and zero goes down like a negative
    // value. The last step wraps from 0 to 2.
    const struct { float delta; unsigned state; } steps[] = { { 1.0f, 1 }, { 0.5f, 2 }, { 0.0f, 1 }, { -1.0f, 0 }, { 0.0f, 2 } };
    for (const auto& s : steps)
    {
        wheel (s.delta);
        EXPECT_EQ (button.getCurrentState(), s.state) << s.delta;
    }
    EXPECT_EQ (recorder.orvaClicks, 5);
}

TEST (OrvaButton, TextsPerState)
{
    OrvaButton button ("Play", 3);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ (button.getButtonText (i), "Play");
    button.setButtonText ("Pause", 1);
    button.setButtonText ("Stop", 0);
    EXPECT_EQ (button.getButtonText (0), "Stop");
    EXPECT_EQ (button.getButtonText (1), "Pause");
    EXPECT_EQ (button.getButtonText (2), "Play");
    button.setState (1, false);
    EXPECT_EQ (button.getCurrentButtonText(), "Pause");
    // An index of -1 reaches state 2, which had kept its first text, and the framework's own text
    // as well.
    button.setButtonText ("All", -1);
    EXPECT_EQ (button.getButtonText (2), "All");
    EXPECT_EQ (button.juce::Button::getButtonText(), "All");
}

TEST (LocatorButton, LabelsAndCueWash)
{
    LocatorButton two (2);
    EXPECT_EQ (two.getName(), "Locator 2");
    EXPECT_EQ (two.getNumberOfStates(), 2u);
    EXPECT_EQ (two.getLabel(), "Locator 2");
    two.setActive (true);
    // The format is minutes, seconds and milliseconds. Minutes run past 60 with no hours: 3725042
    // ms is 3725 s and 42 ms, so 62:05:042. Fractions are cut, not rounded, so 1500.7 ends in 500.
    const struct { double ms; const char* text; } times[] = {
        { 59999.0, "00:59:999" }, { 0.0, "00:00:000" }, { 3725042.0, "62:05:042" }, { 1500.7, "00:01:500" },
    };
    for (const auto& t : times)
    {
        two.setPosition (t.ms);
        EXPECT_EQ (two.getLabel(), t.text) << t.ms;
    }

    OrvaLookAndFeel lf;
    LocatorButton one (1);
    one.setLookAndFeel (&lf);
    one.setSize (60, 20);
    // Opaque black over the full button, so green at the sampled pixel can only come from the
    // wash.
    juce::Image black (juce::Image::ARGB, 60, 20, false);
    black.clear (black.getBounds(), Colour (0xFF000000));
    one.setImage (OrvaButton::normalState0, ImageRegistry::store (black));
    one.setVisible (true);

    auto pixel = [&one] { return one.createComponentSnapshot (one.getLocalBounds(), true, 1.0f).getPixelAt (2, 10); };
    EXPECT_EQ (pixel(), Colour (0xFF000000)) << "inactive: no wash";
    one.setActive (true);
    const auto washed = Colour (0xFF000000).overlaidWith (OrvaLookAndFeel::getCueColour (1).withAlpha (0.4f));
    const auto seen = pixel();
    EXPECT_NEAR (seen.getGreen(), washed.getGreen(), 1);
    EXPECT_EQ (seen.getRed(), 0);
    // Guards the comparison above, which would also hold if the cue colour itself were black.
    EXPECT_GT (seen.getGreen(), 60);
    one.setLookAndFeel (nullptr);
}
