#pragma once

#include "signal/oip_UMCKit.h"

#include <juce_core/juce_core.h>

namespace oip
{
/** Init parameters of an InputStreamDataReader: the framework stream and whether the
    data reader is to own it. */
class InputStreamReaderParams : public UMC::DataReaderParams
{
public:
    InputStreamReaderParams (juce::InputStream* stream = nullptr, bool ownsStream = false)
        : inputStream (stream), owned (ownsStream)
    {
    }

    bool TryStrongCasting (UMC::ClassNameFunction name) const override;
    bool TryWeakCasting (UMC::ClassNameFunction name) const override;

    static const char* GetClassName();

    juce::InputStream* inputStream = nullptr;
    bool owned = false;
};

/** The kit's byte source over a framework input stream. */
class InputStreamDataReader : public UMC::DataReader
{
public:
    InputStreamDataReader() = default;
    ~InputStreamDataReader() override;

    bool TryStrongCasting (UMC::ClassNameFunction name) const override;
    bool TryWeakCasting (UMC::ClassNameFunction name) const override;

    /** params must be an InputStreamReaderParams with a stream. */
    UMC::Status Init (UMC::DataReaderParams* params) override;
    UMC::Status Close() override;
    UMC::Status Reset() override;

    /** Reads up to *size bytes; *size becomes the count read. End of stream only when
        fewer came and the read started at or past the stream's end. */
    UMC::Status ReadData (void* data, unsigned* size) override;
    UMC::Status MovePosition (unsigned long long offset) override;

    /** Reads ahead from offset bytes past the current position and puts the position back. */
    UMC::Status CacheData (void* data, unsigned* size, int offset) override;
    unsigned long long GetPosition() override;
    unsigned long long GetSize() override;

    /** x is a byte position; 0.0 rewinds to the start. */
    UMC::Status SetPosition (double x) override;
    using UMC::DataReader::SetPosition;

    static const char* GetClassName();

private:
    juce::InputStream* stream = nullptr;
    bool ownsStream = false;

    JUCE_DECLARE_NON_COPYABLE (InputStreamDataReader)
};
} // namespace oip
