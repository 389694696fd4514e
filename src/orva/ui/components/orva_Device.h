#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The command target of one panel: the parameter command words addressed to the
    panel's channel end in its internalPerform. The panel registers it with the device
    registry of ParametersCommandsManager under that channel.

    Accepted: a parameter command of the device's own channel, or of the focus channel
    (0) when acceptsFocusCommands is set; never a broadcast (channel 255: the session
    hands those to the decks); a command that is not a parameter command only when
    acceptsOtherCommands is set. A key release of a parameter command from a key press
    is swallowed (reported handled) unless its action is 7 (momentary), whatever its
    channel. Message thread only. */
class Device : public juce::ApplicationCommandTarget
{
public:
    static constexpr unsigned char momentaryAction = 7;
    /** The framework's request for key-up and key-down callbacks. */
    static constexpr int keyUpDownFlag = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;

    explicit Device (unsigned char deviceChannelId, juce::ApplicationCommandTarget* nextCommandTarget = nullptr);
    ~Device() override;

    /** The target given at construction, else the first parent component that is a
        command target. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    /** The panel's info for an accepted command, plus the key-up/down flag for a
        parameter command; a refused command leaves the info untouched. */
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;
    virtual void getNonFocusedCommands (juce::Array<juce::CommandID>& commands);

    /** Whether the command passes the channel tests (and, for other commands, the flag). */
    bool accepts (juce::CommandID commandId) const noexcept;

    unsigned char getDeviceChannelId() const noexcept { return deviceChannelId; }
    bool isAcceptingOtherCommands() const noexcept { return acceptsOtherCommands; }
    bool isAcceptingFocusCommands() const noexcept { return acceptsFocusCommands; }

    /** The method of an invocation as stored, read without loading the framework's
        enumeration: a value beyond it (4, from MIDI) would be undefined behaviour. */
    static int getRawInvocationMethod (const InvocationInfo& info) noexcept;

protected:
    virtual bool internalPerform (const InvocationInfo& info) = 0;
    virtual void internalGetCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) = 0;

    /** Own-channel commands (a deck's with channel 2 or 3). */
    juce::Array<juce::CommandID> nonFocusedCommands;
    /** What getAllCommands gives (a deck's in their focus form, channel 0). */
    juce::Array<juce::CommandID> allCommands;
    unsigned char deviceChannelId;
    bool acceptsOtherCommands = false;
    bool acceptsFocusCommands = false;
    juce::ApplicationCommandTarget* nextCommandTarget;

private:
    JUCE_DECLARE_NON_COPYABLE (Device)
};
} // namespace orva
