#pragma once

#include <juce_events/juce_events.h>

#include <list>
#include <set>
#include <vector>

namespace rec
{
class AsynchronousOutputStream;

/** The one thread ("SharedAsynchronousOutputStreamThread") that carries out the queued
    writes and seeks of every asynchronous stream: one request per stream per pass, and
    a 500 ms sleep when no stream had any.

    Created by the first stream, it lives until the framework's shutdown deletes it
    (after which getInstance gives null and no other is made).

    Servicing a stream and removing it exclude each other through the removal lock:
    the thread holds it while it checks a stream and carries out one of its requests,
    so once removeStream has returned the thread no longer touches that stream.
*/
class SharedAsynchronousOutputStreamThread : public juce::Thread, private juce::DeletedAtShutdown
{
public:
    static SharedAsynchronousOutputStreamThread* getInstance();

    /** Stops the thread, waiting as long as a request takes. */
    ~SharedAsynchronousOutputStreamThread() override;

    void addStream (AsynchronousOutputStream* stream);
    void removeStream (AsynchronousOutputStream* stream);
    bool isDeletedStream (AsynchronousOutputStream* stream) const;

    void run() override;

    /** Leaves a stream that is being deleted, unless the thread is gone already. */
    static void removeFromInstance (AsynchronousOutputStream* stream);

private:
    SharedAsynchronousOutputStreamThread();

    juce::CriticalSection listLock;
    std::list<AsynchronousOutputStream*> streams;
    juce::CriticalSection removalLock;
    std::set<AsynchronousOutputStream*> removedStreams;
    std::vector<AsynchronousOutputStream*> pass; // the streams of one pass (this thread only)

    static SharedAsynchronousOutputStreamThread* _singletonInstance;
    static juce::CriticalSection _singletonLock;
    static bool created;

    JUCE_DECLARE_NON_COPYABLE (SharedAsynchronousOutputStreamThread)
};
} // namespace rec
