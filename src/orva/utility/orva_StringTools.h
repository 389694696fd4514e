#pragma once

#include <juce_core/juce_core.h>

#include "orva/utility/orva_VectorSet.h"

namespace orva
{
/** The integer at the start of the text, as this system reads integers everywhere: white
    space skipped, an optional minus sign, then the decimal digits; 0 when there are none.
    A plus sign is not read ("+5" gives 0), and too many digits wrap around. */
int getLeadingIntValue (const juce::String& text);

/** Removes a leading UTF-8 byte-order mark (EF BB BF) from the block; true when it did. */
bool skipUTF8BOM (juce::MemoryBlock& block);

/** Advances past a leading byte-order mark and shortens the length; true when it did. */
bool skipUTF8BOM (const char*& data, int& length);

/** Decodes UTF-8 text that may begin with a byte-order mark. Decoding stops at a zero byte. */
juce::String readUTF8String (const char* data, int length);

/** Text from bytes that other programs wrote: UTF-8 when they are valid UTF-8, else
    Latin-1 (one character per byte). */
juce::String decodeUTF8OrLatin1 (const char* data, size_t size);

/** Reads the whole stream as UTF-8 text, without a leading byte-order mark. */
juce::String readEntireStreamAsUTF8String (juce::InputStream& stream);

/** readUTF8String, then the trimmed, non-empty lines appended to the array. */
void readUTF8StringArray (const char* data, int length, juce::StringArray& lines);

/** readEntireStreamAsUTF8String, then the trimmed, non-empty lines appended to the array. */
void readEntireStreamAsUTF8StringArray (juce::InputStream& stream, juce::StringArray& lines);

/** Appends the pieces between line feeds and carriage returns to the array (a CR LF pair
    gives an empty piece between them). The trimming and the removal of empty lines act on
    the whole array, strings it held before included. */
void splitLines (const juce::String& text, juce::StringArray& lines, bool trimLines, bool keepEmptyLines);

/** A text cut at every character of a set of splitters, walked piece by piece. */
class SplitString
{
public:
    /** Walks the pieces of a split string, which must outlive it and stay unchanged. */
    class Browser
    {
    public:
        explicit Browser (const SplitString& owner) : index (0), splitString (&owner) {}

        /** The next piece, without its splitter. Not to be called once isDone. */
        juce::String nextSubString();
        bool isDone() const noexcept { return index == -1; }

    private:
        int index;
        const SplitString* splitString;
    };

    SplitString (const juce::String& text, const wchar_t* splitters);

    SplitString& operator= (const juce::String& newText);
    void setSplitters (const wchar_t* newSplitters);

    bool operator!= (const juce::String& other) const { return text != other; }

    /** The number of split points plus one; an empty text has one, empty, piece. */
    int numSubStrings() const noexcept { return splitPoints.size() + 1; }

    Browser getBrowser() const { return Browser (*this); }

    const juce::String& getText() const noexcept { return text; }

private:
    void computeSplitPoints();

    juce::String splitters;
    juce::String text;
    VectorSet<int> splitPoints;
};

/** The zeros that pad n to the width: width minus n's decimal digits, none when n is as
    wide already. At most sixteen zeros are available. */
const wchar_t* zeroPadding (unsigned n, unsigned width);

juce::String zeroPaddedString (unsigned n, unsigned width);
/** A negative n shows as its two's-complement value. */
juce::String zeroPaddedString (int n, unsigned width);
/** x limited to 0 .. 4294967295 and cut toward zero. */
juce::String zeroPaddedString (double x, unsigned width);
} // namespace orva
