/*
 * Runs audio through libjack by mirroring the ports of one named JACK client. The constructor
 * registers a port of ours for each of that client's, and open() activates our client, connects
 * the chosen pairs and reads back what is connected. From then on libjack's process thread hands
 * blocks to the attached callback, while its notification threads set atomic flags and leave the
 * work to handleAsyncUpdate(). The `closing` flag and the inside counters let close() wait those
 * threads out, and `callbackLock` covers each swap of the callback. Once the server has gone,
 * queries answer with empty lists or 0 and open() with an error text.
 */
#include "orva/engine/main/orva_JackAudioIODevice.h"

#include <cstring>
#include <thread>

namespace orva
{
namespace
{
    /** The ports that libjack lists for one direction, freed with jack_free. */
    class JackPortList
    {
    public:
        // forInput is the direction as the listed client sees it, so a caller after our inputs
        // asks for output ports. A null client gives an empty list.
        JackPortList (const JackLibrary& jackToUse, jack_client_t* client, bool forInput)
            : jack (jackToUse),
              ports (client != nullptr ? jack.get_ports (client, nullptr, nullptr, forInput ? JackPortIsInput : JackPortIsOutput)
                                       : nullptr)
        {
        }

        ~JackPortList()
        {
            // libjack returns null, not an empty array, when no port matches.
            if (ports != nullptr)
                jack.free (ports);
        }

        /** Calls fn (fullName, indexWithinClient) for each port of the named client. */
        template <typename Fn>
        void forEachOfClient (const juce::String& name, Fn&& fn) const
        {
            // Counts matching ports only, so the index stays a channel number: with "other:out",
            // "system:a", "system:b" listed, "system" gets a as 0 and b as 1.
            int index = 0;
            for (int i = 0; ports != nullptr && ports[i] != nullptr; ++i)
            {
                const auto fullName = juce::String (juce::CharPointer_UTF8 (ports[i]));
                // The split is at the first colon, so a port name may itself hold one:
                // "system:a:b" is channel "a:b" of "system".
                if (fullName.upToFirstOccurrenceOf (":", false, false) == name)
                    fn (ports[i], fullName.fromFirstOccurrenceOf (":", false, false), index++);
            }
        }

    private:
        const JackLibrary& jack;
        const char** const ports;

        JUCE_DECLARE_NON_COPYABLE (JackPortList)
    };
} // namespace

// The device goes by the output name, or by the input name when there is no output. If no client
// can be opened the object still stands, with no ports and a null client, and open() then reports
// the error.
JackAudioIODevice::JackAudioIODevice (const JackLibrary& jackToUse, const juce::String& inName, const juce::String& outName,
                                      std::function<void()> notifyIn)
    : juce::AudioIODevice (outName.isEmpty() ? inName : outName, "JACK"),
      inputName (inName),
      outputName (outName),
      jack (jackToUse),
      notifyChannelsChanged (std::move (notifyIn))
{
    jassert (outName.isNotEmpty() || inName.isNotEmpty());

    jack_status_t status {};
    // JackNoStartServer makes this fail when no server runs, instead of launching one.
    client = jack.client_open (clientName, JackNoStartServer, &status);
    if (client == nullptr)
        return;

    // One port of ours per port of the named client: its outputs are our inputs.
    for (int i = 0; i < getInputChannelNames().size(); ++i)
        inputPorts.push_back (jack.port_register (client, ("in_" + juce::String (i + 1)).toRawUTF8(),
                                                  JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
    for (int i = 0; i < getOutputChannelNames().size(); ++i)
        outputPorts.push_back (jack.port_register (client, ("out_" + juce::String (i + 1)).toRawUTF8(),
                                                   JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));

    // Taken after the last push_back, since a growing vector would move its storage and leave this
    // pointer dangling.
    outputPortList = outputPorts.data();
    numOutputPorts = static_cast<int> (outputPorts.size());
    // make_unique value-initialises the flags, so every port starts inactive until
    // updateActivePorts() finds it connected.
    inputIsActive = std::make_unique<std::atomic<bool>[]> (inputPorts.size());
    outputIsActive = std::make_unique<std::atomic<bool>[]> (outputPorts.size());
    // One slot more than there are ports, so data() points at real storage even for a direction
    // without ports.
    inputBuffers.resize (inputPorts.size() + 1);
    outputBuffers.resize (outputPorts.size() + 1);

    // Set once, while the client is inactive (libjack refuses them on an active client);
    // `closing` keeps them out of our code whenever the device is not open.
    jack.set_process_callback (client, processCallback, this);
    jack.set_port_connect_callback (client, portConnectCallback, this);
    jack.set_xrun_callback (client, xrunCallback, this);
    jack.on_info_shutdown (client, shutdownCallback, this);
}

JackAudioIODevice::~JackAudioIODevice()
{
    close();

    // libjack cancels its notification thread here too; close() has made sure none of
    // our callbacks runs on it.
    if (client != nullptr)
        jack.client_close (client);
    client = nullptr;

    // A message posted before closing was flagged may still be queued. Cancelling comes last, when
    // libjack has no thread left that could post another.
    cancelPendingUpdate();
}

juce::StringArray JackAudioIODevice::getChannelNames (const juce::String& name, bool forInput) const
{
    juce::StringArray names;
    if (hasClient())
        JackPortList (jack, client, forInput).forEachOfClient (name, [&] (const char*, const juce::String& channel, int) { names.add (channel); });
    return names;
}

// The direction is the named client's: our outputs are named after its inputs, and our inputs
// after its outputs.
juce::StringArray JackAudioIODevice::getOutputChannelNames() { return getChannelNames (outputName, true); }
juce::StringArray JackAudioIODevice::getInputChannelNames() { return getChannelNames (inputName, false); }

juce::Array<double> JackAudioIODevice::getAvailableSampleRates()
{
    juce::Array<double> rates;
    if (hasClient())
        rates.add (jack.get_sample_rate (client));
    return rates;
}

juce::Array<int> JackAudioIODevice::getAvailableBufferSizes()
{
    juce::Array<int> sizes;
    if (hasClient())
        sizes.add (static_cast<int> (jack.get_buffer_size (client)));
    return sizes;
}

int JackAudioIODevice::getDefaultBufferSize() { return getCurrentBufferSizeSamples(); }

int JackAudioIODevice::getCurrentBufferSizeSamples()
{
    return hasClient() ? static_cast<int> (jack.get_buffer_size (client)) : 0;
}

double JackAudioIODevice::getCurrentSampleRate()
{
    return hasClient() ? static_cast<double> (jack.get_sample_rate (client)) : 0.0;
}

void JackAudioIODevice::connectChannels (const juce::String& name, const juce::BigInteger& channels, bool forInput)
{
    if (channels.isZero())
        return;

    // Our inputs read the client's outputs, our outputs feed its inputs.
    const auto& ours = forInput ? inputPorts : outputPorts;
    JackPortList (jack, client, ! forInput).forEachOfClient (name, [&] (const char* theirs, const juce::String&, int index)
    {
        // The client may have gained ports since ours were registered. With two ports of ours and
        // bits 0 and 2 chosen, index 0 is connected, 1 is not chosen and 2 has no partner.
        if (! channels[index] || index >= static_cast<int> (ours.size()))
            return;

        const auto* port = jack.port_name (ours[static_cast<size_t> (index)]);
        // libjack takes the source port first, then the destination. A failure does not end the
        // loop or reach lastError; the channel just stays out of the active set.
        const int error = forInput ? jack.connect (client, theirs, port) : jack.connect (client, port, theirs);
        if (error != 0)
            DBG ("JACK: cannot connect " << (forInput ? "input " : "output ") << index << " (" << theirs << "), error " << error);
    });
}

juce::String JackAudioIODevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                      double, int)
{
    if (! hasClient())
    {
        lastError = "No JACK client running";
        return lastError;
    }

    lastError.clear();
    close();

    xruns.store (0, std::memory_order_relaxed);
    // Cleared before activation, so that the first cycles and connection notices are not turned
    // away. Activation in turn precedes connecting, because libjack connects only ports of active
    // clients.
    closing.store (false);
    jack.activate (client);
    deviceIsOpen = true;

    connectChannels (inputName, inputChannels, true);
    connectChannels (outputName, outputChannels, false);

    // Read here directly, so the active channels are right when open() returns, without waiting
    // for a notification.
    updateActivePorts();
    return lastError;
}

void JackAudioIODevice::waitForCallbacksToLeave() const
{
    // Pairs with the callbacks' count-then-check: with both sequentially consistent,
    // a callback that counted itself after this load sees `closing` and stays silent.
    while (processInside.load() || notificationsInside.load() != 0)
        std::this_thread::yield();
}

// May be called repeatedly: a second call finds no callback to stop and, with deviceIsOpen false,
// skips the deactivation.
void JackAudioIODevice::close()
{
    stop();

    closing.store (true);
    waitForCallbacksToLeave();

    // A client whose server went is inactive already, and libjack's threads have ended.
    if (client != nullptr && deviceIsOpen && ! serverGone.load())
    {
        [[maybe_unused]] const int result = jack.deactivate (client);
        jassert (result == 0);

        // The process thread is gone, joined by libjack: cancelled inside our silencing,
        // it never said it had left.
        processInside.store (false);
    }

    // Cleared after stop() has run, because start() ignores calls on a device that is not open and
    // the callback would stay attached.
    deviceIsOpen = false;
}

// The new callback is prepared before it can receive a block. process() holds the same lock for
// its whole call, so once the swap is done no block is left in the old callback and it can be told
// to stop. Passing null detaches; passing the current callback does nothing.
void JackAudioIODevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (deviceIsOpen && newCallback != callback)
    {
        if (newCallback != nullptr)
            newCallback->audioDeviceAboutToStart (this);

        auto* const oldCallback = callback;

        {
            const juce::ScopedLock sl (callbackLock);
            callback = newCallback;
        }

        if (oldCallback != nullptr)
            oldCallback->audioDeviceStopped();
    }
}

void JackAudioIODevice::stop() { start (nullptr); }

// Unconnected ports count too: latencies of 256 and 512 give 512. Without ports or a client the
// result is 0.
int JackAudioIODevice::getLargestLatency (const std::vector<jack_port_t*>& ports)
{
    int latency = 0;
    if (hasClient())
        for (auto* port : ports)
            latency = std::max (latency, static_cast<int> (jack.port_get_total_latency (client, port)));
    return latency;
}

int JackAudioIODevice::getOutputLatencyInSamples() { return getLargestLatency (outputPorts); }
int JackAudioIODevice::getInputLatencyInSamples() { return getLargestLatency (inputPorts); }

//==============================================================================
int JackAudioIODevice::processCallback (jack_nframes_t numFrames, void* arg)
{
    auto* const device = static_cast<JackAudioIODevice*> (arg);

    // Must come before the check of `closing`. The other way round, close() could find nobody
    // inside while this thread was already past the check.
    device->processInside.store (true);
    if (device->closing.load())
        device->silenceOutputs (numFrames);
    else
        device->process (static_cast<int> (numFrames));
    device->processInside.store (false);
    // A non-zero result would make JACK drop the client from its graph.
    return 0;
}

void JackAudioIODevice::silenceOutputs (jack_nframes_t numFrames)
{
    // Covers inactive ports as well, through the plain array and count.
    for (int i = 0; i < numOutputPorts; ++i)
        if (auto* const out = static_cast<float*> (jack.port_get_buffer (outputPortList[i], numFrames)))
            std::memset (out, 0, sizeof (float) * numFrames);
}

void JackAudioIODevice::process (int numSamples)
{
    const auto numFrames = static_cast<jack_nframes_t> (numSamples);
    int numActiveIns = 0, numActiveOuts = 0;

    // Packs the connected ports together in port order, matching the set bits of the active
    // channels: with ports 0 and 2 connected, the callback's channel 0 is port 0 and its channel 1
    // is port 2.
    for (size_t i = 0; i < inputPorts.size(); ++i)
        if (inputIsActive[i].load (std::memory_order_relaxed))
            if (auto* in = static_cast<const float*> (jack.port_get_buffer (inputPorts[i], numFrames)))
                inputBuffers[static_cast<size_t> (numActiveIns++)] = in;

    for (size_t i = 0; i < outputPorts.size(); ++i)
        if (outputIsActive[i].load (std::memory_order_relaxed))
            if (auto* out = static_cast<float*> (jack.port_get_buffer (outputPorts[i], numFrames)))
                outputBuffers[static_cast<size_t> (numActiveOuts++)] = out;

    const juce::ScopedLock sl (callbackLock);

    if (callback != nullptr)
    {
        // With nothing connected the callback is not called at all, so it sees no blocks until a
        // port is connected.
        if (numActiveIns + numActiveOuts > 0)
            callback->audioDeviceIOCallbackWithContext (inputBuffers.data(), numActiveIns, outputBuffers.data(), numActiveOuts,
                                                        numSamples, {});
    }
    else
    {
        for (int i = 0; i < numActiveOuts; ++i)
            std::memset (outputBuffers[static_cast<size_t> (i)], 0, sizeof (float) * numFrames);
    }
}

void JackAudioIODevice::portConnectCallback (jack_port_id_t, jack_port_id_t, int, void* arg)
{
    auto* const device = static_cast<JackAudioIODevice*> (arg);

    device->notificationsInside.fetch_add (1);
    if (! device->closing.load())
    {
        // Set before posting, so the handler finds it. Several changes before the handler runs
        // merge into one pass.
        device->portsChanged.store (true);
        device->postUpdate();
    }
    device->notificationsInside.fetch_sub (1);
}

int JackAudioIODevice::xrunCallback (void* arg)
{
    // Touches one atomic and enters no other code of ours, so it needs neither the inside count
    // nor the `closing` check.
    static_cast<JackAudioIODevice*> (arg)->xruns.fetch_add (1, std::memory_order_relaxed);
    return 0;
}

void JackAudioIODevice::shutdownCallback (jack_status_t, const char*, void* arg)
{
    auto* const device = static_cast<JackAudioIODevice*> (arg);

    device->notificationsInside.fetch_add (1);
    // Stored even while closing, since close() and hasClient() depend on it. Only the message is
    // held back then, and the destructor closes the client.
    device->serverGone.store (true);
    // libjack calls this on one of its own threads and wants only a signal from it: the
    // callback is stopped and the client closed on the message thread.
    if (! device->closing.load())
        device->postUpdate();
    device->notificationsInside.fetch_sub (1);
}

void JackAudioIODevice::postUpdate()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

void JackAudioIODevice::handleAsyncUpdate()
{
    // Checked first, because the ports of a dead client must not be queried. The exchange clears
    // the flag before the ports are read, so a change arriving meanwhile causes another pass.
    if (serverGone.load())
        releaseDeadClient();
    else if (portsChanged.exchange (false) && deviceIsOpen)
        updateActivePorts();
}

void JackAudioIODevice::updateActivePorts()
{
    juce::BigInteger newOutputChannels, newInputChannels;

    for (size_t i = 0; i < outputPorts.size(); ++i)
        if (jack.port_connected (outputPorts[i]))
            newOutputChannels.setBit (static_cast<int> (i));

    for (size_t i = 0; i < inputPorts.size(); ++i)
        if (jack.port_connected (inputPorts[i]))
            newInputChannels.setBit (static_cast<int> (i));

    // The masks outlive close(), so reopening with the same ports connected is no change and
    // notifies nobody.
    if (newOutputChannels != activeOutputChannels || newInputChannels != activeInputChannels)
    {
        // Kept here because stop() clears the member. With no callback attached while the flags
        // change, none receives a block with a mix of old and new channels.
        auto* const oldCallback = callback;
        stop();

        activeOutputChannels = newOutputChannels;
        activeInputChannels = newInputChannels;
        for (size_t i = 0; i < outputPorts.size(); ++i)
            outputIsActive[i].store (activeOutputChannels[static_cast<int> (i)], std::memory_order_relaxed);
        for (size_t i = 0; i < inputPorts.size(); ++i)
            inputIsActive[i].store (activeInputChannels[static_cast<int> (i)], std::memory_order_relaxed);

        if (oldCallback != nullptr)
            start (oldCallback);

        // Runs after the restart, so a listener that queries the device sees the new channels.
        if (notifyChannelsChanged != nullptr)
            notifyChannelsChanged();
    }
}

void JackAudioIODevice::releaseDeadClient()
{
    if (client == nullptr)
        return;

    close();

    // libjack asks for the client to be closed from another thread than its own.
    jack.client_close (client);
    // Keeps the destructor from closing the client a second time and makes a repeated call return
    // early.
    client = nullptr;
}
} // namespace orva
