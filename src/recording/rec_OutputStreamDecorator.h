#pragma once

#include <juce_core/juce_core.h>

namespace rec
{
/** An output stream that passes everything to another one, which it may own. */
class OutputStreamDecorator : public juce::OutputStream
{
public:
    OutputStreamDecorator (juce::OutputStream* wrapped, bool ownsWrapped);

    /** Flushes the wrapped stream, and deletes it when owned. */
    ~OutputStreamDecorator() override;

    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;

protected:
    juce::OutputStream* getWrappedStream() const noexcept { return wrappedStream; }

private:
    juce::OutputStream* wrappedStream;
    bool ownsWrappedStream;

    JUCE_DECLARE_NON_COPYABLE (OutputStreamDecorator)
};
} // namespace rec
