/*
 * Reads numbers and text from raw bytes, cuts text into pieces and pads numbers with zeros. The
 * UTF-8 readers drop a byte-order mark and then meet in decodeUTF8; the array variants pass the
 * decoded text on to splitLines. SplitString stores the positions of its splitters and recomputes
 * them when its text or splitters change, and its Browser turns those positions into pieces on
 * demand. The padding functions hand out tails of one constant run of zeros, so no buffer is built
 * for the zeros themselves.
 */
#include "orva/utility/orva_StringTools.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace orva
{
namespace
{
constexpr unsigned char byteOrderMark[] = { 0xef, 0xbb, 0xbf };

// The length is tested first, so data may be null when the length is below 3.
bool beginsWithByteOrderMark (const void* data, size_t length)
{
    return length >= 3 && std::memcmp (data, byteOrderMark, 3) == 0;
}

/** UTF-8 bytes decoded from a zero-terminated copy: JUCE's decoder reads one byte past a
    truncated sequence, which must not run off the caller's buffer. */
juce::String decodeUTF8 (const char* data, size_t length)
{
    if (data == nullptr || length == 0)
        return {};

    juce::HeapBlock<char> copy (length + 1);
    std::memcpy (copy.get(), data, length);
    copy[length] = 0;
    return juce::String (juce::CharPointer_UTF8 (copy.get()), juce::CharPointer_UTF8 (copy.get() + length));
}

constexpr const wchar_t* zeroSupply = L"0000000000000000";
constexpr unsigned zeroSupplyLength = 16;

// Starts at 1 because zero is still written with one digit.
unsigned numDecimalDigits (unsigned n)
{
    unsigned digits = 1;
    while (n >= 10)
    {
        n /= 10;
        ++digits;
    }
    return digits;
}
} // namespace

int getLeadingIntValue (const juce::String& text)
{
    // JUCE 7 parses with atoi, which also takes a plus sign; the settings file's texts
    // are read as before.
    auto position = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *position == '-';
    if (negative)
        ++position;

    // Unsigned arithmetic wraps modulo 2^32, where int overflow would be undefined: "4294967297"
    // gives 1.
    unsigned value = 0;
    for (auto c = *position; c >= '0' && c <= '9'; c = *++position)
        value = value * 10u + static_cast<unsigned> (c - '0');

    // Negating while still unsigned lets "-2147483648" come out right, although its positive value
    // does not fit in an int.
    return static_cast<int> (negative ? 0u - value : value);
}

bool skipUTF8BOM (juce::MemoryBlock& block)
{
    if (block.getSize() > 2 && beginsWithByteOrderMark (block.getData(), block.getSize()))
    {
        block.removeSection (0, 3);
        return true;
    }
    return false;
}

bool skipUTF8BOM (const char*& data, int& length)
{
    // The signed length test comes before the cast, since a negative length would turn into a huge
    // size_t.
    if (data != nullptr && length >= 3 && beginsWithByteOrderMark (data, static_cast<size_t> (length)))
    {
        data += 3;
        length -= 3;
        return true;
    }
    return false;
}

juce::String readUTF8String (const char* data, int length)
{
    // Data and length are this function's own copies, so the caller's pointer does not move.
    if (length > 2)
        skipUTF8BOM (data, length);
    return decodeUTF8 (data, static_cast<size_t> (juce::jmax (0, length)));
}

juce::String decodeUTF8OrLatin1 (const char* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    // The validity check takes an int length, so the size is compared with the int limit before
    // the cast.
    if (size <= (size_t) std::numeric_limits<int>::max() && juce::CharPointer_UTF8::isValidString (data, (int) size))
        return decodeUTF8 (data, size);

    juce::String text;
    // A Latin-1 character needs at most two bytes in UTF-8, so this much room avoids regrowth
    // while appending.
    text.preallocateBytes (size * 2);

    // Going through uint8 keeps bytes from 0x80 up positive: 0xe9 becomes U+00E9 even where char
    // is signed.
    for (size_t i = 0; i < size; ++i)
        text += (juce::juce_wchar) (juce::uint8) data[i];

    return text;
}

juce::String readEntireStreamAsUTF8String (juce::InputStream& stream)
{
    juce::MemoryBlock block;
    stream.readIntoMemoryBlock (block);
    skipUTF8BOM (block);
    return decodeUTF8 (static_cast<const char*> (block.getData()), block.getSize());
}

void readUTF8StringArray (const char* data, int length, juce::StringArray& lines)
{
    splitLines (readUTF8String (data, length), lines, true, false);
}

void readEntireStreamAsUTF8StringArray (juce::InputStream& stream, juce::StringArray& lines)
{
    splitLines (readEntireStreamAsUTF8String (stream), lines, true, false);
}

void splitLines (const juce::String& text, juce::StringArray& lines, bool trimLines, bool keepEmptyLines)
{
    auto start = text.getCharPointer();
    auto position = start;

    for (;;)
    {
        const auto c = *position;
        // The end of the text closes a piece just as a line break does, so the last line is added
        // without a trailing break, and an empty text yields one empty string.
        if (c == 0 || c == '\n' || c == '\r')
        {
            lines.add (juce::String (start, position));
            if (c == 0)
                break;
            ++position;
            start = position;
        }
        else
        {
            ++position;
        }
    }

    if (trimLines)
        lines.trim();
    // The argument true also removes strings of white space only, even when trimming was not asked
    // for.
    if (! keepEmptyLines)
        lines.removeEmptyStrings (true);
}

SplitString::SplitString (const juce::String& newText, const wchar_t* newSplitters)
    : splitters (newSplitters), text (newText)
{
    computeSplitPoints();
}

SplitString& SplitString::operator= (const juce::String& newText)
{
    if (newText != text)
    {
        text = newText;
        computeSplitPoints();
    }
    return *this;
}

void SplitString::setSplitters (const wchar_t* newSplitters)
{
    const juce::String candidate (newSplitters);
    if (candidate != splitters)
    {
        splitters = candidate;
        computeSplitPoints();
    }
}

void SplitString::computeSplitPoints()
{
    splitPoints.clear();
    const int length = text.length();

    // Points are found in ascending order, which the Browser relies on. "a,b;c" with splitters
    // ",;" gives 1 and 3; adjacent splitters give neighbouring points with an empty piece between
    // them.
    for (int start = 0; start < length;)
    {
        const int found = text.indexOfAnyOf (splitters, start);
        if (found < 0)
            break;
        splitPoints.insert (found);
        start = found + 1;
    }
}

juce::String SplitString::Browser::nextSubString()
{
    jassert (! isDone());
    const auto& points = splitString->splitPoints;
    // A piece starts one past the previous splitter. For "a,b" the only point is 1, so the first
    // call returns characters 0 up to 1 and the second starts at 2.
    const int start = index == 0 ? 0 : points[index - 1] + 1;

    if (index < points.size())
        return splitString->text.substring (start, points[index++]);

    // No point is left, so this is the last piece, and -1 is what isDone looks for. A trailing
    // splitter makes this piece empty.
    index = -1;
    return splitString->text.substring (start);
}

const wchar_t* zeroPadding (unsigned n, unsigned width)
{
    const unsigned digits = numDecimalDigits (n);
    // The comparison guards the unsigned subtraction from wrapping when n is wider than the width.
    const unsigned count = width > digits ? juce::jmin (width - digits, zeroSupplyLength) : 0u;
    // Points into the constant so that exactly count zeros remain before its terminator: n = 7 and
    // width 3 give offset 14, "00". The caller must not free the result.
    return zeroSupply + (zeroSupplyLength - count);
}

juce::String zeroPaddedString (unsigned n, unsigned width)
{
    return juce::String (zeroPadding (n, width)) + juce::String (n);
}

juce::String zeroPaddedString (int n, unsigned width)
{
    // The cast wraps modulo 2^32, so -1 is written as 4294967295.
    return zeroPaddedString (static_cast<unsigned> (n), width);
}

juce::String zeroPaddedString (double x, unsigned width)
{
    // NaN compares false both ways and ends at 0.
    const double limited = x > 0.0 ? juce::jmin (x, 4294967295.0) : 0.0;
    // Converting a double outside the unsigned range is undefined, hence the limiting first. With
    // x = 7.9 and width 3 the result is "007".
    return zeroPaddedString (static_cast<unsigned> (limited), width);
}
} // namespace orva
