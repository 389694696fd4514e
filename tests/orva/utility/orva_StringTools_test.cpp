/*
 * Checks the string helpers against literal inputs and exact results: reading a leading integer,
 * decoding UTF-8 with or without a byte order mark, splitting lines and delimited text, and
 * padding numbers with zeros. Where one operation has several entry points, such as memory, stream
 * and block, the same bytes go through each and the results are compared. The tests share no
 * state, and the splitting tests collect their pieces through one small helper before comparing
 * whole arrays.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_StringTools.h"

namespace
{
using namespace orva;

juce::StringArray piecesOf (const SplitString& split)
{
    juce::StringArray pieces;
    // The browser is a cursor: isDone() is asked before each nextSubString(), so an empty piece is
    // still added and the end is recognised without a special value.
    for (auto browser = split.getBrowser(); ! browser.isDone();)
        pieces.add (browser.nextSubString());
    return pieces;
}

// ---------------------------------------------------------------------------------------
TEST (StringTools, LeadingIntValueReadsAsTheSettingsFileDoes)
{
    // Blanks and tabs before the number are skipped and reading stops at the first non-digit. Only
    // a single minus counts as a sign: "+5" and "--3" both give 0, as does text without digits.
    // The last row is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "12abc", 12 }, { "abc", 0 }, { "+5", 0 }, { " -7", -7 }, { "\t 42", 42 },
        { "", 0 }, { "-", 0 }, { "--3", 0 }, { "007", 7 }, { "-2147483648", -2147483647 - 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getLeadingIntValue (c.text), c.expected) << c.text;
}

// ---------------------------------------------------------------------------------------
TEST (StringTools, ByteOrderMarkIsSkippedOnlyWhenPresent)
{
    // The literal is split because a hex escape takes as many hex digits as follow: joined, \xbfA
    // would be read as one escape.
    const char withMark[] = "\xef\xbb\xbf" "A";
    EXPECT_EQ (readUTF8String (withMark, 4), "A");

    const char plain[] = "A\xc3\xa9";
    // The expected text goes through CharPointer_UTF8, since a juce::String made from a plain char
    // pointer expects ASCII.
    EXPECT_EQ (readUTF8String (plain, 3), juce::String (juce::CharPointer_UTF8 ("A\xc3\xa9")));

    // Two bytes of a mark are not a mark: both are decoded, and nothing past them is read.
    const char halfMark[] = { '\xef', '\xbb' };
    EXPECT_TRUE (readUTF8String (halfMark, 2).isNotEmpty());

    EXPECT_EQ (readUTF8String (nullptr, 0), "");
}

TEST (StringTools, ByteOrderMarkOnPointersAndBlocks)
{
    const char text[] = "\xef\xbb\xbfxy";
    const char* data = text;
    int length = 5;
    EXPECT_TRUE (skipUTF8BOM (data, length));
    EXPECT_EQ (data, text + 3);
    EXPECT_EQ (length, 2);
    // The pointer now stands at "xy", so a second call finds no mark and a mark is not skipped
    // twice.
    EXPECT_FALSE (skipUTF8BOM (data, length));

    const char* shortData = text;
    // The whole mark is in memory, but the stated length covers two of its three bytes. The length
    // decides, and on failure it stays unchanged.
    int shortLength = 2;
    EXPECT_FALSE (skipUTF8BOM (shortData, shortLength));
    EXPECT_EQ (shortLength, 2);

    juce::MemoryBlock block (text, 5);
    EXPECT_TRUE (skipUTF8BOM (block));
    EXPECT_EQ (block.getSize(), 2u);
    EXPECT_EQ (block.toString(), "xy");

    juce::MemoryBlock onlyMark (text, 3);
    EXPECT_TRUE (skipUTF8BOM (onlyMark));
    EXPECT_EQ (onlyMark.getSize(), 0u);
}

TEST (StringTools, StreamsDecodeWithoutTheirMark)
{
    const char text[] = "\xef\xbb\xbf" "one\r\n  two  \n\n\xe6\x97\xa5\r\n";
    // The size leaves out the literal's terminator. With false the stream reads from text itself
    // instead of a copy, so text has to outlive it.
    juce::MemoryInputStream stream (text, sizeof (text) - 1, false);
    EXPECT_EQ (readEntireStreamAsUTF8String (stream),
               juce::String (juce::CharPointer_UTF8 ("one\r\n  two  \n\n\xe6\x97\xa5\r\n")));

    juce::MemoryInputStream again (text, sizeof (text) - 1, false);
    juce::StringArray lines;
    readEntireStreamAsUTF8StringArray (again, lines);
    // The array form trims each line and drops empty ones, unlike the single string above: "  two
    // " becomes "two", and the blank line after it disappears.
    juce::StringArray expected { "one", "two" };
    expected.add (juce::String (juce::CharPointer_UTF8 ("\xe6\x97\xa5")));
    EXPECT_EQ (lines, expected);

    juce::StringArray fromData;
    readUTF8StringArray (text, static_cast<int> (sizeof (text) - 1), fromData);
    EXPECT_EQ (fromData, lines);
}

// ---------------------------------------------------------------------------------------
TEST (StringTools, SplitLinesAtEveryLineEnd)
{
    juce::StringArray pieces;
    // CR and LF each end a line, so "\r\n" leaves an empty piece between them. The last argument
    // keeps such pieces, the one before it asks for trimming.
    splitLines ("a\r\nb", pieces, false, true);
    EXPECT_EQ (pieces, juce::StringArray ({ "a", "", "b" }));

    juce::StringArray cleaned;
    splitLines ("a\r\nb", cleaned, false, false);
    EXPECT_EQ (cleaned, juce::StringArray ({ "a", "b" }));

    juce::StringArray fromEmpty;
    splitLines ("", fromEmpty, false, true);
    EXPECT_EQ (fromEmpty, juce::StringArray ({ "" }));
    fromEmpty.clear();
    splitLines ("", fromEmpty, false, false);
    EXPECT_TRUE (fromEmpty.isEmpty());
}

TEST (StringTools, SplitLinesCleansTheWholeArray)
{
    juce::StringArray lines ({ "  kept  ", "   " });
    // New lines are appended, then trimming and removal apply to the entries already there too: "
    // kept  " loses its blanks and "   " goes away.
    splitLines ("x\ry ", lines, true, false);
    EXPECT_EQ (lines, juce::StringArray ({ "kept", "x", "y" }));
}

// ---------------------------------------------------------------------------------------
TEST (StringTools, SplitStringPieces)
{
    // Each character of splitters separates on its own and case matters. The number of pieces is
    // the number of separators found plus one, so ";" gives two empty pieces and empty text gives
    // one.
    const struct
    {
        const char* text;
        const wchar_t* splitters;
        juce::StringArray expected;
    } cases[] = {
        { "a;b;;c", L";", { "a", "b", "", "c" } },
        { "a;b;", L";", { "a", "b", "" } },
        { "", L";", { "" } },
        { ";", L";", { "", "" } },
        { "no splitter", L";", { "no splitter" } },
        { "a,b;c", L";,", { "a", "b", "c" } },
        { "aXbxc", L"x", { "aXb", "c" } },
    };

    for (const auto& c : cases)
    {
        const SplitString split (c.text, c.splitters);
        EXPECT_EQ (split.numSubStrings(), c.expected.size()) << c.text;
        EXPECT_EQ (piecesOf (split), c.expected) << c.text;
    }
}

TEST (StringTools, SplitStringFollowsNewTextAndSplitters)
{
    SplitString split ("a;b", L";");
    EXPECT_FALSE (split != juce::String ("a;b"));
    split = juce::String ("1,2,3");
    EXPECT_TRUE (split != juce::String ("a;b"));
    // The new text is still split at ';', which it does not contain, so it counts as one piece
    // until the splitters change.
    EXPECT_EQ (split.numSubStrings(), 1);
    split.setSplitters (L",");
    EXPECT_EQ (piecesOf (split), juce::StringArray ({ "1", "2", "3" }));
}

// ---------------------------------------------------------------------------------------
TEST (StringTools, ZeroPadding)
{
    EXPECT_EQ (zeroPaddedString (7, 3), "007");
    EXPECT_EQ (zeroPaddedString (1234, 3), "1234");
    EXPECT_EQ (zeroPaddedString (0, 2), "00");
    EXPECT_EQ (zeroPaddedString (0u, 0), "0");
    // Doubles are truncated, then held within the unsigned 32-bit range: 12.9 becomes 12, -5.0
    // becomes 0 and 1.0e12 becomes 4294967295.
    EXPECT_EQ (zeroPaddedString (12.9, 3), "012");
    EXPECT_EQ (zeroPaddedString (-5.0, 3), "000");
    EXPECT_EQ (zeroPaddedString (1.0e12, 3), "4294967295");
    EXPECT_EQ (zeroPaddedString (-1, 3), "4294967295") << "a negative int shows its two's complement";

    // Only the padding is returned: 5 has one digit, so width 4 needs three zeros, while 99999 is
    // already wider and needs none.
    EXPECT_EQ (juce::String (zeroPadding (5, 4)), "000");
    EXPECT_EQ (juce::String (zeroPadding (99999, 4)), "");
    EXPECT_EQ (juce::String (zeroPadding (1, 40)).length(), 16) << "the zero supply holds sixteen";
}
} // namespace
