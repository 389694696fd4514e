/*
 * Plays a source block by block and, while looping, sends it back at the loop's end, as often as
 * needed within one block and in either direction. Both loop points share one atomic word, so a
 * block works with a matching pair even while they are being changed. wrapping records that
 * playback has been caught by the loop: until then blocks pass straight through, afterwards every
 * position is folded into the loop. Starting, stopping and seeking clear it, so the next block
 * decides afresh.
 */
#include "orva/core/audio/orva_LoopingAudioSource.h"

namespace orva
{
// The first loop runs from 0 to the input's last sample index; without an input both points are 0.
LoopingAudioSource::LoopingAudioSource (ReversibleAudioSource* input, bool deleteInputWhenRemoved)
    : source (input),
      deleteSource (deleteInputWhenRemoved),
      loopPoints (pack (0, input != nullptr ? (int) input->getTotalLength() - 1 : 0))
{
}

LoopingAudioSource::~LoopingAudioSource()
{
    if (deleteSource)
        delete source;
}

void LoopingAudioSource::setSource (ReversibleAudioSource* newSource, bool deleteWhenRemoved)
{
    // Setting the same source again must not delete it, as it stays in use. The loop points are
    // not adapted to the new source.
    if (deleteSource && newSource != source)
        delete source;
    source = newSource;
    deleteSource = deleteWhenRemoved;
}

std::uint64_t LoopingAudioSource::pack (int inPosition, int outPosition)
{
    // The casts through 32 unsigned bits keep a negative in point from spreading its sign into the
    // out point's half.
    return (std::uint64_t) (std::uint32_t) inPosition | ((std::uint64_t) (std::uint32_t) outPosition << 32);
}

int LoopingAudioSource::unpackIn (std::uint64_t points) { return (int) (std::uint32_t) (points & 0xffffffffu); }
int LoopingAudioSource::unpackOut (std::uint64_t points) { return (int) (std::uint32_t) (points >> 32); }

void LoopingAudioSource::setInLoopPosition (int position)
{
    auto points = loopPoints.load();
    // A failed exchange reloads points, so an out point set in the meantime is packed again and
    // not overwritten with its old value.
    while (! loopPoints.compare_exchange_weak (points, pack (position, unpackOut (points))))
    {
    }
}

void LoopingAudioSource::setOutLoopPosition (int position)
{
    auto points = loopPoints.load();
    while (! loopPoints.compare_exchange_weak (points, pack (unpackIn (points), position)))
    {
    }
}

void LoopingAudioSource::setLoopPositions (int inPosition, int outPosition)
{
    loopPoints.store (pack (inPosition, outPosition));
}

int LoopingAudioSource::getInLoopPosition() const { return unpackIn (loopPoints.load()); }
int LoopingAudioSource::getOutLoopPosition() const { return unpackOut (loopPoints.load()); }

std::pair<int, int> LoopingAudioSource::getLoopPositions() const
{
    const auto points = loopPoints.load();
    return { unpackIn (points), unpackOut (points) };
}

void LoopingAudioSource::startLooping()
{
    looping.store (true);
    wrapping.store (false);
    numLoopRuns.store (0);
}

void LoopingAudioSource::stopLooping()
{
    looping.store (false);
    // Needed besides looping: a block that finds wrapping set folds the position without asking
    // whether looping is on.
    wrapping.store (false);
    numLoopRuns.store (0);
}

void LoopingAudioSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void LoopingAudioSource::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
}

void LoopingAudioSource::render (const juce::AudioSourceChannelInfo& info, int offset, int count)
{
    if (count <= 0)
        return;
    source->getNextAudioBlock (juce::AudioSourceChannelInfo (info.buffer, info.startSample + offset, count));
}

void LoopingAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (source == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    const int n = info.numSamples;
    // Read once, so that in, out and len agree for the whole block.
    const auto points = loopPoints.load();
    const int in = unpackIn (points);
    const int out = unpackOut (points);
    const int len = out - in;
    const bool loopOn = looping.load();
    const bool backwards = source->isReversed();
    const auto pos = source->getNextReadPosition();

    // A loop of no length holds the position on its point and plays silence.
    if (loopOn && in == out && (wrapping.load() || pos == in))
    {
        source->setNextReadPosition (in);
        wrapping.store (true);
        info.clearActiveBufferRegion();
        return;
    }

    if (! wrapping.load())
    {
        // Only a block that touches the far edge is caught: with out at 5000, position 4800 and
        // 512 samples it is, while a position at or past 5000 plays on freely. In reverse the edge
        // is in.
        const bool reachesLoop = backwards ? (loopOn && in < pos && pos - n <= in)
                                           : (loopOn && pos < out && pos + n >= out);
        if (! reachesLoop)
        {
            wrapping.store (false);
            source->getNextAudioBlock (info);
            return;
        }
    }

    // The old value tells a completed run from a first entry, which may start exactly on the
    // loop's edge without having played it.
    const bool wasWrapping = wrapping.exchange (true);
    // Guards the remainders below against a length of 0. With both points at 1000, position 900
    // and 256 samples, the block gets here and is silent; the next one finds wrapping set and is
    // held on the point above.
    if (len <= 0)
    {
        info.clearActiveBufferRegion();
        return;
    }

    // The remainder keeps the sign of the dividend, so a position up to one loop length
    // outside the loop on the near side maps to itself and plays on to the loop's end.
    juce::int64 p;
    if (! backwards)
    {
        // Folding keeps the offset from the in point when the loop shrinks: at 4800, a loop from
        // 1000 to 2000 gives 3800 % 1000 = 800, so playback goes on at 1800. A remainder of 0
        // means the last block ended exactly on the out point, so the run is counted here and not
        // in the wrap below.
        const auto r = (pos - in) % len;
        p = in + r;
        if (wasWrapping && r == 0)
            ++numLoopRuns;
    }
    else
    {
        // Mirrored for reverse play: the offset is measured down from the out point, and runs are
        // counted downwards.
        const auto r = (out - pos) % len;
        p = out - r;
        if (wasWrapping && r == 0)
            --numLoopRuns;
    }

    source->setNextReadPosition (p);
    // The part before the edge. With a loop from 1000 to 5000, position 4800 and 512 samples, 200
    // are played here and the other 312 from 1000.
    int done = (int) juce::jmin ((juce::int64) n, backwards ? p - in : out - p);
    render (info, 0, done);

    while (done < n)
    {
        // A loop shorter than the block repeats inside it: from the start of a 100 sample loop,
        // 256 samples are played as 100, 100 and 56, which counts 2 runs.
        const int k = juce::jmin (n - done, len);
        if (backwards)
        {
            source->setNextReadPosition (out);
            --numLoopRuns;
        }
        else
        {
            source->setNextReadPosition (in);
            ++numLoopRuns;
        }
        render (info, done, k);
        done += k;
    }
}

void LoopingAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    if (source != nullptr)
        source->setNextReadPosition (newPosition);
    // Lets a jump out of the loop stay there instead of being folded back. The wraps in
    // getNextAudioBlock move the source directly and so keep the flag.
    wrapping.store (false);
}

juce::int64 LoopingAudioSource::getNextReadPosition() const { return source != nullptr ? source->getNextReadPosition() : 0; }
juce::int64 LoopingAudioSource::getTotalLength() const { return source != nullptr ? source->getTotalLength() : 0; }

bool LoopingAudioSource::isLooping() const
{
    // Also true when the input loops by itself, whatever this stage does.
    return looping.load() || (source != nullptr && source->isLooping());
}

bool LoopingAudioSource::isReversed() const { return source != nullptr && source->isReversed(); }

void LoopingAudioSource::setReverse (bool shouldBeReversed)
{
    if (source != nullptr)
        source->setReverse (shouldBeReversed);
}
} // namespace orva
