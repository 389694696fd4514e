/*
 * Gives the engine's processors their bus layout, parameter access and thread-aware notifications.
 * A write stores its value first and then notifies: directly on the message thread, elsewhere by
 * setting an atomic flag or bit. The poller, with which each processor is registered from
 * construction to destruction, later turns those marks into listener calls. The remaining
 * overrides are fixed answers that a concrete processor may replace.
 */
#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"

#include "orva/core/audio/audioProcessors/orva_NotificationPoller.h"

namespace orva
{
OrvaAudioProcessor::OrvaAudioProcessor (const juce::String& processorName, int numInputs, int numOutputs)
    : juce::AudioProcessor ([numInputs, numOutputs]
                            {
                                // One main bus per side carrying exactly the processor's
                                // channels (none for an absent side), so declaring the
                                // counts below never has to change a layout.
                                BusesProperties buses;

                                if (numInputs > 0)
                                    buses = buses.withInput ("Input", juce::AudioChannelSet::discreteChannels (numInputs), true);

                                if (numOutputs > 0)
                                    buses = buses.withOutput ("Output", juce::AudioChannelSet::discreteChannels (numOutputs), true);

                                return buses;
                            }()),
      inputChannels ("IN", numInputs),
      outputChannels ("OUT", numOutputs),
      name (processorName)
{
    setPlayConfigDetails (numInputs, numOutputs, 0.0, 0);
    NotificationPoller::add (this);
}

OrvaAudioProcessor::~OrvaAudioProcessor() { NotificationPoller::remove (this); }

namespace
{
// Not existsAndIsCurrentThread, which locks a mutex: the message thread's id is only set
// while the framework starts, so reading it as the framework itself does is enough.
bool isMessageThread() noexcept
{
    // Asking must not create a message manager. While none exists, no thread counts as the message
    // thread and notifications wait as marks.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();
}
} // namespace

void OrvaAudioProcessor::sendChangeMessage()
{
    if (isMessageThread())
        juce::ChangeBroadcaster::sendChangeMessage();
    else
        changePending.store (true, std::memory_order_release);
}

void OrvaAudioProcessor::announceParameter (int parameterIndex)
{
    if (isMessageThread())
    {
        // The value is read back here rather than passed in, so callers must store it before
        // announcing it.
        sendParamChangeMessageToListeners (parameterIndex, getParameter (parameterIndex));
        return;
    }

    // The mask has 64 bits and a shift by 64 or more is undefined, so the index must stay below
    // 64, the same number the bank reserves room for.
    jassert (juce::isPositiveAndBelow (parameterIndex, 64));
    if (juce::isPositiveAndBelow (parameterIndex, 64))
        pendingParameters.fetch_or (std::uint64_t { 1 } << parameterIndex, std::memory_order_release);
}

void OrvaAudioProcessor::deliverPendingNotifications()
{
    // Taking and clearing the mask in one step keeps a mark made during delivery for the next poll
    // instead of wiping it.
    auto pending = pendingParameters.exchange (0, std::memory_order_acquire);

    // Marks for parameters 3 and 5 form the mask 101000 in binary: the loop calls listeners for 3,
    // then 5, and ends once no bits are left. Marking 3 twice still gives one call.
    for (int index = 0; pending != 0; ++index, pending >>= 1)
        if ((pending & 1) != 0)
            sendParamChangeMessageToListeners (index, getParameter (index));

    // Comes after the parameter calls and runs synchronously, so change listeners are called
    // before this returns.
    if (changePending.exchange (false, std::memory_order_acquire))
        sendSynchronousChangeMessage();
}

const juce::String OrvaAudioProcessor::getName() const { return name; }

const juce::String OrvaAudioProcessor::getInputChannelName (int channelIndex) const
{
    return inputChannels.getChannelName (channelIndex);
}

const juce::String OrvaAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return outputChannels.getChannelName (channelIndex);
}

bool OrvaAudioProcessor::isInputChannelStereoPair (int index) const { return inputChannels.isStereoPair (index); }
bool OrvaAudioProcessor::isOutputChannelStereoPair (int index) const { return outputChannels.isStereoPair (index); }

bool OrvaAudioProcessor::acceptsMidi() const { return false; }
bool OrvaAudioProcessor::producesMidi() const { return false; }
double OrvaAudioProcessor::getTailLengthSeconds() const { return 0.0; }

juce::AudioProcessorEditor* OrvaAudioProcessor::createEditor() { return nullptr; }
bool OrvaAudioProcessor::hasEditor() const { return false; }

int OrvaAudioProcessor::getNumParameters() { return parameters.size(); }

// The index goes to the bank unchecked, here and in the value accessors, so it must lie between 0
// and getNumParameters() - 1.
const juce::String OrvaAudioProcessor::getParameterName (int parameterIndex)
{
    return parameters[parameterIndex].name;
}

const juce::String OrvaAudioProcessor::getParameterText (int parameterIndex)
{
    // Zero decimal places selects the general format, not rounding to a whole number: 0.25 stays
    // 0.25.
    return juce::String (getParameter (parameterIndex), 0);
}

float OrvaAudioProcessor::getParameter (int parameterIndex)
{
    return parameters[parameterIndex].value.load (std::memory_order_relaxed);
}

void OrvaAudioProcessor::setParameter (int parameterIndex, float newValue)
{
    auto& value = parameters[parameterIndex].value;

    if (value.load (std::memory_order_relaxed) == newValue)
        return;

    // The store must precede the message, because a listener reads the current value when it is
    // called.
    value.store (newValue, std::memory_order_relaxed);
    sendChangeMessage();
}

bool OrvaAudioProcessor::isParameterAutomatable (int) const { return false; }

int OrvaAudioProcessor::getNumPrograms() { return 1; }
int OrvaAudioProcessor::getCurrentProgram() { return 0; }
void OrvaAudioProcessor::setCurrentProgram (int) {}
const juce::String OrvaAudioProcessor::getProgramName (int) { return {}; }
void OrvaAudioProcessor::changeProgramName (int, const juce::String&) {}

void OrvaAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void OrvaAudioProcessor::setStateInformation (const void*, int) {}
} // namespace orva
