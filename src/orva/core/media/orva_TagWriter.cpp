/*
 * Queues tag changes from any thread and carries them out one by one on a low-priority thread.
 * countPlay and writeTempo put jobs in the queue, run takes them from the front, and write edits
 * the file outside the lock, so that callers don't wait for the disk. The lock guards the queue
 * and the writing flag; one event wakes the worker, the other wakes those waiting for it to
 * finish. Deletion drains the queue for a limited time before it stops the thread.
 */
#include "orva/core/media/orva_TagWriter.h"

#include "orva/core/media/orva_CreatedOnceInstance.h"
#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaLibrary.h"
#include "trace/trace_Trace.h"

namespace orva
{
namespace
{
    CreatedOnceInstance<TagWriter>& access()
    {
        static CreatedOnceInstance<TagWriter> instance;
        return instance;
    }

    // Only MP3 files keep a play counter, and MP3 and M4A files a tempo; the other
    // formats' writers answer false unread. Those are not opened at all: reading WAV and
    // AIFF needs the decoding-format registry, which shutdown deletes while this runs.
    bool keepsField (const juce::String& path, bool tempo)
    {
        const auto type = MediaLibrary::getFileType (path);
        return type == MediaLibrary::mp3File || (tempo && type == MediaLibrary::aacFile);
    }
} // namespace

TagWriter* TagWriter::getInstance()
{
    return access().get ([] { return new TagWriter(); });
}

void TagWriter::deleteInstance() { delete access().peek(); }

TagWriter::TagWriter() : juce::Thread ("TagWriter")
{
    startThread (juce::Thread::Priority::low);
}

TagWriter::~TagWriter()
{
    // Done first, so that getInstance no longer hands out this object while the queue drains.
    access().forget (this);

    const bool drained = waitUntilIdle (drainTimeoutMs);
    std::deque<Job> left;

    {
        const juce::ScopedLock sl (lock);
        // Emptying the queue here leaves the worker at most the job it has already taken, which is
        // not among those traced below.
        left.swap (queue);
    }

    if (! drained)
        trace::traceWarning ("The tags were not all written before shutdown", TRACE_LOCATION);

    for (auto& job : left)
        trace::traceWarning (describe (job) + " not written (shutdown): " + job.path, TRACE_LOCATION);

    // A file being written is finished: its copy is renamed over it, or left unused.
    signalThreadShouldExit();
    // Must follow the exit request: woken before it, the worker could find the queue empty and
    // sleep again, and the unlimited stopThread would never return.
    workArrived.signal();
    stopThread (-1);
}

void TagWriter::countPlay (const juce::String& path) { add ({ path, {} }); }

void TagWriter::writeTempo (const juce::String& path, const juce::String& bpm)
{
    // An empty text marks a play in a Job, so queuing it would count a play.
    if (bpm.isNotEmpty())
        add ({ path, bpm });
}

void TagWriter::add (Job job)
{
    {
        const juce::ScopedLock sl (lock);
        queue.push_back (std::move (job));
        // Reset under the same lock as the push, so that it can't cancel the worker's signal for a
        // queue found empty later.
        idle.reset();
    }

    workArrived.signal();
}

bool TagWriter::waitUntilIdle (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);

            if (queue.empty() && ! writing)
                return true;
        }

        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();

        if (left <= 0.0)
            return false;

        // Waking proves nothing by itself: the loop checks the queue and the flag again, and waits
        // only for what is left of the timeout.
        idle.wait (left);
    }
}

void TagWriter::run()
{
    while (! threadShouldExit())
    {
        Job job;
        bool found = false;

        {
            const juce::ScopedLock sl (lock);
            // Set under the lock that covers the pop, so a waiter never sees an empty queue while
            // the last job is still unwritten. The flag stays true until a later pass finds the
            // queue empty.
            found = writing = ! queue.empty();

            if (found)
            {
                job = std::move (queue.front());
                queue.pop_front();
            }
            else
            {
                idle.signal();
            }
        }

        if (found)
            write (job);
        else
            workArrived.wait (-1);
    }

    const juce::ScopedLock sl (lock);
    writing = false;
    idle.signal();
}

juce::String TagWriter::describe (const Job& job) { return job.bpm.isEmpty() ? "Play counter" : "Tempo"; }

void TagWriter::write (const Job& job)
{
    if (! juce::File (job.path).existsAsFile())
    {
        trace::traceWarning (describe (job) + " not written, the file is missing: " + job.path, TRACE_LOCATION);
        return;
    }

    const bool tempo = job.bpm.isNotEmpty();

    if (! keepsField (job.path, tempo))
        return;

    // Read first: the rating frame is rewritten whole, from what was read.
    MediaInfo info (job.path, true);
    const bool written = tempo ? info.setBPM (job.bpm) : info.incrementKsCounter (false);

    if (! written)
        trace::traceWarning (describe (job) + " not written, the file cannot be written: " + job.path, TRACE_LOCATION);
}
} // namespace orva
