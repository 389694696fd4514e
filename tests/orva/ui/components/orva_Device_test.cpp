/*
 * Checks which commands a panel accepts, judged by the action and channel packed into the command
 * word, the key state, the way of invocation and the panel's two flags. A counting panel tells a
 * command that was performed from one that was merely reported as handled. Two tables drive the
 * checks, with a new panel for each row so that no count carries over. The last test covers the
 * command lists and the search for the next command target.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_Device.h"

using orva::Device;
using Words = orva::ParametersCommandsManager;
using Info = juce::ApplicationCommandTarget::InvocationInfo;

namespace
{
// In the tables, 9 stands for another panel's channel, 0 is the focus channel and 255 the
// broadcast.
constexpr unsigned char ownChannel = 3;

/** A panel's command half that counts what reaches it. */
struct Panel : Device
{
    // The two lists get different words, channel 0 in one and the own channel in the other, so a
    // getter that returned the wrong list would be noticed.
    Panel (bool focus, bool other, juce::ApplicationCommandTarget* next = nullptr) : Device (ownChannel, next)
    {
        acceptsFocusCommands = focus;
        acceptsOtherCommands = other;
        allCommands.add (Words::makeParameterCommand (6, 0, 3, 0));
        nonFocusedCommands.add (Words::makeParameterCommand (6, ownChannel, 3, 0));
    }

    // Counts first and then returns true through the comma operator. A false result from perform
    // therefore comes from the base class refusing the command, not from here.
    bool internalPerform (const Info&) override { return ++performed, true; }
    void internalGetCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override
    {
        info.shortName = "panel";
        // Adds its bit with an or, so flags already set in the info are kept.
        info.flags |= juce::ApplicationCommandInfo::isTicked;
    }

    int performed = 0;
};

/** An invocation with the method stored as its raw number (4 lies outside the
    framework's enumeration, so it is copied in, never converted). */
Info invocation (juce::CommandID id, int method, bool keyDown)
{
    Info info (id);
    // Copies as many bytes as an int has, which relies on the framework's enumeration being stored
    // in the same size.
    std::memcpy (&info.invocationMethod, &method, sizeof (method));
    info.isKeyDown = keyDown;
    return info;
}

// Values 0 to 3 follow the order of the framework's own enumeration. The enumeration is unscoped,
// so its names convert to the int fields of the table without a cast.
enum Method { direct = 0, keyPress = 1, menu = 2, button = 3, midi = 4 };
} // namespace

TEST (Device, PerformAnswersByActionKeyMethodChannelAndFlags)
{
    const struct
    {
        int action;
        bool keyDown;
        int method;
        int channel;
        bool focusFlag;
        // The first is what perform returns, the second whether internalPerform was called. A
        // swallowed key release has true and false: it counts as handled, so it isn't offered to
        // another target, yet the panel does nothing.
        bool handled, reachesPanel;
    } cases[] = {
        // A key release of an ordinary action is swallowed before any channel test.
        { 6, false, keyPress, ownChannel, false, true, false },
        { 6, false, keyPress, 255, false, true, false },
        { 6, false, keyPress, 9, false, true, false },
        { 6, false, keyPress, 0, false, true, false },
        // Momentary releases go on to the channel tests.
        { 7, false, keyPress, ownChannel, false, true, true },
        { 7, false, keyPress, 9, false, false, false },
        { 7, false, keyPress, 255, true, false, false },
        // Releases from elsewhere than a key are performed.
        { 6, false, menu, ownChannel, false, true, true },
        { 6, false, button, ownChannel, false, true, true },
        { 6, false, direct, ownChannel, false, true, true },
        { 6, false, midi, ownChannel, false, true, true },
        { 6, false, midi, 9, false, false, false },
        // Presses: own channel, the focus channel only with the flag, never a broadcast.
        { 6, true, keyPress, ownChannel, false, true, true },
        { 6, true, keyPress, 0, false, false, false },
        { 6, true, keyPress, 0, true, true, true },
        { 13, true, midi, 0, true, true, true },
        { 6, true, keyPress, 255, true, false, false },
        { 15, true, midi, 255, true, false, false },
        { 6, true, menu, 9, true, false, false },
    };
    for (const auto& c : cases)
    {
        // The flag for other commands stays off, so no row can pass by that way.
        Panel panel (c.focusFlag, false);
        const auto word = Words::makeParameterCommand ((unsigned char) c.action, (unsigned char) c.channel, 3, 0);
        EXPECT_EQ (panel.perform (invocation (word, c.method, c.keyDown)), c.handled)
            << "action " << c.action << " down " << c.keyDown << " method " << c.method << " channel " << c.channel;
        EXPECT_EQ (panel.performed, c.reachesPanel ? 1 : 0)
            << "action " << c.action << " down " << c.keyDown << " method " << c.method << " channel " << c.channel;
    }
}

TEST (Device, OtherCommandsPassOnlyWithTheirFlagAndTheInfoIsFilledOnlyWhenAccepted)
{
    // This number is passed as it is, not built by makeParameterCommand, and stands for the
    // commands governed by the second flag.
    const juce::CommandID other = 0x20055;
    const auto own = Words::makeParameterCommand (6, ownChannel, 3, 0);
    const auto focus = Words::makeParameterCommand (6, 0, 3, 0);
    const auto broadcast = Words::makeParameterCommand (6, 255, 3, 0);
    const struct
    {
        juce::CommandID id;
        // The flags don't stand in for each other: a focus word with just the other flag set is
        // refused, and a broadcast is refused with both set.
        bool focusFlag, otherFlag;
        bool performed;
        int flags; // after getCommandInfo on an info with flags 0
        const char* shortName;
    } cases[] = {
        { other, false, false, false, 0, "" },
        { other, false, true, true, juce::ApplicationCommandInfo::isTicked, "panel" },
        { own, false, false, true, juce::ApplicationCommandInfo::isTicked | Device::keyUpDownFlag, "panel" },
        { focus, false, true, false, 0, "" },
        { focus, true, false, true, juce::ApplicationCommandInfo::isTicked | Device::keyUpDownFlag, "panel" },
        { broadcast, true, true, false, 0, "" },
    };
    for (const auto& c : cases)
    {
        Panel panel (c.focusFlag, c.otherFlag);
        // A key press rather than a release, so the rule that swallows releases can't affect the
        // result.
        EXPECT_EQ (panel.perform (invocation (c.id, keyPress, true)), c.performed) << std::hex << c.id;
        EXPECT_EQ (panel.performed, c.performed ? 1 : 0);
        juce::ApplicationCommandInfo info (c.id);
        info.shortName = "";
        panel.getCommandInfo (c.id, info);
        // A refused command leaves the flags at 0 and the name empty. An accepted parameter
        // command has the panel's tick and the key flag, 2 | 4 = 6, while an accepted other
        // command has just the tick, 2.
        EXPECT_EQ (info.flags, c.flags) << std::hex << c.id;
        EXPECT_EQ (info.shortName, juce::String (c.shortName)) << std::hex << c.id;
    }
    // The same bit as JUCE's wantsKeyUpDownCallbacks, which asks for key releases as well as
    // presses; momentary actions depend on those releases.
    EXPECT_EQ (Device::keyUpDownFlag, 4);
}

TEST (Device, ListsItsCommandsAndHandsOnToTheGivenTargetOrItsParent)
{
    // Declared before the panel that points to it, so it is destroyed after that panel.
    Panel next (false, false);
    Panel panel (true, false, &next);
    juce::Array<juce::CommandID> all, nonFocused;
    panel.getAllCommands (all);
    panel.getNonFocusedCommands (nonFocused);
    EXPECT_EQ (all, juce::Array<juce::CommandID> { Words::makeParameterCommand (6, 0, 3, 0) });
    EXPECT_EQ (nonFocused, juce::Array<juce::CommandID> { Words::makeParameterCommand (6, ownChannel, 3, 0) });
    EXPECT_EQ (panel.getNextCommandTarget(), &next);

    // Without a given target, the first command target among the parent components.
    struct Parent : juce::Component, juce::ApplicationCommandTarget
    {
        ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>&) override {}
        void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
        bool perform (const InvocationInfo&) override { return false; }
    } parent;
    // Device isn't a component itself, so this type adds the component half through which a parent
    // can be found.
    struct ChildPanel : juce::Component, Panel
    {
        ChildPanel() : Panel (false, false) {}
    } child;
    // The child stays invisible, which doesn't matter here: the search follows the parent link
    // alone.
    parent.addChildComponent (child);
    EXPECT_EQ (child.getNextCommandTarget(), &parent);
    EXPECT_EQ (next.getNextCommandTarget(), nullptr) << "not a component: nothing further";
}
