#pragma once

#include "orva/core/audio/orva_AsynchronousReadCallback.h"
#include "orva/core/audio/waxels/orva_FragmentedRange.h"
#include "orva/core/audio/waxels/orva_WaxelBuffer.h"
#include "orva/utility/orva_Notifier.h"
#include "orva/utility/orva_Reversible.h"

namespace orva
{
class MediaSource;

/** Told that a waxel buffer has something new to paint; the reader passes (0, 0). */
class WaxelBufferListener
{
public:
    virtual ~WaxelBufferListener() = default;
    virtual void waxelBufferChanged (int firstWaxel, int count) = 0;
};

/** Keeps a waxel buffer filled for a window of three visible lengths (one screen on
    each side of the view) by reading the track in the background, one request of at
    most readGranularity samples at a time, nearest the play head in the playing
    direction first. What was read stays read while the window moves; pieces for parts
    no longer wanted are dropped.

    Message thread only: the setters come from painting and deck notifications, and the
    track's asynchronous reader delivers the pieces there.
*/
class WaxelReader : public AsynchronousReadCallback,
                    public SimpleNotifier<WaxelBufferListener, int, int, &WaxelBufferListener::waxelBufferChanged>,
                    public Reversible
{
public:
    static constexpr int readGranularity = 65536;

    WaxelReader();
    ~WaxelReader() override;

    /** Follows a new track (or none); lengthMs is one visible length. */
    void setMedia (MediaSource* source, double lengthMs);
    void setStart (double visibleStartMs);
    void setLength (double visibleLengthMs);
    void setScale (double msPerPixel);

    const WaxelBuffer& getWaxelBuffer() const noexcept { return waxelBuffer; }
    const FragmentedRange<long long>& getUnreadRange() const noexcept { return unread; }
    MediaSource* getMediaSource() const noexcept { return mediaSource; }
    bool isReadInFlight() const noexcept { return readInFlight; }

    /** 1, 10, 100, 1000, 10000 or 65535: the largest power of ten of samples not above
        the samples per pixel, capped at WaxelBuffer::maxSamplesPerWaxel. */
    int getSamplesPerWaxel() const;
    double getMediaLengthInMilliseconds() const;
    long long getMediaLength() const;
    double getBufferStartInMilliseconds() const noexcept { return bufferStart; }
    double getBufferLengthInMilliseconds() const noexcept { return bufferLength; }
    double getWaxelSizeInMilliseconds() const noexcept { return waxelSize; }
    long long getReadStart() const noexcept { return readStart; }
    int getReadSampleCount() const noexcept { return readSampleCount; }
    int getNumSamples() const;
    int getMediaClampedNumSamples() const;

    void restartReads();
    void updateReads();
    void readNextBuffer();
    void clear();

    static bool sanityCheck (const WaxelReader& reader);

    void handlePartialRead (juce::AudioSampleBuffer* buffer, int bufferStart, int offset, int count,
                            juce::int64 requestStart, int requestLength) override;
    void finishRead (juce::int64 requestStart, int requestLength) override;

protected:
    /** A new direction only steers the choice of the next read. */
    void directionChanged (bool) override {}

private:
    long long getWindowEnd() const;
    void sendChange() { notify (0, 0); }

    bool readInFlight = false;
    long long readStart = 0;
    int readSampleCount = 0;
    double bufferStart = 0.0;
    double bufferLength = 0.0;
    double waxelSize = 0.0;
    MediaSource* mediaSource = nullptr;
    WaxelBuffer waxelBuffer { 1024 };
    FragmentedRange<long long> unread;
};
} // namespace orva
