#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace orva
{
/** One named float parameter of a processor, by convention normalised to 0..1
    (a switch is 0 or 1, a choice of n steps its index divided by the step count).

    `value` is written by the message thread and read by the audio thread without a
    lock, so it is a lock-free atomic: a reader sees either the old or the new value.
*/
struct Parameter
{
    Parameter (const juce::String& parameterName, float initialValue)
        : defaultValue (initialValue), value (initialValue), name (parameterName)
    {
    }

    // Copies exist only so the bank's array can grow; they carry the current value.
    Parameter (const Parameter& other)
        : defaultValue (other.defaultValue),
          value (other.value.load (std::memory_order_relaxed)),
          name (other.name)
    {
    }

    Parameter& operator= (const Parameter& other)
    {
        defaultValue = other.defaultValue;
        value.store (other.value.load (std::memory_order_relaxed), std::memory_order_relaxed);
        name = other.name;
        return *this;
    }

    float defaultValue;
    std::atomic<float> value;
    juce::String name;

    static_assert (std::atomic<float>::is_always_lock_free);
};

/** The parameters of one processor in creation order; a parameter's index is its
    position and is never reused.

    Room for 64 entries is reserved up front so that the parameters a processor
    creates in its constructor never move; the bank grows only during construction,
    never while the audio thread reads it. The bank does no range check.
*/
class ParameterBank
{
public:
    static constexpr int reservedParameterCount = 64;

    ParameterBank() { entries.reserve (reservedParameterCount); }

    /** Appends a parameter whose default and current value are both initialValue and
        returns its index. Called from processor constructors only. */
    int pushParameter (const juce::String& name, float initialValue)
    {
        entries.emplace_back (name, initialValue);
        return static_cast<int> (entries.size()) - 1;
    }

    int size() const { return static_cast<int> (entries.size()); }

    Parameter& operator[] (int index) { return entries[static_cast<size_t> (index)]; }
    const Parameter& operator[] (int index) const { return entries[static_cast<size_t> (index)]; }

private:
    std::vector<Parameter> entries;
};

/** The channel naming of one side (inputs or outputs) of a processor.

    A channel with a name of its own reports it; a channel of a pair flagged as stereo
    reports the pair counted from 1 ("OUT1/2"); any other reports the prefix and its
    index counted from 0 ("OUT0").
*/
class ChannelBank
{
public:
    ChannelBank (const juce::String& channelPrefix, int numChannels)
        : prefix (channelPrefix),
          stereoPairs (static_cast<size_t> (juce::jmax (0, numChannels) / 2), false),
          names (static_cast<size_t> (juce::jmax (0, numChannels)))
    {
    }

    juce::String getChannelName (int index) const
    {
        if (juce::isPositiveAndBelow (index, static_cast<int> (names.size()))
            && names[static_cast<size_t> (index)].isNotEmpty())
            return names[static_cast<size_t> (index)];

        if (isStereoPair (index))
        {
            const int first = (index / 2) * 2 + 1;
            return prefix + juce::String (first) + "/" + juce::String (first + 1);
        }

        return prefix + juce::String (index);
    }

    /** True when the channel belongs to a pair flagged as stereo. */
    bool isStereoPair (int index) const
    {
        return index >= 0 && juce::isPositiveAndBelow (index / 2, static_cast<int> (stereoPairs.size()))
               && stereoPairs[static_cast<size_t> (index / 2)];
    }

    void setStereoPair (int pairIndex, bool isPair)
    {
        if (juce::isPositiveAndBelow (pairIndex, static_cast<int> (stereoPairs.size())))
            stereoPairs[static_cast<size_t> (pairIndex)] = isPair;
    }

    void setChannelName (int index, const juce::String& name)
    {
        if (juce::isPositiveAndBelow (index, static_cast<int> (names.size())))
            names[static_cast<size_t> (index)] = name;
    }

    int getNumChannels() const { return static_cast<int> (names.size()); }

private:
    juce::String prefix;
    std::vector<bool> stereoPairs;
    std::vector<juce::String> names;
};
} // namespace orva
