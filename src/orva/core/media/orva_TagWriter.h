#pragma once

#include <deque>

#include <juce_events/juce_events.h>

namespace orva
{
/** Writes what a deck load leaves in the files' own tags, on one thread of its own: the
    play counter of each load and the tempo its analysis found.

    Rewriting a file's tags copies the whole file and renames the copy over it: a tenth
    of a second for a song, seconds for an hour-long mix. The collection's side of a load
    is done at once on the message thread; the file's side is queued here and written in
    the order it came, one file at a time, the tags read first so that the other fields
    (the rating beside the counter) are kept. Files of formats that keep no such field are
    not opened. The thread takes no lock of the audio road.

    Deleted at shutdown before the collection: the queue is drained first, bounded, and
    every file left unwritten is named in the trace.
*/
class TagWriter : public juce::DeletedAtShutdown,
                  private juce::Thread
{
public:
    /** Created on first use; null once deleted. Any thread. */
    static TagWriter* getInstance();

    /** Drains and deletes the writer, when there is one (see `drainTimeoutMs`). */
    static void deleteInstance();

    ~TagWriter() override;

    /** Queues one increment of the play counter in the file's tags. Any thread. */
    void countPlay (const juce::String& path);

    /** Queues the tempo text for the file's tags. Any thread. */
    void writeTempo (const juce::String& path, const juce::String& bpm);

    /** Waits until every queued file is written; false when some are still waiting or
        being written after `timeoutMs`. Not on the writer's own thread. */
    bool waitUntilIdle (int timeoutMs);

    /** How long shutdown waits for the queue. */
    static constexpr int drainTimeoutMs = 5000;

private:
    struct Job
    {
        juce::String path;
        juce::String bpm; // empty: a play to count
    };

    TagWriter();

    void add (Job job);
    void run() override;
    static void write (const Job& job);
    static juce::String describe (const Job& job);

    juce::CriticalSection lock;
    std::deque<Job> queue;
    bool writing = false;
    juce::WaitableEvent workArrived;
    juce::WaitableEvent idle { true }; // signalled while nothing is queued or written

    JUCE_DECLARE_NON_COPYABLE (TagWriter)
};
} // namespace orva
