/*
 * Checks that both blinking wrappers change their button's state without telling its listeners.
 * The first test calls the callback by hand; the second lets the shared fast blinker drive it over
 * real frames.
 */
#include <gtest/gtest.h>

#include "orva/ui/components/orva_BlinkingButton.h"
#include "support/refresh_FrameWatcher.h"

using namespace orva;

namespace
{
struct ClickCounter : juce::Button::Listener, OrvaButtonListener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    void buttonClicked (OrvaButton*) override { ++clicks; }
    int clicks = 0;
};
} // namespace

TEST (BlinkingButton, CopiesThePhaseIntoTheToggleStateSilently)
{
    juce::ToggleButton button ("cue");
    ClickCounter counter;
    button.addListener (&counter);

    BlinkingButton blinking (&button);
    blinking.blinkCallback (true);
    EXPECT_TRUE (button.getToggleState());
    blinking.blinkCallback (false);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (counter.clicks, 0);

    BlinkingButton none;
    none.blinkCallback (true); // no button: nothing to do
    // The counter is destroyed before the button, which must not keep a pointer to it.
    button.removeListener (&counter);
}

TEST (BlinkingOrvaButton, SwitchesBetweenItsTwoStatesSilentlyWithTheFastBlinker)
{
    refreshtest::FrameWatcher frames;
    OrvaButton button ("record", 3);
    ClickCounter counter;
    button.addOrvaButtonListener (&counter);

    BlinkingOrvaButton blinking (&button, 0, 2);
    FastBlinker::getInstance()->startBlinking (&blinking);
    // Waiting for 2, then 0, then 2 again shows a full cycle, not just a single switch.
    ASSERT_TRUE (frames.runFramesUntil ([&] { return button.getCurrentState() == 2u; }));
    ASSERT_TRUE (frames.runFramesUntil ([&] { return button.getCurrentState() == 0u; }));
    ASSERT_TRUE (frames.runFramesUntil ([&] { return button.getCurrentState() == 2u; }));
    EXPECT_EQ (counter.clicks, 0) << "no listener is told";

    blinking.stopBlinking();
    // The blinker is shared, so its timer must stop once nothing blinks.
    EXPECT_FALSE (FastBlinker::getInstance()->isTimerRunning());
    button.removeOrvaButtonListener (&counter);
}
