/*
 * Turns value words into positions and keeps the list of registered devices, searched linearly by
 * channel, device or index. A channel occurs at most once in the list, but a device may sit under
 * several channels, and look-ups by device then find the earliest entry. The singleton is made by
 * the first getInstance call and is not made again once deleted.
 */
#include "orva/midi/orva_ParametersCommandsManager.h"

#include <algorithm>

namespace orva
{
namespace
{
juce::CriticalSection creationLock;
ParametersCommandsManager* instance = nullptr;
bool beingCreated = false;
bool created = false;
} // namespace

float ParametersCommandsManager::getNormalizedParameterValue (Word word) noexcept
{
    const auto v = (float) getParameterValue (word);
    const bool lowerHalf = v < 128.0f;

    // For action 13, values 0, 127, 128 and 255 give 0, 0.5, 0.5 and 1; action 12 gives 1, 0.5,
    // 0.5 and 0. In 15 and 14 the middle is a special case because 127 / 255 is about 0.498.
    switch (getAction (word))
    {
        case 13: return lowerHalf ? (v / 127.0f) * 0.5f : ((v - 128.0f) / 127.0f) * 0.5f + 0.5f;
        case 12: return lowerHalf ? (v / 127.0f) * -0.5f + 1.0f : 1.0f - (((v - 128.0f) / 127.0f) * 0.5f + 0.5f);
        case 15: return (v == 127.0f || v == 128.0f) ? 0.5f : v / 255.0f;
        case 14: return (v == 127.0f || v == 128.0f) ? 0.5f : 1.0f - v / 255.0f;
        default: return 0.0f;
    }
}

ParametersCommandsManager* ParametersCommandsManager::getInstance()
{
    const juce::ScopedLock lock (creationLock);

    // The lock is re-entrant, so a call made by the constructor on the same thread gets this far;
    // beingCreated makes it return null instead of constructing twice.
    if (instance == nullptr && ! beingCreated && ! created)
    {
        beingCreated = true;
        instance = new ParametersCommandsManager();
        beingCreated = false;
        created = true;
    }
    return instance;
}

ParametersCommandsManager::~ParametersCommandsManager()
{
    const juce::ScopedLock lock (creationLock);
    if (instance == this)
        instance = nullptr;
}

ParametersCommandsManager::Word ParametersCommandsManager::makeDeviceCommand (Word word, const Device* device) const
{
    return makeDeviceCommand (word, getDeviceChannelId (device));
}

void ParametersCommandsManager::registerNewDevice (Device* device, unsigned char channel, const juce::String& name)
{
    if (std::none_of (entries.begin(), entries.end(), [channel] (const Entry& e) { return e.channel == channel; }))
        entries.push_back ({ device, channel, name });
}

Device* ParametersCommandsManager::getDevice (unsigned char channel) const
{
    for (const auto& entry : entries)
        if (entry.channel == channel)
            return entry.device;
    return nullptr;
}

unsigned char ParametersCommandsManager::getDeviceChannelId (const Device* device) const
{
    for (const auto& entry : entries)
        if (entry.device == device)
            return entry.channel;

    // Where assertions are compiled out, an unregistered device yields channel 0, so its command
    // goes to the focused deck.
    jassertfalse; // callers pass registered devices
    return focusChannelId;
}

const juce::String& ParametersCommandsManager::getDeviceName (unsigned char channel) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const juce::String none;
    for (const auto& entry : entries)
        if (entry.channel == channel)
            return entry.name;
    return none;
}

// Moving the last entry into the gap changes the order, so an index used with getDeviceByIndex may
// mean another device after a removal.
void ParametersCommandsManager::removeEntryAt (size_t index)
{
    entries[index] = std::move (entries.back());
    entries.pop_back();
}

void ParametersCommandsManager::removeDevice (const Device* device)
{
    // Stops at the first match: a device registered under two channels keeps its other entry.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].device == device)
            return removeEntryAt (i);
}

void ParametersCommandsManager::removeDevice (unsigned char channel)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].channel == channel)
            return removeEntryAt (i);
}

Device* ParametersCommandsManager::getDeviceByIndex (int index) const
{
    return index >= 0 && index < (int) entries.size() ? entries[(size_t) index].device : nullptr;
}
} // namespace orva
