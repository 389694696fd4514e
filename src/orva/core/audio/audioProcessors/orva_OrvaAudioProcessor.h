#pragma once

#include "orva/core/audio/audioProcessors/orva_ParameterBank.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace orva
{
/** The base of every processor of the audio engine: a framework processor and a change
    broadcaster with a name, fixed channel counts with generated channel names, and a
    bank of named float parameters.

    Processors are composed, not connected through a graph: a composite owns its stages
    and calls their processBlock directly. Each concrete processor supplies
    prepareToPlay, releaseResources and processBlock; everything else is here.

    Parameters are written on the message thread and read by the audio thread at its
    next block. Every change of a value is announced through the change broadcaster,
    whose listeners run on the message thread; the broadcaster keeps at most one
    message pending, so a listener reads the current values rather than counting calls.

    Listeners always run on the message thread. A change or a parameter notification
    made there is sent at once; one made on another thread (the audio thread, which
    must not post messages, lock or allocate) only sets a flag, and the message
    thread's poll (NotificationPoller) delivers it with the value current then: two
    writes between polls make one delivery, with the last value.
*/
class OrvaAudioProcessor : public juce::AudioProcessor,
                           public juce::ChangeBroadcaster
{
public:
    OrvaAudioProcessor (const juce::String& processorName, int numInputs, int numOutputs);
    ~OrvaAudioProcessor() override;

    const juce::String getName() const override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    double getTailLengthSeconds() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumParameters() override;
    const juce::String getParameterName (int parameterIndex) override;
    /** The value in the framework's general number format. */
    const juce::String getParameterText (int parameterIndex) override;
    /** An indexed atomic load: safe on the audio thread. */
    float getParameter (int parameterIndex) override;
    /** Stores the value and sends a change message, unless it equals the current one.
        A NaN always counts as a change. Overrides call this first. */
    void setParameter (int parameterIndex, float newValue) override;
    bool isParameterAutomatable (int parameterIndex) const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // Processors keep no state through the framework.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;

    /** Any thread: the change broadcaster's message, sent now on the message thread,
        else marked for the next poll. Hides the broadcaster's own, which posts a
        message from whatever thread calls it. */
    void sendChangeMessage();

    /** Any thread: tells the processor listeners that a parameter changed, at once on
        the message thread, else at the next poll with the value it has then. */
    void announceParameter (int parameterIndex);

    /** Message thread (the poll): delivers what other threads marked. */
    void deliverPendingNotifications();

protected:
    ParameterBank parameters;
    ChannelBank inputChannels;
    ChannelBank outputChannels;

private:
    juce::String name;
    // Set off the message thread, taken by the poll; one bit per parameter.
    std::atomic<bool> changePending { false };
    std::atomic<std::uint64_t> pendingParameters { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaAudioProcessor)
};
} // namespace orva
