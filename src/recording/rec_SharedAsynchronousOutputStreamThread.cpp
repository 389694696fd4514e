#include "recording/rec_SharedAsynchronousOutputStreamThread.h"

#include "recording/rec_AsynchronousOutputStream.h"
#include "recording/rec_ThreadPriority.h"

namespace rec
{
SharedAsynchronousOutputStreamThread* SharedAsynchronousOutputStreamThread::_singletonInstance = nullptr;
juce::CriticalSection SharedAsynchronousOutputStreamThread::_singletonLock;
bool SharedAsynchronousOutputStreamThread::created = false;

SharedAsynchronousOutputStreamThread* SharedAsynchronousOutputStreamThread::getInstance()
{
    const juce::ScopedLock sl (_singletonLock);

    if (_singletonInstance == nullptr && ! created)
    {
        created = true;
        _singletonInstance = new SharedAsynchronousOutputStreamThread();
    }

    return _singletonInstance;
}

void SharedAsynchronousOutputStreamThread::removeFromInstance (AsynchronousOutputStream* stream)
{
    // Under the singleton lock, so that the thread cannot be deleted meanwhile.
    const juce::ScopedLock sl (_singletonLock);

    if (_singletonInstance != nullptr)
        _singletonInstance->removeStream (stream);
}

SharedAsynchronousOutputStreamThread::SharedAsynchronousOutputStreamThread()
    : juce::Thread ("SharedAsynchronousOutputStreamThread")
{
    startThread();
    setPriority (threadPriorityForLevel (2));
}

SharedAsynchronousOutputStreamThread::~SharedAsynchronousOutputStreamThread()
{
    stopThread (-1);

    const juce::ScopedLock sl (_singletonLock);

    if (_singletonInstance == this)
        _singletonInstance = nullptr;
}

void SharedAsynchronousOutputStreamThread::addStream (AsynchronousOutputStream* stream)
{
    // Both at once: a pass must not see the new stream listed while the mark of an
    // earlier stream at the same address is still there, or it would drop it.
    const juce::ScopedLock sl (listLock);
    const juce::ScopedLock removal (removalLock);
    streams.push_front (stream);
    removedStreams.erase (stream);
}

void SharedAsynchronousOutputStreamThread::removeStream (AsynchronousOutputStream* stream)
{
    // Waits for a pass that is carrying out one of this stream's requests.
    const juce::ScopedLock sl (removalLock);
    removedStreams.insert (stream);
}

bool SharedAsynchronousOutputStreamThread::isDeletedStream (AsynchronousOutputStream* stream) const
{
    const juce::ScopedLock sl (removalLock);
    return removedStreams.count (stream) > 0;
}

void SharedAsynchronousOutputStreamThread::run()
{
    while (! threadShouldExit())
    {
        {
            const juce::ScopedLock sl (listLock);
            pass.assign (streams.begin(), streams.end());
        }

        bool anyRequest = false;

        for (auto* stream : pass)
        {
            const juce::ScopedLock servicing (removalLock);

            if (removedStreams.count (stream) == 0 && stream->performNextRequest())
                anyRequest = true;
        }

        {
            const juce::ScopedLock sl (listLock);
            const juce::ScopedLock removal (removalLock);

            streams.remove_if ([this] (AsynchronousOutputStream* s) { return removedStreams.count (s) > 0; });

            // A stream gone from the list needs its mark no more; a later stream at the
            // same address starts unmarked.
            std::set<AsynchronousOutputStream*> stillListed (streams.begin(), streams.end());

            for (auto it = removedStreams.begin(); it != removedStreams.end();)
                it = stillListed.count (*it) == 0 ? removedStreams.erase (it) : std::next (it);
        }

        if (! anyRequest)
            wait (500);
    }
}
} // namespace rec
