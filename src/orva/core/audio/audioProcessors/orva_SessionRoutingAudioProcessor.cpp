/*
 * Maps a preset number to one of six fixed connection lists and has the inner router use it. A
 * settings change is stored as a scaled parameter value and raises an atomic flag. The next
 * processBlock takes the flag, turns the value back into a number and swaps the router's matrix
 * before routing, so the parameter and the flag are all that the two sides share.
 */
#include "orva/core/audio/audioProcessors/orva_SessionRoutingAudioProcessor.h"

#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
namespace
{
using Pairs = std::vector<std::pair<unsigned, unsigned>>;

// Inputs: 0-1 cue, 2-3 master, 4-5 mixer channel 1, 6-7 mixer channel 2 (after trim).
// Outputs: device outputs 1-6.
const Pairs simpleStereoRouting { { 0, 0 }, { 2, 0 }, { 1, 1 }, { 3, 1 } };
const Pairs dualStereoRouting { { 2, 0 }, { 3, 1 }, { 0, 2 }, { 1, 3 } };
const Pairs reversedDualStereoRouting { { 2, 2 }, { 3, 3 }, { 0, 0 }, { 1, 1 } };
const Pairs splitMonoRouting { { 2, 0 }, { 3, 0 }, { 0, 1 }, { 1, 1 } };
// The master inputs 2-3 appear in no pair: the two mixer channels go out separately on device
// outputs 1-4 and the cue on 5-6.
const Pairs externalMixerRouting { { 4, 0 }, { 5, 1 }, { 6, 2 }, { 7, 3 }, { 0, 4 }, { 1, 5 } };
const Pairs alternateDualStereoRouting { { 2, 0 }, { 3, 1 }, { 0, 4 }, { 1, 5 } };

constexpr unsigned routedInputs = 8;
constexpr unsigned routedOutputs = 6;
// Must stay the inverse of the factor 8 in getPresetCode. An eighth is exact in a float, so id 3
// becomes 0.375 and comes back as exactly 3.
constexpr float presetStep = 0.125f;
} // namespace

// Built during static initialisation from the lists above, which must stay defined earlier in this
// same file to be ready by then.
const RoutingMatrix SessionRoutingAudioProcessor::simpleStereoRoutingMatrix { routedInputs, routedOutputs, simpleStereoRouting };
const RoutingMatrix SessionRoutingAudioProcessor::dualStereoRoutingMatrix { routedInputs, routedOutputs, dualStereoRouting };
const RoutingMatrix SessionRoutingAudioProcessor::reversedDualStereoRoutingMatrix { routedInputs, routedOutputs, reversedDualStereoRouting };
const RoutingMatrix SessionRoutingAudioProcessor::splitMonoRoutingMatrix { routedInputs, routedOutputs, splitMonoRouting };
const RoutingMatrix SessionRoutingAudioProcessor::externalMixerRoutingMatrix { routedInputs, routedOutputs, externalMixerRouting };
const RoutingMatrix SessionRoutingAudioProcessor::alternateDualStereoRoutingMatrix { routedInputs, routedOutputs, alternateDualStereoRouting };

SessionRoutingAudioProcessor::SessionRoutingAudioProcessor (SettingsManager* settings)
    : OrvaAudioProcessor ("SessionRouting", 8, 6),
      settingsManager (settings != nullptr ? settings : getSettingsManager())
{
    splitMonoVolume.getGainStageAudioProcessor().internalSetGain (0.5f);

    // A gain stage ramps from its previous gain over the first block it processes; one
    // sample spends that ramp here, so the first routed block is already at half gain
    // instead of starting up to twice too loud.
    {
        juce::AudioSampleBuffer primer (2, 1);
        primer.clear();
        juce::MidiBuffer midi;
        splitMonoVolume.processBlock (primer, midi);
    }

    routingPresetIndex = parameters.pushParameter ("Routing Preset", 0.0f);

    // Has to come after pushParameter: registering calls settingChanged back, which would
    // otherwise address parameter -1.
    if (settingsManager != nullptr)
        settingsManager->addListener (this);
}

SessionRoutingAudioProcessor::~SessionRoutingAudioProcessor()
{
    if (settingsManager != nullptr)
        settingsManager->removeListener (this);
}

const RoutingMatrix* SessionRoutingAudioProcessor::getPresetMatrix (int presetId)
{
    switch (presetId)
    {
        case simpleStereo: return &simpleStereoRoutingMatrix;
        case dualStereo: return &dualStereoRoutingMatrix;
        case reversedDualStereo: return &reversedDualStereoRoutingMatrix;
        case splitMono: return &splitMonoRoutingMatrix;
        case externalMixer: return &externalMixerRoutingMatrix;
        case alternateDualStereo: return &alternateDualStereoRoutingMatrix;
        default: return nullptr;
    }
}

std::vector<std::pair<unsigned, unsigned>> SessionRoutingAudioProcessor::getActiveConnections (int presetId)
{
    if (const auto* matrix = getPresetMatrix (presetId))
        return matrix->getConnections();

    return RoutingMatrix (routedInputs, routedOutputs, true).getConnections();
}

juce::String SessionRoutingAudioProcessor::getPresetName (int presetId)
{
    switch (presetId)
    {
        case simpleStereo: return "Simple Stereo";
        case dualStereo: return "Dual Stereo";
        case reversedDualStereo: return "Reversed Dual Stereo";
        case splitMono: return "Split Mono";
        case externalMixer: return "External Mixer";
        case alternateDualStereo: return "Alternate Dual Stereo";
        default: return {};
    }
}

void SessionRoutingAudioProcessor::setParameter (int parameterIndex, float newValue)
{
    OrvaAudioProcessor::setParameter (parameterIndex, newValue);

    // The value is stored before the flag goes up. In the other order a block could take the flag,
    // read the old value and leave the new preset unapplied.
    if (parameterIndex == routingPresetIndex)
        presetChanged = true;
}

bool SessionRoutingAudioProcessor::isParameterAutomatable (int) const { return false; }

void SessionRoutingAudioProcessor::settingChanged (const SettingsManager* manager, int settingId)
{
    if (settingId != routingModeSettingId || manager == nullptr)
        return;

    setParameter (routingPresetIndex, static_cast<float> (manager->getValueOf (settingId).asInt()) * presetStep);
}

void SessionRoutingAudioProcessor::prepareToPlay (double sampleRate, int estimatedSamplesPerBlock)
{
    router.prepareToPlay (sampleRate, estimatedSamplesPerBlock);
    splitMonoVolume.prepareToPlay (sampleRate, estimatedSamplesPerBlock);
}

void SessionRoutingAudioProcessor::releaseResources()
{
    router.releaseResources();
    splitMonoVolume.releaseResources();
}

int SessionRoutingAudioProcessor::getPresetCode() noexcept
{
    const float value = getParameter (routingPresetIndex) * 8.0f;
    // The cast truncates, so 0.4 gives 3.2 and then 3. The bound keeps it within int range, beyond
    // which it is undefined; a NaN fails the comparison too and gives -1.
    return std::abs (value) < 1.0e6f ? static_cast<int> (value) : -1;
}

void SessionRoutingAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Reading and clearing in one step means a change that arrives during the swap raises the flag
    // again for the next block and is not lost.
    if (presetChanged.exchange (false))
    {
        const int preset = getPresetCode();

        // Codes 7 and 8 come from parameter values 0.875 and 1.0. Any other code without a matrix,
        // such as 6 or -1, leaves the router's connections as they were.
        if (const auto* matrix = getPresetMatrix (preset))
            router.setRoutingMatrix (*matrix);
        else if (preset == 7)
            router.unrouteAll();
        else if (preset == 8)
            router.resetRouting();
    }

    router.processBlock (buffer, midi);

    // Outside the flag test because every block needs the halving, and after the router because
    // only then do channels 0 and 1 hold device outputs.
    if (getPresetCode() == splitMono)
        splitMonoVolume.processBlock (buffer, midi);
}
} // namespace orva
