#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace orva
{
class Device;

/** The parameter command words and the registry of the panels that execute them.

    A word is a command id with the marker 0xF in bits 31-28, then the action (27-24),
    the target channel (23-16: 0 focused deck, 1 mixer, 2 deck A, 3 deck B, 4 beat
    matcher, 5 media rack, 255 both decks), the parameter id (15-8) and a value byte
    (7-0) that carries a position for the value actions 12 to 15.

    The word functions are pure and safe on any thread. The registry is used on the
    message thread only; only the creation of the singleton is guarded.
*/
class ParametersCommandsManager : public juce::DeletedAtShutdown
{
public:
    using Word = juce::CommandID;

    static constexpr unsigned char focusChannelId = 0;
    static constexpr unsigned char broadcastChannelId = 255;

    static constexpr Word makeParameterCommand (unsigned char action, unsigned char channel,
                                                unsigned char parameterId, unsigned char value) noexcept
    {
        return static_cast<Word> (0xF0000000u | (std::uint32_t) action << 24 | (std::uint32_t) channel << 16
                                  | (std::uint32_t) parameterId << 8 | value);
    }

    static constexpr unsigned char getAction (Word word) noexcept { return (unsigned char) ((std::uint32_t) word >> 24 & 0x0F); }
    static constexpr unsigned char getDeviceChannelId (Word word) noexcept { return (unsigned char) ((std::uint32_t) word >> 16 & 0xFF); }
    static constexpr unsigned char getDeviceParameterId (Word word) noexcept { return (unsigned char) ((std::uint32_t) word >> 8 & 0xFF); }
    static constexpr unsigned char getParameterValue (Word word) noexcept { return (unsigned char) ((std::uint32_t) word & 0xFF); }

    static constexpr bool isParameterCommand (Word word) noexcept { return (std::uint32_t) word >= 0xF0000000u; }
    static constexpr bool isFocusCommand (Word word) noexcept { return getDeviceChannelId (word) == focusChannelId; }
    static constexpr bool isBroadcastCommand (Word word) noexcept { return getDeviceChannelId (word) == broadcastChannelId; }

    static constexpr Word makeFocusCommand (Word word) noexcept { return (Word) ((std::uint32_t) word & 0xFF00FFFFu); }
    static constexpr Word makeBroadcastCommand (Word word) noexcept { return (Word) ((std::uint32_t) word | 0x00FF0000u); }
    static constexpr Word makeDeviceCommand (Word word, unsigned char channel) noexcept
    {
        return (Word) (((std::uint32_t) word & 0xFF00FFFFu) | (std::uint32_t) channel << 16);
    }
    /** The device must be registered. */
    Word makeDeviceCommand (Word word, const Device* device) const;

    static constexpr Word setAction (Word word, unsigned char action) noexcept
    {
        return (Word) (((std::uint32_t) word & 0xF0FFFFFFu) | (std::uint32_t) action << 24);
    }
    static constexpr Word setParameterValue (Word word, unsigned char value) noexcept
    {
        return (Word) (((std::uint32_t) word & ~0xFFu) | value);
    }

    static constexpr unsigned char getFocusChannelId() noexcept { return focusChannelId; }
    static constexpr unsigned char getBroadcastChannelId() noexcept { return broadcastChannelId; }

    static constexpr bool isActionBelongingToValueFamily (Word word) noexcept { return getAction (word) >= 12; }

    /** Both are parameter commands with the same action, channel and parameter id. */
    static constexpr bool areTheSameParameterCommand (Word a, Word b) noexcept
    {
        return isParameterCommand (a) && isParameterCommand (b) && ((std::uint32_t) a & ~0xFFu) == ((std::uint32_t) b & ~0xFFu);
    }

    /** The position 0..1 of a value-family word: 13 and 15 rise, 12 and 14 fall; 13 and 12
        put 0..127 and 128..255 on the two halves (a centre detent), 15 and 14 are linear
        with 127 and 128 both at the exact middle. Any other action gives 0. */
    static float getNormalizedParameterValue (Word word) noexcept;

    /** Null during its own construction and after its deletion at shutdown. */
    static ParametersCommandsManager* getInstance();

    ~ParametersCommandsManager() override;

    /** Ignored when the channel is already registered: the first device of a channel wins. */
    void registerNewDevice (Device* device, unsigned char channel, const juce::String& name);
    Device* getDevice (unsigned char channel) const;
    /** The device must be registered. */
    unsigned char getDeviceChannelId (const Device* device) const;
    const juce::String& getDeviceName (unsigned char channel) const;

    /** Removes the whole entry; the last entry takes its place. Unknown ones change nothing. */
    void removeDevice (const Device* device);
    void removeDevice (unsigned char channel);

    int getNumDevices() const { return (int) entries.size(); }
    Device* getDeviceByIndex (int index) const;

private:
    ParametersCommandsManager() = default;

    struct Entry
    {
        Device* device;
        unsigned char channel;
        juce::String name;
    };

    void removeEntryAt (size_t index);

    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (ParametersCommandsManager)
};
} // namespace orva
