// The hold-to-act buttons: one call at the press, one when the button leaves the down
// state, nothing for hovering or for buttons not registered.

#include <gtest/gtest.h>

#include "orva/ui/player/orva_TriggerButtonManager.h"

using namespace orva;

namespace
{
// Writes both kinds of call with the button's name into one list, so order, number and sender are
// checked in a single comparison.
struct Recorder : TriggerButtonListener
{
    void triggeredDown (juce::Button* b) override { calls.add ("down " + b->getName()); }
    void triggeredUp (juce::Button* b) override { calls.add ("up " + b->getName()); }
    juce::StringArray calls;
};

using S = juce::Button::ButtonState;
} // namespace

TEST (TriggerButtonManager, PressAndReleaseAreTwoCalls)
{
    const struct
    {
        const char* what;
        std::vector<S> states;
        // The up call belongs to leaving the down state, not to a particular next state: dragging
        // off goes straight to normal and still gives one up, and the later hover adds nothing.
        juce::StringArray calls;
    } cases[] = {
        { "press and release", { S::buttonOver, S::buttonDown, S::buttonOver, S::buttonNormal }, { "down b", "up b" } },
        { "dragged off and released", { S::buttonDown, S::buttonNormal, S::buttonOver }, { "down b", "up b" } },
        { "hover only", { S::buttonOver, S::buttonNormal, S::buttonOver }, {} },
        { "two presses", { S::buttonDown, S::buttonOver, S::buttonDown, S::buttonNormal }, { "down b", "up b", "down b", "up b" } },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button ("b");
        TriggerButtonManager manager;
        // Two listeners on one manager must each receive the full sequence.
        Recorder first, second;
        manager.addTriggerButtonListener (&first);
        manager.addTriggerButtonListener (&second);
        manager.addTriggerButton (&button);
        // Registering a button also switches it to trigger at the press instead of the release.
        EXPECT_TRUE (button.getTriggeredOnMouseDown());
        // Setting a state tells the button's listeners directly, so no mouse or message loop is
        // needed.
        for (auto s : c.states)
            button.setState (s);
        EXPECT_EQ (first.calls, c.calls) << c.what;
        EXPECT_EQ (second.calls, c.calls) << c.what;
    }
}

TEST (TriggerButtonManager, UnregisteredButtonsAreIgnored)
{
    juce::TextButton kept ("kept"), other ("other");
    TriggerButtonManager manager;
    Recorder recorder;
    manager.addTriggerButtonListener (&recorder);
    manager.addTriggerButton (&kept);
    other.addListener (&manager); // heard, but never registered
    // The manager does hear these two changes through the listener added above, but must find that
    // the button is not in its list.
    other.setState (S::buttonDown);
    other.setState (S::buttonNormal);
    other.removeListener (&manager);

    kept.setState (S::buttonDown);
    // Removed while held down: the release that follows is no longer reported, so the list ends
    // with the down call and no matching up.
    manager.removeTriggerButton (&kept);
    kept.setState (S::buttonNormal);
    EXPECT_EQ (recorder.calls, juce::StringArray ({ "down kept" }));
    EXPECT_TRUE (manager.triggerButtons.isEmpty());
}
