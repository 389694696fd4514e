/*
 * Decides which command invocations reach a panel and which are refused or answered on the spot.
 * Both getCommandInfo and perform consult accepts before calling the panel's internal handlers, so
 * a command that is listed but not accepted gets neither info nor action. Refusing in perform
 * returns false, which lets the framework go on to the target from getNextCommandTarget.
 */
#include "orva/ui/components/orva_Device.h"

#include <cstring>

#include "orva/midi/orva_ParametersCommandsManager.h"

namespace orva
{
using Words = ParametersCommandsManager;

Device::Device (unsigned char channel, juce::ApplicationCommandTarget* next)
    : deviceChannelId (channel), nextCommandTarget (next)
{
}

Device::~Device() = default;

juce::ApplicationCommandTarget* Device::getNextCommandTarget()
{
    if (nextCommandTarget != nullptr)
        return nextCommandTarget;
    return findFirstTargetParentComponent();
}

void Device::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray (allCommands);
}

void Device::getNonFocusedCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray (nonFocusedCommands);
}

bool Device::accepts (juce::CommandID c) const noexcept
{
    if (! Words::isParameterCommand (c))
        return acceptsOtherCommands;
    // Tested before the channel comparison, so a broadcast is refused whatever channel the device
    // was built with.
    if (Words::isBroadcastCommand (c))
        return false;
    // A device on channel 2 takes a channel 2 command here; one for channel 3 fails both this test
    // and the focus test.
    if (Words::getDeviceChannelId (c) == deviceChannelId)
        return true;
    return Words::isFocusCommand (c) && acceptsFocusCommands;
}

int Device::getRawInvocationMethod (const InvocationInfo& info) noexcept
{
    static_assert (sizeof (info.invocationMethod) == sizeof (int));
    int method = 0;
    std::memcpy (&method, &info.invocationMethod, sizeof (method));
    return method;
}

void Device::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    if (! accepts (commandId))
        return;
    // The panel fills the info first: ApplicationCommandInfo::setInfo overwrites the flags, so a
    // flag added earlier would be lost.
    internalGetCommandInfo (commandId, info);
    if (Words::isParameterCommand (commandId))
        info.flags |= keyUpDownFlag;
}

bool Device::perform (const InvocationInfo& info)
{
    const auto c = info.commandID;
    // Releases of ordinary keys are answered before the channel is looked at, so a key
    // bound to a deck command never falls through to another target on release.
    if (Words::isParameterCommand (c) && Words::getAction (c) != momentaryAction
        && getRawInvocationMethod (info) == (int) InvocationInfo::fromKeyPress && ! info.isKeyDown)
        return true;
    if (! accepts (c))
        return false;
    return internalPerform (info);
}
} // namespace orva
