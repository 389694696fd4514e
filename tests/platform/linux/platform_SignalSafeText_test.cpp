/*
 * Checks the text and file helpers that work in buffers supplied by the caller. Numbers are
 * formatted into a fixed buffer and compared as C strings, including the extreme values and text
 * that is cut for lack of room. A status text is searched for hex fields, and a temporary file is
 * written, read back in part and copied through a pipe.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/linux/platform_SignalSafeText.h"

namespace
{
TEST (SignalSafeText, FormatsNumbersByHand)
{
    // LLONG_MIN is the hard row: its magnitude, 9223372036854775808, is one more than a long long
    // can hold, so negating the value first would overflow.
    const struct
    {
        long long decimal;
        const char* expected;
    } decimals[] = { { 0, "0" }, { 7, "7" }, { -1, "-1" }, { 1766044542, "1766044542" },
                     { LLONG_MAX, "9223372036854775807" }, { LLONG_MIN, "-9223372036854775808" } };
    for (const auto& c : decimals)
    {
        // A new buffer for each row, because adding appends. The longest result has 20 characters
        // and fits with its terminator.
        char buffer[32];
        platform::FixedText text (buffer, sizeof (buffer));
        EXPECT_STREQ (text.addDecimal (c.decimal).text(), c.expected);
    }

    const struct
    {
        unsigned long long value;
        const char* expected;
    } hexes[] = { { 0, "0x0" }, { 16, "0x10" }, { 0xdeadbeef, "0xdeadbeef" }, { ~0ull, "0xffffffffffffffff" } };
    for (const auto& c : hexes)
    {
        char buffer[32];
        platform::FixedText text (buffer, sizeof (buffer));
        EXPECT_STREQ (text.addHex (c.value).text(), c.expected);
    }
}

TEST (SignalSafeText, CutsWhatDoesNotFitAndSaysSo)
{
    // Eight bytes hold seven characters and the terminator. "abc" and "1234" fill them exactly,
    // which is not yet an overflow; the next character is.
    char buffer[8];
    platform::FixedText text (buffer, sizeof (buffer));
    text.add ("abc").addDecimal (1234);
    EXPECT_FALSE (text.overflowed());
    EXPECT_STREQ (text.text(), "abc1234");
    text.add ('x');
    EXPECT_TRUE (text.overflowed());
    EXPECT_STREQ (text.text(), "abc1234");
    EXPECT_EQ (text.length(), 7u);

    text.clear();
    EXPECT_FALSE (text.overflowed());
    // Clearing also resets the overflow flag. Of ten characters the first seven are kept, and the
    // text stays terminated.
    EXPECT_STREQ (text.add ("0123456789").text(), "0123456");
    EXPECT_TRUE (text.overflowed());
}

TEST (SignalSafeText, FindsHexFieldsOfAStatusFile)
{
    // A field matches by its whole name up to the colon, so "SigB" does not find "SigBlk". "Name"
    // exists, but its value does not start with a hex digit, so it counts as not found.
    const char* status = "Name:\tRecorder\nSigQ:\t0/63\nSigPnd:\t0000000000000000\nSigBlk:\t0000000200000004\nSigIgn:\t0\n";
    const struct
    {
        const char* field;
        bool found;
        uint64_t value;
    } cases[] = { { "SigBlk", true, 0x200000004ull }, { "SigPnd", true, 0 }, { "SigIgn", true, 0 },
                  { "Name", false, 0 }, { "SigB", false, 0 }, { "Missing", false, 0 } };
    for (const auto& c : cases)
    {
        // Starts at a value no row expects, so a field holding 0 is told apart from an output left
        // unwritten.
        uint64_t value = 99;
        EXPECT_EQ (platform::findHexField (status, c.field, value), c.found) << c.field;
        if (c.found)
            EXPECT_EQ (value, c.value) << c.field;
    }
}

TEST (SignalSafeText, CopiesAndReadsFiles)
{
    char pattern[] = "/tmp/signal_safe_text.XXXXXX";
    const int fd = ::mkstemp (pattern);
    ASSERT_GE (fd, 0);
    std::string big;
    for (int i = 0; i < 1000; ++i)
        big += "line " + std::to_string (i) + "\n";

    ASSERT_TRUE (platform::writeAll (fd, big.c_str()));
    ::close (fd);

    char small[16];
    // One byte is reserved for the terminator: a 16-byte buffer receives 15 characters, and the
    // rest of the file is left out without an error.
    EXPECT_EQ (platform::readSmallFile (pattern, small, sizeof (small)), 15);
    EXPECT_STREQ (small, "line 0\nline 1\nl");
    EXPECT_EQ (platform::readSmallFile ("/nonexistent/file", small, sizeof (small)), -1);

    int pipeEnds[2];
    ASSERT_EQ (::pipe (pipeEnds), 0);
    ::fcntl (pipeEnds[1], F_SETPIPE_SZ, 1 << 20);
    // Nothing reads the pipe until the copy returns, so the pipe must hold the whole file, 8890
    // bytes, or the write would block for good. The write end is then closed so that the loop
    // below sees the end.
    ASSERT_TRUE (platform::copyFile (pattern, pipeEnds[1]));
    ::close (pipeEnds[1]);
    std::string copied;
    char block[4096];
    for (ssize_t got; (got = ::read (pipeEnds[0], block, sizeof (block))) > 0;)
        copied.append (block, static_cast<size_t> (got));
    ::close (pipeEnds[0]);
    EXPECT_EQ (copied, big);
    EXPECT_FALSE (platform::copyFile ("/nonexistent/file", 1));
    ::unlink (pattern);
}
} // namespace
