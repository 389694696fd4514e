/*
 * Turns blocks of channel audio into a tempo value: each estimator interleaves its input in
 * bounded pieces, feeds them to its own detector and asks for the tempo after each block. The
 * tempo range is shared by the whole class. The settings listener and the setters only write a
 * pending range, which the next estimator built copies into the detectors' range and clamps. The
 * first live estimator attaches the listener and the last one to go detaches it, all under one
 * class-wide lock.
 */
#include "orva/core/audio/orva_Bpm.h"

#include "orva/core/audio/orva_BPMDetect.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_PropertyValueTypes.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "signal/oip_AlignedMemory.h"
#include "signal/oip_VectorFunctions.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orva
{
// Negative means nothing has been requested, and initialise then leaves the detectors' own value
// in place.
int Bpm::pendingMinBpm = -1;
int Bpm::pendingMaxBpm = -1;

namespace
{
/** Serialises every class-wide value of the estimators: the count of live ones, the
    settings listener, the pending range and the detectors' range. */
juce::CriticalSection& bpmClassLock()
{
    // The lock must be re-entrant, as juce::CriticalSection is: initialise holds it while
    // registering the listener, which calls settingChanged on the same thread, and that takes it
    // again.
    static juce::CriticalSection lock;
    return lock;
}

/** Follows setting 8 "BPM detection range" into the pending range. */
class BpmSettingsListener : public SettingsListener
{
public:
    explicit BpmSettingsListener (SettingsManager& settingsManager) : manager (&settingsManager) {}

    ~BpmSettingsListener() override
    {
        if (auto* m = manager.get())
            m->removeListener (this);
    }

    void registerWithManager()
    {
        if (auto* m = manager.get())
            m->addListener (this); // calls settingChanged for every setting at once
    }

    void settingChanged (const SettingsManager* settingsManager, int settingId) override
    {
        if (settingId != KestruneSettingsProvider::bpmDetectionRange || settingsManager == nullptr)
            return;

        // A value of another type gives null here and leaves the pending range as it was.
        const auto* range = dynamic_cast<const IntPairPropertyValue*> (settingsManager->getValueOf (settingId).asCustomValue());
        if (range == nullptr)
            return;

        int minBpm = range->getFirst();
        int maxBpm = range->getSecond();
        Bpm::clampRange (minBpm, maxBpm);

        const juce::ScopedLock sl (bpmClassLock());
        Bpm::pendingMinBpm = minBpm;
        Bpm::pendingMaxBpm = maxBpm;
    }

private:
    juce::WeakReference<SettingsManager> manager;
};

int numBpms = 0;
BpmSettingsListener* bpmSettingsListener = nullptr;

bool isMessageThread()
{
    // Asks without creating, so that a query from a worker thread can't bring a message manager
    // into being.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}

bool canPostToMessageThread()
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

// The settings manager's listener set belongs to the message thread. An estimator made
// on the analysis worker (the batch analysis) hands the listener's registration and its
// deletion to the message thread without waiting: the message thread may at that moment
// be waiting for the worker. Until the registration arrives such an estimator uses the
// range the detectors last had.

void attachListener (SettingsManager& manager)
{
    // The caller holds bpmClassLock.
    auto* listener = new BpmSettingsListener (manager);
    bpmSettingsListener = listener;

    if (isMessageThread())
    {
        listener->registerWithManager();
    }
    else if (canPostToMessageThread())
    {
        juce::MessageManager::callAsync ([listener]
        {
            const juce::ScopedLock sl (bpmClassLock());
            // The last estimator may have gone before this runs. detachListener has then cleared
            // the shared pointer, and the mismatch keeps a listener that was given up from being
            // registered.
            if (bpmSettingsListener == listener)
                listener->registerWithManager();
        });
    }
}

void detachListener()
{
    // Cleared before the deletion, which may happen later, so that a new first estimator can
    // attach a fresh listener meanwhile.
    auto* listener = std::exchange (bpmSettingsListener, nullptr);
    if (listener == nullptr)
        return;

    if (isMessageThread() || ! canPostToMessageThread())
        delete listener;
    else
        juce::MessageManager::callAsync ([listener] { delete listener; });
}
} // namespace

void Bpm::clampRange (int& minBpm, int& maxBpm) noexcept
{
    // The low end goes first and leaves minRangeWidth free above it; the high end is then fitted
    // to the result. A reversed pair such as 150 and 90, with 150 inside the limits, keeps 150 and
    // raises the high end to 150 + minRangeWidth.
    minBpm = std::clamp (minBpm, minValidBpm, maxValidBpm - minRangeWidth);
    maxBpm = std::clamp (maxBpm, minBpm + minRangeWidth, maxValidBpm);
}

Bpm::Bpm (int channels, double rate)
    : detector (std::make_unique<BPMDetect>()),
      numChannels (std::max (0, channels)),
      sampleRate (rate)
{
    initialise();
}

Bpm::Bpm (const juce::AudioFormatReader& reader)
    : detector (std::make_unique<BPMDetect>()),
      numChannels (static_cast<int> (reader.numChannels)),
      sampleRate (reader.sampleRate)
{
    initialise();
}

void Bpm::initialise()
{
    bpm = 0.0f;

    {
        const juce::ScopedLock sl (bpmClassLock());

        // On the message thread the listener reports the current setting before this returns, so
        // the range applied below already includes it.
        if (++numBpms == 1 && bpmSettingsListener == nullptr)
            if (auto* manager = getSettingsManager())
                attachListener (*manager);
    }

    channelSlots.assign (static_cast<size_t> (numChannels), nullptr);
    // Room for one full piece of processBlock; the minimum of one channel keeps the size above
    // zero.
    interleaved = oip::alignedMalloc<float> (std::max (1, numChannels) * maxBpmBlockSize);

    {
        const juce::ScopedLock sl (bpmClassLock());

        // The detectors' range is static, so the lock stays held through init to keep another
        // estimator from changing it in between.
        if (pendingMaxBpm >= 0)
            BPMDetect::maxBPM = pendingMaxBpm;
        if (pendingMinBpm >= 0)
            BPMDetect::minBPM = pendingMinBpm;

        clampRange (BPMDetect::minBPM, BPMDetect::maxBPM);
        detector->init (numChannels, static_cast<int> (std::lround (sampleRate)), 250, maxBpmBlockSize);
    }

    bpm = 0.0f;
}

Bpm::~Bpm()
{
    detector.reset();
    oip::alignedFree (interleaved);

    const juce::ScopedLock sl (bpmClassLock());

    if (--numBpms == 0)
        detachListener();
}

// Returns the number of samples offered, even when there are no channels and nothing was fed.
int Bpm::processBlock (juce::AudioSourceChannelInfo block)
{
    const int total = std::max (0, block.numSamples);
    const int bufferChannels = block.buffer != nullptr ? block.buffer->getNumChannels() : 0;
    std::vector<float> silence;

    for (int done = 0; done < total && numChannels > 0;)
    {
        // The interleaved buffer holds maxBpmBlockSize frames, so a block two and a half times
        // that long goes in as two full pieces and a half one.
        const int piece = std::min (maxBpmBlockSize, total - done);
        const int start = block.startSample + done;

        for (int c = 0; c < numChannels; ++c)
        {
            // Channels the buffer lacks are fed as zeros: with two channels and a mono buffer,
            // channel 0 is read and channel 1 is silent. A null buffer makes every channel silent.
            if (c < bufferChannels)
            {
                channelSlots[static_cast<size_t> (c)] = block.buffer->getReadPointer (c, start);
            }
            else
            {
                // Filled at most once per piece and shared by all missing channels; clearing it
                // after the piece lets the next one set its own length.
                if (silence.empty())
                    silence.assign (static_cast<size_t> (piece), 0.0f);
                channelSlots[static_cast<size_t> (c)] = silence.data();
            }
        }

        oip::interleaveSamples (channelSlots.data(), interleaved, piece, numChannels);
        detector->inputSamples (interleaved, piece);

        // Leaves no pointers into the caller's buffer once the piece is done.
        std::fill (channelSlots.begin(), channelSlots.end(), nullptr);
        silence.clear();
        done += piece;
    }

    float fourBeat = 0.0f, twoBeat = 0.0f;
    bpm = detector->getBpm (fourBeat, twoBeat);
    return total;
}

void Bpm::setBpmRange (int minBpm, int maxBpm)
{
    const juce::ScopedLock sl (bpmClassLock());
    // Stored unclamped; initialise clamps after copying. Estimators built later pick it up.
    pendingMinBpm = minBpm;
    pendingMaxBpm = maxBpm;
}

void Bpm::setMinBPM (int minBpm)
{
    const juce::ScopedLock sl (bpmClassLock());
    pendingMinBpm = minBpm;
}

void Bpm::setMaxBPM (int maxBpm)
{
    const juce::ScopedLock sl (bpmClassLock());
    pendingMaxBpm = maxBpm;
}

int Bpm::getMinBPM()
{
    const juce::ScopedLock sl (bpmClassLock());
    // Gives the range in use, not the pending one: after setMinBPM (80) the old value is still
    // returned until another estimator is built.
    return BPMDetect::minBPM;
}

int Bpm::getMaxBPM()
{
    const juce::ScopedLock sl (bpmClassLock());
    return BPMDetect::maxBPM;
}
} // namespace orva
