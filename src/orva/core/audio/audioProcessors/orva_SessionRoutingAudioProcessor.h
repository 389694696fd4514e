#pragma once

#include "orva/core/audio/audioProcessors/orva_RoutingAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_VolumeStageAudioProcessor.h"
#include "orva/engine/settings/orva_SettingsManager.h"

#include <atomic>
#include <utility>
#include <vector>

namespace orva
{
/** The session's last stage: places the mixer's outputs (0-1 cue, 2-3 master, 4-5 and
    6-7 the two channels after their trim) on device outputs 1-6 by one of six presets,
    chosen by the setting "routingMode" through the "Routing Preset" parameter
    (preset id x 0.125).

    The preset is applied on the audio thread between two blocks, so no block mixes two
    presets. "Split Mono" also halves device outputs 1 and 2.
*/
class SessionRoutingAudioProcessor : public OrvaAudioProcessor,
                                     public SettingsListener
{
public:
    enum RoutingPresetId
    {
        simpleStereo = 0,
        dualStereo = 1,
        reversedDualStereo = 2,
        splitMono = 3,
        externalMixer = 4,
        alternateDualStereo = 5
    };

    static constexpr int numRoutingPresets = 6;
    static constexpr int routingModeSettingId = 4;

    static const RoutingMatrix simpleStereoRoutingMatrix;
    static const RoutingMatrix dualStereoRoutingMatrix;
    static const RoutingMatrix reversedDualStereoRoutingMatrix;
    static const RoutingMatrix splitMonoRoutingMatrix;
    static const RoutingMatrix externalMixerRoutingMatrix;
    static const RoutingMatrix alternateDualStereoRoutingMatrix;

    /** Registers with the settings manager (the program's when none is given), which
        brings the preset up to date at once. */
    explicit SessionRoutingAudioProcessor (SettingsManager* settings = nullptr);
    ~SessionRoutingAudioProcessor() override;

    /** The connections of a preset; any other id gives the 8 by 6 identity. Any thread. */
    static std::vector<std::pair<unsigned, unsigned>> getActiveConnections (int presetId);
    /** The built-in name of a preset, empty for any other id. */
    static juce::String getPresetName (int presetId);
    /** The matrix of a preset, null for any other id. */
    static const RoutingMatrix* getPresetMatrix (int presetId);

    /** Message thread: stores the value (with a change message when it differs) and, for
        "Routing Preset", asks the next block to apply it even when it did not change. */
    void setParameter (int parameterIndex, float newValue) override;
    bool isParameterAutomatable (int parameterIndex) const override;

    /** Message thread: "routingMode" becomes the preset. */
    void settingChanged (const SettingsManager* manager, int settingId) override;

    int getRoutingPresetIndex() const noexcept { return routingPresetIndex; }
    const RoutingAudioProcessor& getRouter() const noexcept { return router; }

    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread: applies a changed preset, routes in place, halves outputs 1-2 under
        "Split Mono". Allocates nothing. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    int getPresetCode() noexcept;

    RoutingAudioProcessor router { 8, 6 };
    VolumeStageAudioProcessor splitMonoVolume { 2 };
    std::atomic<bool> presetChanged { false };
    int routingPresetIndex = -1;
    SettingsManager* settingsManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SessionRoutingAudioProcessor)
};
} // namespace orva
