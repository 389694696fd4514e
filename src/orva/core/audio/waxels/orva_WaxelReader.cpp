/*
 * Turns a moving view of a track into ranges to read and feeds the samples that come back into the
 * waxel buffer. The setters convert milliseconds to a window in samples, pass it to the waxel
 * buffer and the unread ranges, then call readNextBuffer. That sends one request; its pieces
 * arrive in handlePartialRead, and finishRead notifies the listeners and asks for the next range
 * until nothing in the window is unread. Both waxelBuffer and unread have to describe the same
 * window, so the setters update them before a new read is chosen.
 */
#include "orva/core/audio/waxels/orva_WaxelReader.h"

#include "crashdump/orva_DebugOutput.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/utility/orva_MathTools.h"

#include <algorithm>
#include <cmath>

namespace orva
{
namespace
{
bool tracing() { return Debug::waxels.load (std::memory_order_relaxed); }

/** A damaged float file can hold NaN or infinity, which the reader chain passes on:
    its codes would be undefined and the painters' roundings would overflow. */
void silenceNonFiniteSamples (juce::AudioSampleBuffer& buffer, int start, int count)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        float* samples = buffer.getWritePointer (c, start);
        for (int i = 0; i < count; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}
} // namespace

WaxelReader::WaxelReader() = default;

WaxelReader::~WaxelReader()
{
    // The source is reached through a plain pointer, so it must outlive the reader or be detached
    // first with setMedia (nullptr).
    if (mediaSource != nullptr)
        mediaSource->cancelReads (this);
}

//==============================================================================
int WaxelReader::getSamplesPerWaxel() const
{
    // At 441 samples per pixel the loop stops at 1000, and the logarithm (2.64, floored to 2)
    // gives 100. Below 2 samples per pixel, or for NaN, a waxel is one sample.
    const double perPixel = mediaSource != nullptr ? std::floor (mediaSource->toSampleOffset (waxelSize)) : 0.0;
    if (! (perPixel >= 2.0))
        return 1;

    // Exact powers of ten first: the logarithm may land just below a whole number.
    double power = 10.0;
    while (power < perPixel)
        power *= 10.0;
    if (power != perPixel)
        power = std::pow (10.0, std::floor (std::log (perPixel) / BaseLog<10>::value));

    return static_cast<int> (std::clamp (power, 1.0, static_cast<double> (WaxelBuffer::maxSamplesPerWaxel)));
}

double WaxelReader::getMediaLengthInMilliseconds() const
{
    return mediaSource != nullptr ? mediaSource->getLengthInMilliseconds() : 0.0;
}

long long WaxelReader::getMediaLength() const { return mediaSource != nullptr ? mediaSource->getLengthInSamples() : 0; }

int WaxelReader::getNumSamples() const
{
    return mediaSource != nullptr ? static_cast<int> (std::ceil (mediaSource->toMediaSampleOffset (bufferLength))) : 0;
}

int WaxelReader::getMediaClampedNumSamples() const { return static_cast<int> (getWindowEnd() - readStart); }

long long WaxelReader::getWindowEnd() const
{
    // The inner maximum turns a start past the track's end into an empty window instead of a
    // negative one. With 100000 samples in the track, a start of 90000 and a count of 30000, the
    // end is 100000.
    return readStart + std::min<long long> (readSampleCount, std::max<long long> (getMediaLength() - readStart, 0));
}

//==============================================================================
void WaxelReader::setStart (double visibleStartMs)
{
    // With 1000 ms visible the buffer spans 3000 ms, so a view starting at 5000 ms puts the
    // buffer's start at 4000. The length held at this moment counts: setLength does not move the
    // start.
    const double s = visibleStartMs - bufferLength / 3.0;
    if (! differs (s, bufferStart))
        return;

    bufferStart = s;
    if (mediaSource == nullptr)
        return;

    const long long x = mediaSource->toRoundedMediaSampleOffset (s);
    if (x == readStart)
        return;

    // Has to be set before updateReads, which derives both bounds from it.
    readStart = x;
    waxelBuffer.setStartSample (readStart);
    updateReads();
    readNextBuffer();
}

void WaxelReader::setLength (double visibleLengthMs)
{
    const double length = 3.0 * visibleLengthMs;
    if (! differs (length, bufferLength))
        return;

    bufferLength = length;
    if (mediaSource == nullptr)
        return;

    const int n = static_cast<int> (std::ceil (mediaSource->toMediaSampleOffset (length)));
    if (n == readSampleCount)
        return;

    readSampleCount = n;
    waxelBuffer.setNumSamples (readSampleCount);
    updateReads();
    readNextBuffer();
}

void WaxelReader::setScale (double msPerPixel)
{
    if (! differs (msPerPixel, waxelSize))
        return;

    waxelSize = msPerPixel;
    if (mediaSource == nullptr)
        return;

    // Zooming from 200 to 900 samples per pixel stays at 100 per waxel and costs no read. Reaching
    // 1000 changes the resolution, so the whole window is read afresh.
    const int spw = getSamplesPerWaxel();
    if (spw == waxelBuffer.getSamplesPerWaxel())
        return; // every waxel stays valid

    waxelBuffer.clear (spw);
    waxelBuffer.setStartSample (readStart);
    waxelBuffer.setNumSamples (readSampleCount);
    restartReads();
    readNextBuffer();
}

void WaxelReader::setMedia (MediaSource* source, double lengthMs)
{
    if (source == mediaSource)
        return;

    if (mediaSource != nullptr)
        mediaSource->cancelReads (this);
    // Left set by the old track's request, the flag would make readNextBuffer below return without
    // asking the new track for anything.
    readInFlight = false;
    // Assigned before anything is measured, because getSamplesPerWaxel and getMediaLength below
    // must answer for the new track.
    mediaSource = source;

    if (source == nullptr)
    {
        unread.reset (unread.getMinimum(), unread.getMaximum());
        readStart = 0;
        readSampleCount = 0;
        bufferLength = 0.0;
        return;
    }

    bufferStart = 0.0;
    readStart = 0;
    bufferLength = lengthMs;
    readSampleCount = static_cast<int> (std::ceil (source->toMediaSampleOffset (lengthMs)));
    waxelBuffer.clear (getSamplesPerWaxel());
    waxelBuffer.setNumSamples (readSampleCount);
    unread.reset (0, std::min<long long> (getMediaLength(), readSampleCount));
    sendChange();
    readNextBuffer();
}

void WaxelReader::clear()
{
    unread.reset (unread.getMinimum(), unread.getMaximum());
    readStart = 0;
    readSampleCount = 0;
    bufferLength = 0.0;
}

//==============================================================================
void WaxelReader::updateReads() { unread.setBounds (readStart, getWindowEnd()); }

void WaxelReader::restartReads() { unread.reset (readStart, getWindowEnd()); }

void WaxelReader::readNextBuffer()
{
    // A call made during a read ends here; finishRead calls again and works with the window as it
    // is by then.
    if (readInFlight || mediaSource == nullptr)
        return;

    if (unread.isEmpty())
    {
        readInFlight = false;
        sendChange();
        return;
    }

    readInFlight = true;
    const long long centre = readStart + readSampleCount / 2;
    const auto& bounds = unread.getBounds();
    long long start = 0;
    int length = readGranularity;

    if (! isReversed())
    {
        if (unread.isInsideOneFragment (centre, centre + readGranularity))
            start = centre;
        else
        {
            // The bounds are start and end pairs, so an even index is a fragment's start. With
            // bounds 0, 1000, 5000, 9000 and a centre of 3000, x is 2 and 5000 to 9000 is read; at
            // 6000, x is 3 and rounds down to the same fragment. Past the last bound the choice
            // wraps to the first fragment.
            const auto x = unread.firstAbove (centre);
            const size_t k = x == bounds.size() ? 0 : x - (x % 2);
            start = bounds[k];
            length = static_cast<int> (std::min<long long> (bounds[k + 1] - bounds[k], readGranularity));
        }
    }
    else
    {
        if (unread.isInsideOneFragment (centre - readGranularity, centre))
            start = centre - readGranularity;
        else
        {
            // With the same bounds and a centre of 3000, x is 2 and k is 0, so 0 to 1000 is read.
            // A fragment longer than readGranularity gives up its tail first, as start is counted
            // back from its end.
            const auto x = unread.firstNotBelow (centre);
            const size_t k = x == 0 ? 0 : (x - 1) - ((x - 1) % 2);
            length = static_cast<int> (std::min<long long> (bounds[k + 1] - bounds[k], readGranularity));
            start = bounds[k + 1] - length;
        }
    }

    mediaSource->asyncRead (this, start, length);
}

void WaxelReader::handlePartialRead (juce::AudioSampleBuffer* buffer, int bufferStartIndex, int offset, int count,
                                     juce::int64 requestStart, int requestLength)
{
    if (tracing())
        dbgPrintf (L"WaxelReader: handlePartialRead( %d, %d)\t of ( %d, %d )", offset, count, (int) requestStart,
                   requestLength);

    if (buffer == nullptr)
        return;

    const long long pieceStart = requestStart + offset;
    // The window may have moved since the request, so the piece is clipped to the current bounds.
    // Samples 1000 to 5000 against a minimum of 2000 leave 2000 to 5000, and first then skips 1000
    // samples.
    const long long a = std::max (pieceStart, unread.getMinimum());
    const long long b = std::min (pieceStart + count, unread.getMaximum());

    if (b <= a)
    {
        if (tracing())
            dbg ("Received buffer is completely outdated.");
        return;
    }

    // A piece that touches samples already read is dropped whole; its unread part stays in unread
    // and can be requested again.
    if (! unread.isInsideOneFragment (a, b))
    {
        if (tracing())
            dbg ("Fragment has already been read.");
        return;
    }

    if (tracing())
        dbgPrintf (L"WaxelReader: adding( %d, %d )", (int) a, (int) (b - a));

    const int first = bufferStartIndex + static_cast<int> (a - pieceStart);
    // Overwrites the delivered buffer in place and has to come before addFrom takes the samples.
    silenceNonFiniteSamples (*buffer, first, static_cast<int> (b - a));
    waxelBuffer.addFrom (buffer, first, static_cast<int> (b - a), a);
    unread.remove (a, b);

    if (tracing())
        dbg (toString (unread));
}

void WaxelReader::finishRead (juce::int64, int)
{
    // Sent while the flag is still set, so a listener that calls a setter cannot start a read from
    // inside the notification.
    sendChange();
    readInFlight = false;
    readNextBuffer();
}

//==============================================================================
bool WaxelReader::sanityCheck (const WaxelReader& reader)
{
    if (reader.mediaSource == nullptr)
        return true;

    const auto& u = reader.unread;
    const auto& buffer = reader.waxelBuffer;
    const auto spw = buffer.getSamplesPerWaxel();

    if (! FragmentedRange<long long>::sanityCheck (u) || u.getMinimum() < 0 || u.getMaximum() > reader.getMediaLength())
        return false;
    if (u.getMinimum() != reader.readStart || u.getMinimum() != buffer.getStartSample() || u.getMinimum() % spw != 0)
        return false;

    // The first case is a window that fits into the track, the second one cut short at the track's
    // end.
    return u.getMaximum() == buffer.getStartSample() + buffer.getNumSamples()
           || u.getMaximum() <= reader.readStart + reader.readSampleCount;
}
} // namespace orva
