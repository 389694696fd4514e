/*
 * Passes each operation on to a wrapped stream; without one, writing and seeking report false, the
 * position reads as 0 and flushing does nothing.
 */
#include "recording/rec_OutputStreamDecorator.h"

namespace rec
{
OutputStreamDecorator::OutputStreamDecorator (juce::OutputStream* wrapped, bool ownsWrapped)
    : wrappedStream (wrapped), ownsWrappedStream (ownsWrapped)
{
}

OutputStreamDecorator::~OutputStreamDecorator()
{
    if (wrappedStream != nullptr)
    {
        // Flushed even when not owned, because such a stream lives on and its owner may expect the
        // bytes to have arrived.
        wrappedStream->flush();

        if (ownsWrappedStream)
            delete wrappedStream;
    }
}

void OutputStreamDecorator::flush()
{
    if (wrappedStream != nullptr)
        wrappedStream->flush();
}

bool OutputStreamDecorator::setPosition (juce::int64 newPosition)
{
    return wrappedStream != nullptr && wrappedStream->setPosition (newPosition);
}

juce::int64 OutputStreamDecorator::getPosition()
{
    return wrappedStream != nullptr ? wrappedStream->getPosition() : 0;
}

bool OutputStreamDecorator::write (const void* data, size_t numBytes)
{
    return wrappedStream != nullptr && wrappedStream->write (data, numBytes);
}
} // namespace rec
