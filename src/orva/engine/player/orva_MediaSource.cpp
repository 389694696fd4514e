#include "orva/engine/player/orva_MediaSource.h"

#include "orva/core/audio/orva_BidirectionalBufferingAudioSource.h"
#include "orva/core/audio/orva_LoopingAudioSource.h"
#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"

#include <cmath>

namespace orva
{
namespace
{
constexpr int bufferSize = 65536;

/** Renders its input only inside 0..length and silence around it, so that a backward
    read that starts before the track, or a forward one past its end, never reaches a
    source that cannot take positions outside the track. No input is a silent track. */
class BoundedSource : public juce::PositionableAudioSource
{
public:
    explicit BoundedSource (juce::PositionableAudioSource* inputToOwn) : input (inputToOwn) {}

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override
    {
        if (input != nullptr)
            input->prepareToPlay (samplesPerBlockExpected, sampleRate);
    }

    void releaseResources() override
    {
        if (input != nullptr)
            input->releaseResources();
    }

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        const auto start = position.load();
        const auto end = start + info.numSamples;
        const auto length = getTotalLength();

        if (input != nullptr && input->isLooping())
        {
            input->setNextReadPosition (start);
            input->getNextAudioBlock (info);
        }
        else
        {
            const auto first = juce::jlimit<juce::int64> (start, end, 0);
            const auto last = juce::jlimit<juce::int64> (start, end, length);

            if (first > start)
                info.buffer->clear (info.startSample, static_cast<int> (first - start));
            if (end > last)
                info.buffer->clear (info.startSample + static_cast<int> (last - start), static_cast<int> (end - last));

            if (last > first)
            {
                if (input->getNextReadPosition() != first)
                    input->setNextReadPosition (first);
                input->getNextAudioBlock (juce::AudioSourceChannelInfo (info.buffer, info.startSample + static_cast<int> (first - start),
                                                                        static_cast<int> (last - first)));
            }
        }

        position = end;
    }

    void setNextReadPosition (juce::int64 newPosition) override { position = newPosition; }
    juce::int64 getNextReadPosition() const override { return position.load(); }
    juce::int64 getTotalLength() const override { return input != nullptr ? input->getTotalLength() : 0; }
    bool isLooping() const override { return input != nullptr && input->isLooping(); }

private:
    std::unique_ptr<juce::PositionableAudioSource> input;
    std::atomic<juce::int64> position { 0 };
};

juce::PositionableAudioSource* makeBufferedReader (juce::AudioFormatReader* reader)
{
    auto* readerSource = new juce::AudioFormatReaderSource (reader, true);
    return new BidirectionalBufferingAudioSource (readerSource, true, 2, bufferSize);
}
} // namespace

MediaSource::MediaSource (juce::AudioFormatReader* reader, const MediaReference& referenceToUse)
    : trackSampleRate (reader != nullptr ? reader->sampleRate : 0.0), reference (referenceToUse)
{
    buildChain (reader != nullptr ? makeBufferedReader (reader) : nullptr);
}

MediaSource::MediaSource (juce::PositionableAudioSource* input, double rate, const MediaReference& referenceToUse)
    : trackSampleRate (rate), reference (referenceToUse)
{
    buildChain (input);
}

void MediaSource::buildChain (juce::PositionableAudioSource* input)
{
    trackSource = std::make_unique<BoundedSource> (input);
    adapter = std::make_unique<ReversibleAudioSourceAdapter> (trackSource.get(), false);
    looping = std::make_unique<LoopingAudioSource> (adapter.get(), false);
}

MediaSource::~MediaSource()
{
    looping.reset();
    adapter.reset();
    trackSource.reset();
}

void MediaSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    looping->prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void MediaSource::releaseResources() { looping->releaseResources(); }

void MediaSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (! playing.load())
    {
        info.clearActiveBufferRegion();
        return;
    }

    looping->getNextAudioBlock (info);

    const auto position = looping->getNextReadPosition();
    const auto length = looping->getTotalLength();
    // Same conversion as the length, so a block ending on the last sample reads as the end.
    currentPositionMs = juce::jlimit (0.0, getLengthInMilliseconds(), toMilliseconds (position));

    // Like a transport, stop where the track runs out in the playing direction.
    if (! looping->isLooping() && (looping->isReversed() ? position <= 0 : position >= length))
        playing = false;
}

void MediaSource::setNextReadPosition (juce::int64 newPosition) { looping->setNextReadPosition (newPosition); }
juce::int64 MediaSource::getNextReadPosition() const { return looping->getNextReadPosition(); }
juce::int64 MediaSource::getTotalLength() const { return looping->getTotalLength(); }
bool MediaSource::isLooping() const { return looping->isLooping(); }
bool MediaSource::isReversed() const { return looping->isReversed(); }
void MediaSource::setReverse (bool shouldBeReversed) { looping->setReverse (shouldBeReversed); }

double MediaSource::toMilliseconds (juce::int64 samples) const noexcept
{
    return trackSampleRate > 0.0 ? static_cast<double> (samples) * 1000.0 / trackSampleRate : 0.0;
}

double MediaSource::getLengthInMilliseconds() const { return toMilliseconds (trackSource->getTotalLength()); }

TimeRange MediaSource::getLoopFromLoopingSource() const
{
    if (! loopSet.load() || trackSampleRate <= 0.0)
        return {};

    const auto [in, out] = looping->getLoopPositions();
    return { in * 1000.0 / trackSampleRate, (out - in) * 1000.0 / trackSampleRate };
}

std::int64_t MediaSource::getNumLoopRuns() const { return looping->getNumLoopRuns(); }

bool MediaSource::setLoopInLoopingSource (const TimeRange& loop)
{
    const double lengthMs = getLengthInMilliseconds();

    if (loop.start > lengthMs || loop.start + loop.length > lengthMs)
        return false;

    const auto in = static_cast<int> (std::lround (loop.start * trackSampleRate / 1000.0));
    const auto out = static_cast<int> (std::lround ((loop.start + loop.length) * trackSampleRate / 1000.0));
    looping->setLoopPositions (in, out);
    loopSet = true;
    return true;
}

void MediaSource::startLooping() { looping->startLooping(); }
void MediaSource::stopLooping() { looping->stopLooping(); }
} // namespace orva
