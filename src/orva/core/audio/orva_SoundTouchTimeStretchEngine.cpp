#include "orva/core/audio/orva_SoundTouchTimeStretchEngine.h"

#include "trace/trace_Trace.h"

#include <juce_events/juce_events.h>
#include <soundtouch/SoundTouch.h>

namespace orva
{
SoundTouchTimeStretchEngine::SoundTouchTimeStretchEngine (int blockSize, int channels, double sampleRate)
    : TimeStretchEngine (blockSize, channels, fasterMode),
      stretcher (std::make_unique<soundtouch::SoundTouch>()),
      interleaved ((size_t) (maxProcessSize * channels), true)
{
    configure (*stretcher, sampleRate, channels);
    startLatency = stretcher->getSetting (SETTING_INITIAL_LATENCY);
}

void SoundTouchTimeStretchEngine::configure (soundtouch::SoundTouch& stretcher, double sampleRate, int channels)
{
    stretcher.setSampleRate ((unsigned int) sampleRate);
    stretcher.setChannels ((unsigned int) channels);
    // The quick seek finds the overlap in a fraction of the time, which is this engine's point.
    stretcher.setSetting (SETTING_USE_QUICKSEEK, 1);
}

SoundTouchTimeStretchEngine::~SoundTouchTimeStretchEngine()
{
    traceIgnoredFormantsOnce();
}

void SoundTouchTimeStretchEngine::clearStretcher()
{
    stretcher->clear();
    fresh = true;
}

void SoundTouchTimeStretchEngine::applyTimeRatio (double ratio)
{
    stretcher->setTempo (1.0 / ratio);
}

void SoundTouchTimeStretchEngine::applyPitchScale (double scale)
{
    stretcher->setPitch (scale);
}

void SoundTouchTimeStretchEngine::applyFormantOption (bool preserveFormants)
{
    if (preserveFormants)
        formantRequestSeen = true;
    traceIgnoredFormantsOnce();
}

void SoundTouchTimeStretchEngine::traceIgnoredFormantsOnce()
{
    // The request may come on the audio thread, which must not trace: it is then
    // traced by the next call on the message thread, at the latest on destruction.
    if (formantRequestTraced || ! formantRequestSeen.load() || ! juce::MessageManager::existsAndIsCurrentThread())
        return;
    formantRequestTraced = true;
    trace::traceInfo ("SoundTouch has no formant option: the formants shift with the pitch", TRACE_LOCATION);
}

int SoundTouchTimeStretchEngine::getSamplesRequired()
{
    // A fresh stretcher gives nothing before its whole initial latency is in; then one
    // sequence at a time.
    return stretcher->getSetting (fresh ? SETTING_INITIAL_LATENCY : SETTING_NOMINAL_INPUT_SEQUENCE);
}

void SoundTouchTimeStretchEngine::process (const float* const* channels, int frames)
{
    for (int done = 0; done < frames;)
    {
        const int n = juce::jmin (frames - done, maxProcessSize);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < n; ++i)
                interleaved[i * numChannels + channel] = channels[channel][done + i];
        stretcher->putSamples (interleaved.get(), (unsigned int) n);
        done += n;
    }
}

int SoundTouchTimeStretchEngine::getAvailable()
{
    const int available = (int) stretcher->numSamples();
    if (available > 0)
        fresh = false;
    return available;
}

int SoundTouchTimeStretchEngine::retrieve (float* const* channels, int frames)
{
    int done = 0;
    while (done < frames)
    {
        const int n = (int) stretcher->receiveSamples (interleaved.get(), (unsigned int) juce::jmin (frames - done, maxProcessSize));
        if (n <= 0)
            break;
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < n; ++i)
                channels[channel][done + i] = interleaved[i * numChannels + channel];
        done += n;
    }
    return done;
}
} // namespace orva
