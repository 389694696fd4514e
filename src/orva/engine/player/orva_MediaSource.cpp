/*
 * Plays one track through a fixed chain of stages and analyses the same file in the background.
 * Playback calls go to the transport, which pulls from the stutter, loop, reverse and read-ahead
 * stages down to the reader. Beside it, startPeak asks for a first range, handlePartialRead queues
 * the arriving pieces, executeNextJob takes them off on the worker, and finishRead or the job asks
 * for the next range. queueLock guards the queue and the range state. When the last piece is done,
 * completeAnalysis publishes the peaks through peakLoaded, and from then on writePeakFile saves
 * them.
 */
#include "orva/engine/player/orva_MediaSource.h"

#include "orva/core/audio/orva_BidirectionalBufferingAudioSource.h"
#include "orva/core/audio/orva_Bpm.h"
#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/core/audio/orva_FirstBeatFinder.h"
#include "orva/core/audio/orva_LoopingAudioSource.h"
#include "orva/core/audio/orva_Peak.h"
#include "orva/core/audio/orva_ReversibleAudioSourceAdapter.h"
#include "orva/core/audio/orva_ReversibleAudioTransportSource.h"
#include "orva/core/audio/orva_StutteringAudioSource.h"
#include "orva/core/media/orva_PeakFileLocation.h"

#include <cmath>

namespace orva
{
namespace
{
constexpr int readAheadSize = 65536;
constexpr int numAnalysedChannels = 2;

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4.
juce::int64 roundToEven (double value) { return (juce::int64) std::nearbyint (value); }
} // namespace

MediaSource::MediaSource (const MediaReference& mediaToUse, ExtendedAudioFormatReader* readerToOwn)
    : media (mediaToUse),
      reader (readerToOwn),
      trackSampleRate (readerToOwn != nullptr ? readerToOwn->sampleRate : 0.0),
      trackLength (readerToOwn != nullptr ? readerToOwn->lengthInSamples : 0),
      bufferPool (AudioSampleBufferFactory (numAnalysedChannels, pieceSize))
{
    // Made up front, so that steady reading takes its buffers from the pool.
    {
        juce::AudioSampleBuffer* made[numPreparedPieces];
        // The buffers are all taken before one goes back. Releasing inside this loop could let the
        // pool hand out the same buffer again, and fewer than numPreparedPieces would be made.
        for (auto*& buffer : made)
            buffer = bufferPool.acquire();
        for (auto* buffer : made)
            bufferPool.release (buffer);
    }

    // The reader source owns the reader and deletes it with itself, so reader must not be used
    // once the chain is gone. The plain stage pointers are kept for calls that go straight to one
    // stage, such as those for looping and stutter.
    readerSource = new juce::AudioFormatReaderSource (reader, true);
    readAhead = new BidirectionalBufferingAudioSource (readerSource, true, numAnalysedChannels, readAheadSize);
    adapter = new ReversibleAudioSourceAdapter (readAhead, true);
    looping = new LoopingAudioSource (adapter, true);
    stutter = new StutteringAudioSource (looping, true);
    stutter->setDefaultStutterLength();
    stutterLengthMs = stutter->getStutterLengthInMilliseconds();
    topStage.reset (stutter);
    transport = std::make_unique<ReversibleAudioTransportSource> (topStage.get(), trackSampleRate);

    peak = std::make_unique<Peak> (trackLength, trackSampleRate, getDefaultPeakGrainSizeInMs());
    tempoDetector = std::make_unique<Bpm> (numAnalysedChannels, trackSampleRate);
    // Needs peak to exist already, as its length is taken from there.
    firstBeatFinder = std::make_unique<FirstBeatFinder> (peak->getPeaksLength(), (unsigned char) 127, 120.0,
                                                         getDefaultPeakGrainSizeInMs(), 0.5f);
    location = media.getLocation();
}

MediaSource::~MediaSource()
{
    // The task first: a running job may still ask for the next range.
    Task::stop();
    // Goes through reader, so it has to come before topStage is reset.
    cancelReads (this);
    saveRequest.cancelPendingUpdate();

    // A save still waiting for its timer is written here, while peak still exists; after this the
    // timer has nothing left to write.
    if (savePending.load())
    {
        stopTimer();
        writePeakFile();
    }

    // Taken down against the order of dependence: the beat finder was given the peak's buffer, and
    // the transport was given a plain pointer to topStage.
    firstBeatFinder.reset();
    tempoDetector.reset();
    peak.reset();
    transport.reset();
    topStage.reset();

    const RealTimeCriticalSection::ScopedLockType sl (queueLock);
    pieceQueue.clear();
}

//==============================================================================
void MediaSource::prepareToPlay (int blockSize, double sampleRate)
{
    transport->prepareToPlay (blockSize, sampleRate);
    // Read back after the stages are prepared, so that getStutterLength answers with what the
    // stage now uses.
    stutterLengthMs = stutter->getStutterLengthInMilliseconds();
}

void MediaSource::releaseResources() { transport->releaseResources(); }

void MediaSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    // A stopped deck still passes the block on, but position is left alone, so the value stored by
    // setPosition stands until the track plays again.
    if (! transport->isPlaying())
    {
        transport->getNextAudioBlock (info);
        return;
    }

    transport->getNextAudioBlock (info);
    // From the track's own position, so that a track that has run out reads exactly its
    // length (or 0 backwards) whatever the rounding between the two rates.
    position = juce::jlimit (0.0, getLengthInMilliseconds(), toMilliseconds (topStage->getNextReadPosition()));
}

void MediaSource::setNextReadPosition (juce::int64 newPosition) { transport->setNextReadPosition (newPosition); }
juce::int64 MediaSource::getNextReadPosition() const { return transport->getNextReadPosition(); }
juce::int64 MediaSource::getTotalLength() const { return transport->getTotalLength(); }
bool MediaSource::isLooping() const { return transport->isLooping(); }
bool MediaSource::isReversed() const { return transport->isReversed(); }
void MediaSource::setReverse (bool shouldBeReversed) { transport->setReverse (shouldBeReversed); }
bool MediaSource::waitForBufferedAudio (juce::int64 start, int numSamples, int timeoutMs) const
{
    // Both ends are cut to the track, so a request that runs past the end can still be met. With
    // 1000 samples, a start of 900 and 200 samples wait for 900 to 1000; a start beyond the end
    // leaves nothing to wait for and succeeds.
    const auto first = juce::jlimit ((juce::int64) 0, trackLength, start);
    const auto last = juce::jlimit ((juce::int64) 0, trackLength, start + numSamples);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    for (;;)
    {
        // The window is looked at before the clock, so a time-out of 0 still makes one check.
        const auto held = readAhead->getBufferedRange();
        if (first >= last || (held.getStart() <= first && last <= held.getEnd()))
            return true;
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep (1);
    }
}

void MediaSource::start() { transport->start(); }
void MediaSource::stop() { transport->stop(); }
bool MediaSource::isPlaying() const { return transport->isPlaying(); }

//==============================================================================
void MediaSource::setPosition (double ms)
{
    const double length = getLengthInMilliseconds();
    // A NaN fails both comparisons and ends up at the length.
    const double target = ms <= 0.0 ? 0.0 : (ms < length ? ms : length);
    // Stored at once, so that a reader sees the target before the next block has played. The
    // transport counts in seconds, hence the division.
    position = target;
    transport->setPosition (target / 1000.0);
}

double MediaSource::getCurrentNormalizedPosition() const noexcept { return toNormalizedPosition (position.load()); }

double MediaSource::toNormalizedPosition (double ms) const noexcept
{
    return (double) ((float) ms / (float) getLengthInMilliseconds());
}

double MediaSource::toMilliseconds (juce::int64 samples) const noexcept
{
    return trackSampleRate > 0.0 ? (double) samples / trackSampleRate * 1000.0 : 0.0;
}

double MediaSource::toSampleOffset (double ms) const noexcept
{
    return trackSampleRate > 0.0 ? ms / 1000.0 * trackSampleRate : 0.0;
}

juce::int64 MediaSource::toRoundedSampleOffset (double ms) const noexcept { return roundToEven (toSampleOffset (ms)); }

double MediaSource::toMediaSampleOffset (double ms) const noexcept
{
    return juce::jlimit (0.0, (double) trackLength, toSampleOffset (ms));
}

juce::int64 MediaSource::toRoundedMediaSampleOffset (double ms) const noexcept
{
    return roundToEven (toMediaSampleOffset (ms));
}

//==============================================================================
bool MediaSource::setLoopInLoopingSource (const TimeRange& loop)
{
    const double length = getLengthInMilliseconds();

    if (loop.start > length || loop.start + loop.length > length)
        return false;

    // The out point is rounded from the sum, not from a rounded length, so that two roundings do
    // not add up. At 44100 Hz a start of 1000 ms and a length of 500 ms give 44100 and 66150.
    const auto in = (int) roundToEven (loop.start * trackSampleRate / 1000.0);
    const auto out = (int) roundToEven ((loop.start + loop.length) * trackSampleRate / 1000.0);
    looping->setLoopPositions (in, out);
    loopSet = true;
    return true;
}

TimeRange MediaSource::getLoopFromLoopingSource() const
{
    if (! loopSet.load() || trackSampleRate <= 0.0)
        return {};

    const auto [in, out] = looping->getLoopPositions();
    return { toMilliseconds (in), toMilliseconds ((juce::int64) out - in) };
}

void MediaSource::startLooping() { looping->startLooping(); }
void MediaSource::stopLooping() { looping->stopLooping(); }
std::int64_t MediaSource::getNumLoopRuns() const { return looping->getNumLoopRuns(); }

//==============================================================================
void MediaSource::setStutterMode (bool on)
{
    stuttering = on;
    if (on)
        stutter->startStuttering();
    else
        stutter->stopStuttering();
}

void MediaSource::setStutterLength (double ms)
{
    stutterLengthMs = ms;
    stutter->setStutterLength ((int) roundToEven (ms / 1000.0 * trackSampleRate));
}

double MediaSource::getLastStutterPosition() const { return toMilliseconds (stutter->getSegmentStart()); }

//==============================================================================
double MediaSource::getBpm() const
{
    // 0 stands for "no value" in both atomics. A tempo set by the user wins over one from the peak
    // file, and the detector's running estimate is the last resort.
    if (const double user = userBpm.load(); user != 0.0)
        return user;
    if (const double stored = storedBpm.load(); stored != 0.0)
        return stored;
    return (double) tempoDetector->getBpm();
}

bool MediaSource::setBpm (double bpm)
{
    // NaN compares false with both limits, so it needs its own test. 0 lies within the limits and
    // is accepted, yet getBpm then treats it as no user tempo.
    if (std::isnan (bpm) || bpm < minBpm || bpm > maxBpm)
    {
        userBpm = 0.0;
        return false;
    }

    userBpm = bpm;
    return true;
}

double MediaSource::getFirstBeatLocation() const
{
    const int beat = firstBeatFinder->getFirstBeat();
    return beat >= 0 ? beat * firstBeatFinder->getGrainInMs() : 0.0;
}

//==============================================================================
const SampleBuffer<unsigned char>* MediaSource::getPeakBuffer() const noexcept
{
    return peak != nullptr ? peak->getPeakBuffer() : nullptr;
}

int MediaSource::getComputedPeakSize() const noexcept
{
    if (peak == nullptr)
        return 0;
    // While the analysis runs, the size is what has been computed so far; loaded or finished data
    // counts as whole.
    return peakLoaded.load() ? peak->getPeaksLength() : peak->getComputedPeakSize();
}

double MediaSource::getPeakProgress() const noexcept
{
    if (peak == nullptr || peak->getPeaksLength() <= 0)
        return 0.0;
    return (double) ((float) getComputedPeakSize() / (float) peak->getPeaksLength());
}

double MediaSource::getPeakGrainSizeInMs() const noexcept
{
    return peak != nullptr ? peak->getGrainInMs() : getDefaultPeakGrainSizeInMs();
}

void MediaSource::startPeak (bool loadPeakFile, bool resetPeak)
{
    if (trackLength <= 0)
        return;

    if (loadPeakFile && (! peakLoaded.load() || resetPeak))
        peakLoaded = peak->loadPeaks (getPeakFile());

    // Reached when no peaks were loaded, and on a reset even when they were: the envelope then
    // starts from nothing and the job computes it again.
    if (! peakLoaded.load() || resetPeak)
    {
        peak->clear();
        peakLoaded = false;
    }

    if (peakLoaded.load())
    {
        const double bpm = (double) peak->getBpm();
        // A tempo outside the limits, or not a number, is kept as 0, which sends the track through
        // the tempo analysis below.
        storedBpm = std::isnan (bpm) || bpm < minBpm || bpm > maxBpm ? 0.0 : bpm;
        firstBeatFinder->setBpm (storedBpm.load());
        firstBeatFinder->setPeaks (peak->getPeakBuffer(), getComputedPeakSize());
        firstBeatFinder->search();
        sendActionMessage (Action::done);
    }

    // Loaded peaks without a usable tempo do not end the work: the file is still read for the
    // tempo detector, while executeNextJob leaves the loaded envelope alone.
    if (peakLoaded.load() && storedBpm.load() != 0.0)
        return;

    Range range;
    {
        const RealTimeCriticalSection::ScopedLockType sl (queueLock);
        nextRangeStart = 0;
        rangeInFlight = false;
        readsFinished = false;
        if (! claimNextRange (range))
            return;
    }
    askFor (range);
}

bool MediaSource::claimNextRange (Range& range)
{
    // One range is read at a time. Up to piecesPerRange pieces may still wait when the next 8 are
    // asked for, which is where the bound of 16 in maxQueuedPieces comes from.
    if (rangeInFlight || nextRangeStart >= trackLength || (int) pieceQueue.size() > piecesPerRange)
        return false;

    range.start = nextRangeStart;
    // A range is 8 * 32768 = 262144 samples, cut at the end of the track: with 300000 samples the
    // first claim takes 262144 and the second the remaining 37856.
    range.length = (int) juce::jmin ((juce::int64) piecesPerRange * pieceSize, trackLength - nextRangeStart);
    // Moved on under the caller's lock, so that finishRead and the job cannot both claim the same
    // samples.
    nextRangeStart += range.length;
    rangeInFlight = true;
    return true;
}

void MediaSource::askFor (const Range& range) { asyncRead (this, range.start, range.length); }

void MediaSource::rememberQueueSize (int size) noexcept
{
    int known = maxQueued.load();
    // On failure compare_exchange_weak loads the present maximum into known, so the loop ends as
    // soon as the stored value is at least as high as size.
    while (size > known && ! maxQueued.compare_exchange_weak (known, size))
    {
    }
}

void MediaSource::handlePartialRead (juce::AudioSampleBuffer* buffer, int startInBuffer, int, int numSamples,
                                     juce::int64, int)
{
    if (buffer == nullptr || numSamples <= 0)
        return;

    // The samples are copied into a pooled buffer, so the queue does not depend on the reader's
    // buffer after this call returns.
    auto* piece = bufferPool.acquire();
    const int n = juce::jmin (numSamples, piece->getNumSamples());
    const int last = buffer->getNumChannels() - 1;

    // A mono file has last = 0, so both analysed channels get channel 0; of a file with more than
    // two channels the first two are used.
    for (int c = 0; c < numAnalysedChannels; ++c)
        piece->copyFrom (c, 0, *buffer, juce::jmin (c, last), startInBuffer, n);

    {
        const RealTimeCriticalSection::ScopedLockType sl (queueLock);
        pieceQueue.emplace_back (piece, 0, n);
        readsFinished = false;
        rememberQueueSize ((int) pieceQueue.size());
    }

    // After the piece is queued: a job that just found the queue empty and answered false
    // is put back on the worker, so the piece is not left waiting.
    Task::start();
}

void MediaSource::finishRead (juce::int64, int)
{
    Range range;
    bool more = false;

    {
        const RealTimeCriticalSection::ScopedLockType sl (queueLock);
        rangeInFlight = false;
        // Worked out before the claim, which moves nextRangeStart on. Set after it, the flag would
        // already be true while the last range was still being read.
        readsFinished = nextRangeStart >= trackLength;
        more = claimNextRange (range);
    }

    if (more)
        askFor (range);

    // Needed even without a new piece: a worker that went idle on an empty queue has to run once
    // more to see readsFinished and complete the analysis.
    Task::start();
}

void MediaSource::releasePiece (juce::AudioSampleBuffer* buffer) { bufferPool.release (buffer); }

bool MediaSource::executeNextJob()
{
    juce::AudioSourceChannelInfo piece;
    bool havePiece = false;
    bool finished = false;

    {
        const RealTimeCriticalSection::ScopedLockType sl (queueLock);
        if (! pieceQueue.empty())
        {
            piece = pieceQueue.front();
            pieceQueue.pop_front();
            havePiece = true;
        }
        // Taken under the same lock as the queue, so that "empty" and "finished" describe the same
        // moment.
        finished = readsFinished;
    }

    if (havePiece)
    {
        // The tempo first: the envelope filters the piece in place.
        tempoDetector->processBlock (piece);
        sendActionMessage (Action::bpmUpdate);

        if (! peakLoaded.load())
            peak->processBlock (piece);

        sendActionMessage (Action::peakUpdate);
        releasePiece (piece.buffer);

        Range range;
        bool more = false;
        {
            const RealTimeCriticalSection::ScopedLockType sl (queueLock);
            // Taking a piece may have made the room that finishRead lacked; without this second
            // claim the reading would stop there.
            more = claimNextRange (range);
        }
        if (more)
            askFor (range);

        // True keeps the task going, so the last piece is followed by a job that finds the queue
        // empty and completes the analysis.
        return true;
    }

    // Nothing to do until the next piece arrives; its delivery starts the task again.
    if (! finished)
        return false;

    completeAnalysis();
    return false;
}

void MediaSource::completeAnalysis()
{
    {
        const juce::ScopedLock sl (peakRewriteLock);
        peak->normalize (1);
    }

    // A user or stored tempo comes before the detected one here, so the beat search and the peak
    // file work with the same tempo that getBpm reports.
    const double bpm = getBpm();
    firstBeatFinder->setBpm (bpm);
    firstBeatFinder->setPeaks (peak->getPeakBuffer(), peak->getPeaksLength());
    firstBeatFinder->search();
    peak->setBpm ((float) bpm);

    // Only now may other threads read or save the peaks: this thread writes them no more.
    peakLoaded = true;
    sendActionMessage (Action::done);

    // Pending from now on (a deletion before the timer starts still writes the file);
    // the timer itself is started on the message thread.
    savePending = true;
    saveRequest.triggerAsyncUpdate();
}

//==============================================================================
bool MediaSource::savePeak (bool now)
{
    if (now)
    {
        stopTimer();
        return writePeakFile();
    }

    savePending = true;
    // A running timer is not started again, so a burst of requests ends in one write and cannot
    // push it further back. False means that nothing has been written yet.
    if (! isTimerRunning())
        startTimer (saveRetryMs);
    return false;
}

void MediaSource::timerCallback()
{
    // A failed write leaves savePending set, and the timer, which is then not stopped, tries again
    // after the same interval.
    if (savePending.load())
        savePending = ! writePeakFile();

    if (! savePending.load())
        stopTimer();
}

bool MediaSource::writePeakFile()
{
    // Until the analysis has finished with them (normalised, tempo stored) the peaks are
    // still being written on its thread, even once every block is computed.
    if (! peakLoaded.load())
        return false;

    const auto file = getPeakFile();

    // The default peak folder is made by nothing else; one that cannot be made fails the
    // save, which is then retried.
    if (! file.getParentDirectory().createDirectory())
        return false;

    return peak->savePeaks (file);
}

juce::File MediaSource::getPeakFile() const
{
    return PeakFileLocation::fileFor (location, PeakFileLocation::currentPeakFolder());
}

//==============================================================================
void MediaSource::asyncRead (AsynchronousReadCallback* callback, juce::int64 start, int length)
{
    if (reader != nullptr)
        reader->getAsynchronousReader()->asyncRead (callback, start, length);
}

void MediaSource::cancelReads (AsynchronousReadCallback* callback)
{
    if (reader != nullptr)
        reader->getAsynchronousReader()->cancelReads (callback);
}
} // namespace orva
