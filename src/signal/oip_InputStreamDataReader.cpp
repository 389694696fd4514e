/*
 * Feeds the UMC kit with bytes from a juce::InputStream and answers its type queries by class
 * name. Init() takes the stream and the ownership flag out of the parameter object, and the other
 * calls work on that one pointer, so they report statusMissingObject, or 0 for the two getters,
 * until Init() has succeeded and again after Close(). Reads move the stream's own position, which
 * is the sole record of progress; CacheData() restores it afterwards.
 */
#include "signal/oip_InputStreamDataReader.h"

#include <cstring>

namespace oip
{
namespace
{
// Compares the text the name function returns, whereas the strong casts compare the function's
// address. A null function matches nothing.
bool sameName (UMC::ClassNameFunction name, const char* text)
{
    return name != nullptr && std::strcmp (name(), text) == 0;
}
} // namespace

const char* InputStreamReaderParams::GetClassName() { return "InputStreamReaderParams"; }

bool InputStreamReaderParams::TryStrongCasting (UMC::ClassNameFunction name) const
{
    return name == &InputStreamReaderParams::GetClassName || UMC::DataReaderParams::TryStrongCasting (name);
}

bool InputStreamReaderParams::TryWeakCasting (UMC::ClassNameFunction name) const
{
    return sameName (name, GetClassName()) || UMC::DataReaderParams::TryWeakCasting (name);
}

//==============================================================================
const char* InputStreamDataReader::GetClassName() { return "InputStreamDataReader"; }

InputStreamDataReader::~InputStreamDataReader()
{
    Close();
}

bool InputStreamDataReader::TryStrongCasting (UMC::ClassNameFunction name) const
{
    return name == &InputStreamDataReader::GetClassName || UMC::DataReader::TryStrongCasting (name);
}

bool InputStreamDataReader::TryWeakCasting (UMC::ClassNameFunction name) const
{
    return sameName (name, GetClassName()) || UMC::DataReader::TryWeakCasting (name);
}

UMC::Status InputStreamDataReader::Init (UMC::DataReaderParams* params)
{
    // A wrong parameter type is refused before Close(), so a stream from an earlier Init() stays
    // in use.
    auto* streamParams = UMC::DynamicCast<InputStreamReaderParams> (params);

    if (streamParams == nullptr)
        return UMC::statusMissingObject;

    Close();
    stream = streamParams->inputStream;
    ownsStream = streamParams->owned;

    // Close() here also clears the ownership flag just copied, so a failed Init() leaves the
    // closed state.
    if (stream == nullptr)
    {
        Close();
        return UMC::statusMissingObject;
    }

    return UMC::statusOk;
}

UMC::Status InputStreamDataReader::Close()
{
    if (ownsStream)
        delete stream;

    // Clearing both fields makes a second Close(), such as the destructor's, harmless after the
    // stream is deleted.
    stream = nullptr;
    ownsStream = false;
    return UMC::statusOk;
}

UMC::Status InputStreamDataReader::Reset()
{
    if (stream == nullptr)
        return UMC::statusMissingObject;

    stream->setPosition (0);
    return UMC::statusOk;
}

UMC::Status InputStreamDataReader::ReadData (void* data, unsigned* size)
{
    if (stream == nullptr || data == nullptr || size == nullptr)
        return UMC::statusMissingObject;

    // Taken before the read, because the end test below asks where the read began. With 1000
    // bytes, a read of 200 from 900 gives 100 and statusOk; the next starts at 1000, gives 0 and
    // returns statusEndOfStream.
    const auto start = stream->getPosition();
    // The stream's read() takes an int, so larger requests are cut to its maximum; a negative
    // result counts as 0 bytes.
    const auto requested = (int) std::min<unsigned> (*size, (unsigned) std::numeric_limits<int>::max());
    const auto count = std::max (0, stream->read (data, requested));
    *size = (unsigned) count;

    if (count == requested || start < stream->getTotalLength())
        return UMC::statusOk;

    return UMC::statusEndOfStream;
}

UMC::Status InputStreamDataReader::MovePosition (unsigned long long offset)
{
    if (stream == nullptr)
        return UMC::statusMissingObject;

    return stream->setPosition (stream->getPosition() + (juce::int64) offset) ? UMC::statusOk : UMC::statusFailure;
}

UMC::Status InputStreamDataReader::CacheData (void* data, unsigned* size, int offset)
{
    if (stream == nullptr || data == nullptr || size == nullptr)
        return UMC::statusMissingObject;

    // Remembered so that the next ReadData() continues from here, whatever was read ahead.
    const auto start = stream->getPosition();

    if (! stream->setPosition (start + offset))
        return UMC::statusFailure;

    const auto requested = (int) std::min<unsigned> (*size, (unsigned) std::numeric_limits<int>::max());
    *size = (unsigned) std::max (0, stream->read (data, requested));

    return stream->setPosition (start) ? UMC::statusOk : UMC::statusFailure;
}

unsigned long long InputStreamDataReader::GetPosition()
{
    // Clamped at 0 because a negative value would turn into a huge unsigned one.
    return stream != nullptr ? (unsigned long long) std::max<juce::int64> (0, stream->getPosition()) : 0;
}

unsigned long long InputStreamDataReader::GetSize()
{
    // A stream of unknown length reports -1, which becomes 0 here.
    return stream != nullptr ? (unsigned long long) std::max<juce::int64> (0, stream->getTotalLength()) : 0;
}

UMC::Status InputStreamDataReader::SetPosition (double x)
{
    if (stream == nullptr)
        return UMC::statusMissingObject;

    // Fractions are cut off, and negative values and NaN fail the comparison and go to 0.
    const auto target = x > 0.0 ? (juce::int64) x : 0;
    return stream->setPosition (target) ? UMC::statusOk : UMC::statusFailure;
}
} // namespace oip
