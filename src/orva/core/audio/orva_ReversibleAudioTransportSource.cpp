/*
 * Plays a reversible source at the device's rate, through a resampler or directly when the rates
 * match. prepareToPlay chooses the road and stores it in master, which pull then reads for each
 * block. getNextAudioBlock compares the requested state (playing) with the state the last block
 * left (stopped) and fades on the difference. Positions are converted between the two rates on the
 * way in and out.
 */
#include "orva/core/audio/orva_ReversibleAudioTransportSource.h"

#include <cmath>

namespace orva
{
namespace
{
// Ties go to even in the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
juce::int64 roundToEven (double value) { return (juce::int64) std::nearbyint (value); }
} // namespace

ReversibleAudioTransportSource::ReversibleAudioTransportSource (ReversibleAudioSource* s, double rate)
    : source (s), sourceSampleRate (rate)
{
    if (source == nullptr)
        return;

    source->setNextReadPosition (0);

    // The resampler is told not to delete the source, which stays the caller's. Without a source
    // rate there is none, and positions pass unscaled.
    if (sourceSampleRate != 0.0)
        resampler = std::make_unique<juce::ResamplingAudioSource> (source, false, 2);

    master = resampler != nullptr ? static_cast<juce::AudioSource*> (resampler.get()) : source;
}

ReversibleAudioTransportSource::~ReversibleAudioTransportSource()
{
    // Release comes first, since master may point at the resampler destroyed next.
    if (auto* m = master.load())
        m->releaseResources();
    resampler.reset();
}

double ReversibleAudioTransportSource::getRatio() const noexcept
{
    const double rate = sampleRate.load();
    return rate > 0.0 && sourceSampleRate > 0.0 ? rate / sourceSampleRate : 1.0;
}

void ReversibleAudioTransportSource::prepareToPlay (int blockSize, double newSampleRate)
{
    preparedBlockSize = juce::jmax (1, blockSize);

    if (resampler != nullptr && sourceSampleRate != 0.0 && newSampleRate > 0.0)
    {
        // Source samples consumed per device sample, the inverse of getRatio: 44100 to 48000 Hz
        // gives 0.91875 here and about 1.088 there.
        const double ratio = sourceSampleRate / newSampleRate;
        // At equal rates the resampler would only filter and delay: the source plays as it is.
        if (ratio == 1.0)
        {
            source->prepareToPlay (preparedBlockSize, newSampleRate);
            master = source;
        }
        else
        {
            resampler->setResamplingRatio (ratio);
            resampler->prepareToPlay (preparedBlockSize, newSampleRate);
            master = resampler.get();
        }
    }
    else if (source != nullptr)
    {
        source->prepareToPlay (preparedBlockSize, newSampleRate);
    }

    sampleRate = newSampleRate;
}

void ReversibleAudioTransportSource::releaseResources()
{
    if (auto* m = master.load())
        m->releaseResources();
}

void ReversibleAudioTransportSource::pull (const juce::AudioSourceChannelInfo& info)
{
    auto* m = master.load();

    // The source itself takes a block of any length in one call. For the resampler, 1200 samples
    // prepared at 512 become 512, 512 and 176.
    if (m != resampler.get() || preparedBlockSize <= 0 || info.numSamples <= preparedBlockSize)
    {
        m->getNextAudioBlock (info);
        return;
    }

    for (int done = 0; done < info.numSamples; done += preparedBlockSize)
        m->getNextAudioBlock ({ info.buffer, info.startSample + done, juce::jmin (preparedBlockSize, info.numSamples - done) });
}

// Compares positions at the source's own rate, after the block was pulled. Backwards, a running
// track may stand at -1 without ending, while one just started there ends at once.
bool ReversibleAudioTransportSource::endReached (bool running) const
{
    if (source->isLooping())
        return false;

    const auto position = source->getNextReadPosition();

    if (! source->isReversed())
        return position > source->getTotalLength() + 1;
    return running ? position < -1 : position < 0;
}

void ReversibleAudioTransportSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;
    const int f = juce::jmin (maxFadeLength, n);
    const bool wasStopped = stopped.load();
    bool play = playing.load();
    const float targetGain = gain.load();

    // While stopped nothing is pulled, so the position stays. Keeping lastGain current lets the
    // next start begin at the present gain instead of ramping from an old one.
    if (master.load() == nullptr || (wasStopped && ! play))
    {
        info.clearActiveBufferRegion();
        stopped = true;
        lastGain = targetGain;
        return;
    }

    pull (info);
    const int channels = info.buffer->getNumChannels();

    if (wasStopped)
    {
        for (int c = 0; c < channels; ++c)
            info.buffer->applyGainRamp (c, info.startSample, f, 0.0f, 1.0f);

        if (endReached (false))
        {
            playing = play = false;
            // Started at the end, the track is stopped again within this block; stopped does not
            // change, so the comparison below would send no message.
            sendChangeMessage();
        }
    }
    else
    {
        // After stop() one more block is still pulled so that its tail can fade: with 512 samples,
        // the last 256. The next block is silent.
        bool fadeOut = ! play;

        if (play && endReached (true))
        {
            // Clearing playing means that a track that ran out stays silent until start() is
            // called again.
            playing = play = false;
            fadeOut = true;
        }

        if (fadeOut)
            for (int c = 0; c < channels; ++c)
                info.buffer->applyGainRamp (c, info.startSample + n - f, f, 1.0f, 0.0f);
    }

    stopped = ! play;

    if (stopped.load() != wasStopped)
        sendChangeMessage();

    // Ramping over the whole block from the previous gain avoids a step when setGain was called in
    // between.
    for (int c = 0; c < channels; ++c)
        info.buffer->applyGainRamp (c, info.startSample, n, lastGain, targetGain);
    lastGain = targetGain;
}

void ReversibleAudioTransportSource::setNextReadPosition (juce::int64 newPosition)
{
    if (source == nullptr)
        return;

    const double rate = sampleRate.load();
    const bool scaled = rate > 0.0 && sourceSampleRate > 0.0;
    // With a 44100 Hz source on a 48000 Hz device, 48000 seeks to 44100. Rounding happens here and
    // again on reading, so a seek to 6 lands on source sample 6 and reads back as 7.
    source->setNextReadPosition (scaled ? roundToEven ((double) newPosition / getRatio()) : newPosition);

    // What the resampler read ahead belongs to the old position.
    if (resampler != nullptr && master.load() == resampler.get())
        resampler->flushBuffers();
}

juce::int64 ReversibleAudioTransportSource::getNextReadPosition() const
{
    return source != nullptr ? roundToEven (getRatio() * (double) source->getNextReadPosition()) : 0;
}

juce::int64 ReversibleAudioTransportSource::getTotalLength() const
{
    return source != nullptr ? roundToEven (getRatio() * (double) source->getTotalLength()) : 0;
}

bool ReversibleAudioTransportSource::isLooping() const { return source != nullptr && source->isLooping(); }
bool ReversibleAudioTransportSource::isReversed() const { return source != nullptr && source->isReversed(); }

void ReversibleAudioTransportSource::setReverse (bool shouldBeReversed)
{
    if (source != nullptr)
        source->setReverse (shouldBeReversed);
}

double ReversibleAudioTransportSource::getCurrentPosition() const
{
    const double rate = sampleRate.load();
    return rate > 0.0 ? (double) getNextReadPosition() / rate : 0.0;
}

void ReversibleAudioTransportSource::setPosition (double seconds)
{
    const double rate = sampleRate.load();
    // Ignored until prepareToPlay has given a rate, as seconds cannot be turned into samples
    // before that.
    if (rate > 0.0)
        setNextReadPosition (roundToEven (seconds * rate));
}
} // namespace orva
