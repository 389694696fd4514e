#pragma once

#include "recording/rec_OutputStreamDecorator.h"

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

namespace rec
{
/** An output stream whose writes and seeks return at once: each is queued as a request
    and carried out later on the wrapped stream, in order, by the shared writer thread
    (SharedAsynchronousOutputStreamThread), by flush, or by the destructor.

    The position is the one the caller expects: moved by every write and set by every
    seek when they are queued. The first failure of the wrapped stream is kept, and
    write and setPosition answer false from then on.

    The queue holds at most a bounded number of bytes; a write that would pass the bound
    carries out the oldest requests on the writing thread first, which holds a writer
    that outruns the disk back instead of letting the queue grow without end.
*/
class AsynchronousOutputStream : public OutputStreamDecorator
{
public:
    static constexpr size_t defaultMaxQueuedBytes = 8 * 1024 * 1024;

    /** What went wrong on the wrapped stream, shared with whoever wants to know after
        the stream is gone. */
    class ErrorRecord
    {
    public:
        bool hasFailed() const noexcept { return failed.load(); }
        juce::String getFirstError() const;

    private:
        friend class AsynchronousOutputStream;
        void record (const juce::String& error);

        std::atomic<bool> failed { false };
        juce::CriticalSection lock;
        juce::String firstError;
    };

    /** A queued request. */
    class WriteRequest
    {
    public:
        virtual ~WriteRequest() = default;
        virtual bool isData() const = 0;
        virtual bool execute (juce::OutputStream& stream) const = 0;
        virtual size_t getNumBytes() const { return 0; }
    };

    class DataRequest : public WriteRequest
    {
    public:
        DataRequest (const void* data, size_t numBytes);
        bool isData() const override { return true; }
        bool execute (juce::OutputStream& stream) const override;
        size_t getNumBytes() const override { return bytes.size(); }

    private:
        std::vector<char> bytes;
    };

    class PositionRequest : public WriteRequest
    {
    public:
        explicit PositionRequest (juce::int64 newPosition) : position (newPosition) {}
        bool isData() const override { return false; }
        bool execute (juce::OutputStream& stream) const override;

    private:
        juce::int64 position;
    };

    /** Registers with the shared writer thread (creating it on first use). */
    AsynchronousOutputStream (juce::OutputStream* wrapped, bool ownsWrapped, size_t maxQueuedBytes = defaultMaxQueuedBytes);

    /** Leaves the shared thread, then carries out everything still queued, in order,
        before the wrapped stream is flushed and (when owned) deleted. */
    ~AsynchronousOutputStream() override;

    /** Carries out every queued request on the calling thread, then flushes the wrapped stream. */
    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;

    /** Carries out the oldest request, if any; true when there was one. */
    bool performNextRequest();

    bool hasFailed() const noexcept { return errors->hasFailed(); }
    juce::String getFirstError() const { return errors->getFirstError(); }
    std::shared_ptr<const ErrorRecord> getErrorRecord() const { return errors; }

    size_t getQueuedBytes() const;
    size_t getMaxQueuedBytes() const noexcept { return maxQueuedBytes; }

private:
    void checkWrappedStream (bool requestSucceeded, bool wasData);

    juce::CriticalSection queueLock;
    juce::CriticalSection executionLock;
    juce::int64 position = 0;
    std::deque<WriteRequest*> queue;
    size_t queuedBytes = 0;
    const size_t maxQueuedBytes;
    std::shared_ptr<ErrorRecord> errors = std::make_shared<ErrorRecord>();

    JUCE_DECLARE_NON_COPYABLE (AsynchronousOutputStream)
};
} // namespace rec
