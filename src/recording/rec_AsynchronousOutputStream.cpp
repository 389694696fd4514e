/*
 * Queues writes and moves, and carries them out on the wrapped stream later, in the order given.
 * write and setPosition append under queueLock and update the logical position at once;
 * performNextRequest takes the oldest request and runs it under executionLock. Where both locks
 * are needed, executionLock comes first. A failure therefore shows up after the call that caused
 * it, and the error record keeps the first one.
 */
#include "recording/rec_AsynchronousOutputStream.h"

#include "recording/rec_SharedAsynchronousOutputStreamThread.h"

namespace rec
{
juce::String AsynchronousOutputStream::ErrorRecord::getFirstError() const
{
    const juce::ScopedLock sl (lock);
    return firstError;
}

void AsynchronousOutputStream::ErrorRecord::record (const juce::String& error)
{
    const juce::ScopedLock sl (lock);

    if (failed.load())
        return;

    // The text is stored before the flag is raised, so whoever sees the failure can also read its
    // reason.
    firstError = error;
    failed = true;
}

//==============================================================================
AsynchronousOutputStream::DataRequest::DataRequest (const void* data, size_t numBytes)
    : bytes (static_cast<const char*> (data), static_cast<const char*> (data) + numBytes)
{
}

bool AsynchronousOutputStream::DataRequest::execute (juce::OutputStream& stream) const
{
    // An empty write succeeds without reaching the stream, as an empty vector's data pointer may
    // be null.
    return bytes.empty() || stream.write (bytes.data(), bytes.size());
}

bool AsynchronousOutputStream::PositionRequest::execute (juce::OutputStream& stream) const
{
    return stream.setPosition (position);
}

//==============================================================================
AsynchronousOutputStream::AsynchronousOutputStream (juce::OutputStream* wrapped, bool ownsWrapped, size_t maxBytes)
    : OutputStreamDecorator (wrapped, ownsWrapped),
      position (wrapped != nullptr ? wrapped->getPosition() : 0),
      maxQueuedBytes (std::max<size_t> (1, maxBytes))
{
    // Comes after the members are set up, because another thread may use the stream from here on.
    // Without a shared thread, requests run in write, flush and the destructor.
    if (auto* thread = SharedAsynchronousOutputStreamThread::getInstance())
        thread->addStream (this);
}

AsynchronousOutputStream::~AsynchronousOutputStream()
{
    // Comes first, so that the shared thread lets go of the stream before its members are
    // destroyed.
    SharedAsynchronousOutputStreamThread::removeFromInstance (this);

    // Whatever is still queued is carried out on the destroying thread.
    while (performNextRequest())
    {
    }

    const juce::ScopedLock executing (executionLock);
    OutputStreamDecorator::flush();
    checkWrappedStream (true, false);
}

void AsynchronousOutputStream::flush()
{
    // Runs the queue on the caller's thread. performNextRequest waits for executionLock before it
    // looks at the queue, so finding it empty also means that no earlier request is still being
    // carried out.
    while (performNextRequest())
    {
    }

    const juce::ScopedLock executing (executionLock);
    OutputStreamDecorator::flush();
    // Passing success leaves only a file stream's own status to be checked, which is where a
    // failed flush shows.
    checkWrappedStream (true, false);
}

bool AsynchronousOutputStream::setPosition (juce::int64 newPosition)
{
    {
        const juce::ScopedLock sl (queueLock);
        queue.push_back (new PositionRequest (newPosition));
        // Set under the same lock as the queue: after a move to 10 and a write of 5 bytes,
        // getPosition gives 15, though the wrapped stream may not have moved yet.
        position = newPosition;
    }

    return ! hasFailed();
}

juce::int64 AsynchronousOutputStream::getPosition()
{
    const juce::ScopedLock sl (queueLock);
    return position;
}

bool AsynchronousOutputStream::write (const void* data, size_t numBytes)
{
    {
        const juce::ScopedLock sl (queueLock);
        // The request copies the bytes, so the caller may reuse its buffer at once.
        queue.push_back (new DataRequest (data, numBytes));
        queuedBytes += numBytes;
        position += (juce::int64) numBytes;
    }

    // Slows down a writer that is ahead of the disk. With a limit of 1000 and 900 bytes queued, a
    // write of 300 makes 1200, and the oldest requests run here until at most 1000 remain.
    // queueLock is released first, since holding it while waiting for executionLock could
    // deadlock.
    while (getQueuedBytes() > maxQueuedBytes && performNextRequest())
    {
    }

    return ! hasFailed();
}

bool AsynchronousOutputStream::performNextRequest()
{
    // Held from taking the request until it has run, so that two threads can't carry out requests
    // in the wrong order.
    const juce::ScopedLock executing (executionLock);
    std::unique_ptr<WriteRequest> request;

    {
        const juce::ScopedLock sl (queueLock);

        if (queue.empty())
            return false;

        request.reset (queue.front());
        queue.pop_front();
        queuedBytes -= request->getNumBytes();
    }

    // Runs outside queueLock, so others can go on queuing during a slow write. Without a wrapped
    // stream the request is dropped, and true still lets the draining loops go on.
    if (auto* wrapped = getWrappedStream())
        checkWrappedStream (request->execute (*wrapped), request->isData());

    return true;
}

size_t AsynchronousOutputStream::getQueuedBytes() const
{
    const juce::ScopedLock sl (queueLock);
    return queuedBytes;
}

void AsynchronousOutputStream::checkWrappedStream (bool requestSucceeded, bool wasData)
{
    if (errors->hasFailed())
        return;

    // A file stream buffers its writes, so a disk error may show only in its status.
    if (auto* file = dynamic_cast<juce::FileOutputStream*> (getWrappedStream()))
    {
        // Checked before the request's own result, because the status carries the system's reason
        // and may show a failure when the request reported success.
        if (file->getStatus().failed())
        {
            errors->record ("Could not write to " + file->getFile().getFullPathName() + ": "
                            + file->getStatus().getErrorMessage());
            return;
        }

        if (! requestSucceeded)
            errors->record ((wasData ? "Could not write to " : "Could not move in ") + file->getFile().getFullPathName());

        return;
    }

    if (! requestSucceeded)
        errors->record (wasData ? "Could not write to the output stream" : "Could not move in the output stream");
}
} // namespace rec
