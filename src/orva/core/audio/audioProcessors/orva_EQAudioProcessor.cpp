/*
 * Filters audio through three bands whose settings may change while it plays. A setter converts
 * its control position if needed, stores the value and marks its band dirty; at the next block
 * updateFilters takes the marks, and updateBand designs each marked band and copies the result
 * into the filter bank. Values and marks are atomics, so neither thread waits for the other.
 * Nothing is designed until prepareToPlay has supplied a sample rate.
 */
#include "orva/core/audio/audioProcessors/orva_EQAudioProcessor.h"

#include "orva/core/audio/audioProcessors/orva_MixerGainFunctions.h"

#include <cmath>
#include <limits>

namespace orva
{
namespace
{
// Q, frequency and sample rate count as unchanged within one unit of 2^-52.
bool nearlyEqual (double a, double b) noexcept
{
    // The tolerance is absolute. Near 200, neighbouring doubles are about 2.8e-14 apart, so for
    // audible frequencies this amounts to exact equality.
    return std::abs (a - b) <= std::numeric_limits<double>::epsilon();
}
} // namespace

EQAudioProcessor::EQAudioProcessor (int numChannels)
    : OrvaAudioProcessor ("EQGain", numChannels, numChannels),
      bands { Band (defaultBassQ, defaultBassCutOffFreq), Band (defaultMidQ, defaultMidCenterFreq),
              Band (defaultTrebleQ, defaultTrebleCutOffFreq) },
      filterBank (numChannels, 3)
{
    // The rate is still 0, so this clears the three dirty marks without designing anything. The
    // first prepareToPlay with a real rate sets them again.
    updateFilters();
}

EQAudioProcessor::~EQAudioProcessor() = default;

void EQAudioProcessor::changed (BandIndex band)
{
    // Must come after the value is stored. The release pairs with the acquire in updateFilters, so
    // a thread that takes the mark also sees the value; marked first, a band could be designed
    // with the old value and stay that way.
    bands[band].dirty.store (true, std::memory_order_release);
    sendChangeMessage();
}

void EQAudioProcessor::setGain (BandIndex band, float gain)
{
    // Comparing and storing are separate steps, which is enough because only the message thread
    // writes these values.
    if (bands[band].gain.load() == gain)
        return;
    bands[band].gain.store (gain);
    changed (band);
}

void EQAudioProcessor::setQ (BandIndex band, double q)
{
    if (nearlyEqual (bands[band].q.load(), q))
        return;
    bands[band].q.store (q);
    changed (band);
}

void EQAudioProcessor::setFrequency (BandIndex band, double hz)
{
    if (nearlyEqual (bands[band].frequency.load(), hz))
        return;
    bands[band].frequency.store (hz);
    changed (band);
}

void EQAudioProcessor::setKill (BandIndex band, bool kill)
{
    if (bands[band].kill.load() == kill)
        return;
    // The band's gain is left as stored, so releasing the kill brings the knob's setting back.
    bands[band].kill.store (kill);
    changed (band);
}

// Bass has a curve of its own: control 0 gives gain 0, 0.5 gives 1 and 1 gives 1.4. Mid and treble
// share another.
void EQAudioProcessor::setBassGain (float x) { setGain (bass, eqControls::bassGain (x, bassGainParameterMapping)); }
void EQAudioProcessor::setMidGain (float x) { setGain (mid, eqControls::midOrTrebleGain (x)); }
void EQAudioProcessor::setTrebleGain (float x) { setGain (treble, eqControls::midOrTrebleGain (x)); }
void EQAudioProcessor::setBassQ (float x) { setQ (bass, eqControls::quality (x)); }
void EQAudioProcessor::setMidQ (float x) { setQ (mid, eqControls::quality (x)); }
void EQAudioProcessor::setTrebleQ (float x) { setQ (treble, eqControls::quality (x)); }
// The result is stored in hertz, so a later change of sample rate keeps the frequency and not the
// knob's fraction.
void EQAudioProcessor::setBassCutOffFreq (float x) { setFrequency (bass, eqControls::frequency (x, getSampleRate())); }
void EQAudioProcessor::setMidCenterFreq (float x) { setFrequency (mid, eqControls::frequency (x, getSampleRate())); }
void EQAudioProcessor::setTrebleCutOffFreq (float x) { setFrequency (treble, eqControls::frequency (x, getSampleRate())); }
void EQAudioProcessor::setKillBass (bool kill) { setKill (bass, kill); }
void EQAudioProcessor::setKillMid (bool kill) { setKill (mid, kill); }
void EQAudioProcessor::setKillTreble (bool kill) { setKill (treble, kill); }

void EQAudioProcessor::internalSetBassGain (float gain) { setGain (bass, gain); }
void EQAudioProcessor::internalSetMidGain (float gain) { setGain (mid, gain); }
void EQAudioProcessor::internalSetTrebleGain (float gain) { setGain (treble, gain); }
void EQAudioProcessor::internalSetBassQ (double q) { setQ (bass, q); }
void EQAudioProcessor::internalSetMidQ (double q) { setQ (mid, q); }
void EQAudioProcessor::internalSetTrebleQ (double q) { setQ (treble, q); }
void EQAudioProcessor::internalSetBassCutOffFreq (double hz) { setFrequency (bass, hz); }
void EQAudioProcessor::internalSetMidCenterFreq (double hz) { setFrequency (mid, hz); }
void EQAudioProcessor::internalSetTrebleCutOffFreq (double hz) { setFrequency (treble, hz); }
void EQAudioProcessor::internalSetKillBass (bool kill) { setKill (bass, kill); }
void EQAudioProcessor::internalSetKillMid (bool kill) { setKill (mid, kill); }
void EQAudioProcessor::internalSetKillTreble (bool kill) { setKill (treble, kill); }

void EQAudioProcessor::updateBand (BandIndex index) noexcept
{
    const double rate = getSampleRate();
    if (rate == 0.0)
        return;

    const Band& band = bands[index];
    const float gain = eqControls::effectiveGain (band.gain.load(), band.kill.load(), killGain);
    const double q = band.q.load();
    const double frequency = band.frequency.load();

    switch (index)
    {
        case bass:   designFilter.makeLowShelf (rate, frequency, q, gain); break;
        case mid:    designFilter.makeBandPass (rate, frequency, q, gain); break;
        case treble: designFilter.makeHighShelf (rate, frequency, q, gain); break;
    }

    // The band's number is also its filter's slot in the bank, so the enum must stay within the
    // bank's three filters.
    filterBank.setFilterParameters (designFilter, index);
}

void EQAudioProcessor::updateBassFilter() noexcept { updateBand (bass); }
void EQAudioProcessor::updateMidFilter() noexcept { updateBand (mid); }
void EQAudioProcessor::updateTrebleFilter() noexcept { updateBand (treble); }

void EQAudioProcessor::updateFilters() noexcept
{
    for (auto index : { bass, mid, treble })
        if (bands[index].dirty.exchange (false, std::memory_order_acquire))
            updateBand (index);
}

void EQAudioProcessor::prepareToPlay (double newSampleRate, int blockSize)
{
    if (! nearlyEqual (newSampleRate, getSampleRate()))
    {
        // Stored before the marks, so whoever takes a mark designs with the new rate. The design
        // itself waits for the next block.
        sampleRate.store (newSampleRate);
        for (auto& band : bands)
            band.dirty.store (true, std::memory_order_release);
    }

    filterBank.prepareToPlay (newSampleRate, blockSize);
}

void EQAudioProcessor::releaseResources()
{
}

void EQAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    updateFilters();
    filterBank.processBlock (buffer, midi);
}
} // namespace orva
