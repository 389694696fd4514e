#pragma once

#include "orva/core/audio/audioProcessors/orva_EqualizerAudioProcessor.h"

#include <array>
#include <atomic>

namespace orva
{
/** The mixer channel's DJ equaliser: a bass low shelf, a mid peak and a treble high
    shelf, each with gain, Q, frequency and a kill switch.

    The setters run on the message thread and only store values and mark the band dirty;
    the audio thread redesigns dirty bands at the start of its next block and filters
    through the bank. Each band's flag is taken (cleared) before its band is designed, so
    a change that lands during a redesign is designed at the next block and the EQ always
    ends at the knob's value. The filter used for designing is a member, so no block
    allocates.
*/
class EQAudioProcessor : public OrvaAudioProcessor
{
public:
    static constexpr float killGain = 0.1f;
    static constexpr float defaultBassQ = 0.9999f;
    static constexpr float defaultMidQ = 0.9999f;
    static constexpr float defaultTrebleQ = 0.9999f;
    static constexpr double defaultBassCutOffFreq = 200.0;
    static constexpr double defaultMidCenterFreq = 2000.0;
    static constexpr double defaultTrebleCutOffFreq = 5000.0;
    /** The bass gain at control 0, at control 1 and at control 0.5, in that order. */
    static constexpr std::array<float, 3> bassGainParameterMapping { 0.0f, 1.4f, 1.0f };

    explicit EQAudioProcessor (int numChannels);
    ~EQAudioProcessor() override;

    // Knob setters, message thread: x is a control position 0..1.
    void setBassGain (float x);
    void setMidGain (float x);
    void setTrebleGain (float x);
    void setBassQ (float x);
    void setMidQ (float x);
    void setTrebleQ (float x);
    /** x is a fraction of the current sample rate. */
    void setBassCutOffFreq (float x);
    void setMidCenterFreq (float x);
    void setTrebleCutOffFreq (float x);
    void setKillBass (bool kill);
    void setKillMid (bool kill);
    void setKillTreble (bool kill);

    // Direct setters, message thread: the value as the filter design takes it.
    void internalSetBassGain (float gain);
    void internalSetMidGain (float gain);
    void internalSetTrebleGain (float gain);
    void internalSetBassQ (double q);
    void internalSetMidQ (double q);
    void internalSetTrebleQ (double q);
    void internalSetBassCutOffFreq (double hz);
    void internalSetMidCenterFreq (double hz);
    void internalSetTrebleCutOffFreq (double hz);
    void internalSetKillBass (bool kill);
    void internalSetKillMid (bool kill);
    void internalSetKillTreble (bool kill);

    float getBassGain() const noexcept { return bands[bass].gain.load(); }
    float getMidGain() const noexcept { return bands[mid].gain.load(); }
    float getTrebleGain() const noexcept { return bands[treble].gain.load(); }
    double getBassQ() const noexcept { return bands[bass].q.load(); }
    double getMidQ() const noexcept { return bands[mid].q.load(); }
    double getTrebleQ() const noexcept { return bands[treble].q.load(); }
    double getBassCutOffFreq() const noexcept { return bands[bass].frequency.load(); }
    double getMidCenterFreq() const noexcept { return bands[mid].frequency.load(); }
    double getTrebleCutOffFreq() const noexcept { return bands[treble].frequency.load(); }
    bool getKillBass() const noexcept { return bands[bass].kill.load(); }
    bool getKillMid() const noexcept { return bands[mid].kill.load(); }
    bool getKillTreble() const noexcept { return bands[treble].kill.load(); }
    double getSampleRate() const noexcept { return sampleRate.load(); }

    /** Redesign one band now (nothing while no sample rate is known). Audio thread. */
    void updateBassFilter() noexcept;
    void updateMidFilter() noexcept;
    void updateTrebleFilter() noexcept;
    /** Redesigns every dirty band, taking each band's flag before its design. Audio thread. */
    void updateFilters() noexcept;

    /** A new sample rate marks every band dirty; the bank's filter state is cleared. */
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    /** Audio thread: redesigns dirty bands, then filters the first N channels in place. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    enum BandIndex
    {
        bass = 0,
        mid = 1,
        treble = 2
    };

    struct Band
    {
        Band (float q, double frequency) : q (q), frequency (frequency) {}

        std::atomic<float> gain { 1.0f };
        std::atomic<double> q;
        std::atomic<double> frequency;
        std::atomic<bool> kill { false };
        std::atomic<bool> dirty { true };
    };

    void setGain (BandIndex band, float gain);
    void setQ (BandIndex band, double q);
    void setFrequency (BandIndex band, double hz);
    void setKill (BandIndex band, bool kill);
    void changed (BandIndex band);
    void updateBand (BandIndex band) noexcept;

    std::atomic<double> sampleRate { 0.0 };
    std::array<Band, 3> bands;
    EqualizerAudioProcessor filterBank;
    oip::OipIIRFilter designFilter; // designs are made here and copied into the bank
};
} // namespace orva
