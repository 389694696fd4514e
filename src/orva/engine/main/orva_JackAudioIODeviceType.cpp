/*
 * Lists the clients of a running JACK server as audio devices and creates one by name. A scan
 * fills the two name lists through a short-lived client of its own; lookup and creation then work
 * from those lists, so scanForDevices has to come first, which the assertions check. The libjack
 * functions come from JackLibrary::load, and null from it leaves the lists empty and yields no
 * device.
 */
#include "orva/engine/main/orva_JackAudioIODeviceType.h"

#include "orva/engine/main/orva_JackAudioIODevice.h"
#include "orva/engine/main/orva_JackLibrary.h"

namespace orva
{
namespace
{
    /** Adds the client name of each port of the direction, once, except our own. */
    void addClientNames (const JackLibrary& jack, jack_client_t* client, bool forInputPorts, juce::StringArray& names)
    {
        const char** ports = jack.get_ports (client, nullptr, nullptr, forInputPorts ? JackPortIsInput : JackPortIsOutput);
        if (ports == nullptr)
            return;

        for (int i = 0; ports[i] != nullptr; ++i)
        {
            // Port names read client:port, so system:capture_1 and system:capture_2 both give
            // system, which is added once.
            const auto owner = juce::String (juce::CharPointer_UTF8 (ports[i])).upToFirstOccurrenceOf (":", false, false);
            if (owner != JackAudioIODevice::clientName)
                names.addIfNotAlreadyThere (owner);
        }
        jack.free (ports);
    }
} // namespace

JackAudioIODeviceType::JackAudioIODeviceType() : juce::AudioIODeviceType ("JACK") {}

void JackAudioIODeviceType::scanForDevices()
{
    hasScanned = true;
    inputNames.clear();
    outputNames.clear();

    const auto* jack = JackLibrary::load();
    if (jack == nullptr)
        return;

    jack_status_t status {};
    // With JackNoStartServer a scan starts no server: without one running the open gives null and
    // both lists stay empty.
    if (auto* client = jack->client_open ("TarskScan", JackNoStartServer, &status))
    {
        // A client's output ports are what we record from, so they make the input list.
        addClientNames (*jack, client, false, inputNames);
        addClientNames (*jack, client, true, outputNames);
        jack->client_close (client);
    }
}

juce::StringArray JackAudioIODeviceType::getDeviceNames (bool wantInputNames) const
{
    jassert (hasScanned);
    return wantInputNames ? inputNames : outputNames;
}

int JackAudioIODeviceType::getDefaultDeviceIndex (bool) const
{
    jassert (hasScanned);
    return 0;
}

int JackAudioIODeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    jassert (hasScanned);

    if (auto* jackDevice = dynamic_cast<JackAudioIODevice*> (device))
        return asInput ? inputNames.indexOf (jackDevice->inputName) : outputNames.indexOf (jackDevice->outputName);

    return -1;
}

juce::AudioIODevice* JackAudioIODeviceType::createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName)
{
    jassert (hasScanned);

    const auto* jack = JackLibrary::load();
    if (jack == nullptr || (! inputNames.contains (inputDeviceName) && ! outputNames.contains (outputDeviceName)))
        return nullptr;

    // The callback holds this type by plain pointer, so the type must outlive the device.
    return new JackAudioIODevice (*jack, inputDeviceName, outputDeviceName, [this] { callDeviceChangeListeners(); });
}
} // namespace orva
