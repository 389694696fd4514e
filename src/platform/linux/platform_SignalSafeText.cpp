/*
 * Formats text into fixed buffers and moves bytes through open, read, write and close alone. The
 * text and number functions all end in the add that takes a length, the one place that checks for
 * room and keeps the terminator. Reads and writes that a signal interrupts are tried again.
 * readSmallFile leaves terminated text, which is what findHexField needs to scan it.
 */
#include "platform/linux/platform_SignalSafeText.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform
{
FixedText::FixedText (char* bufferToUse, size_t bufferCapacity) : buffer (bufferToUse), capacity (bufferCapacity)
{
    clear();
}

void FixedText::clear()
{
    used = 0;
    cut = false;
    // With a capacity of 0 the buffer is never touched, here or in add.
    if (capacity > 0)
        buffer[0] = 0;
}

FixedText& FixedText::add (const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        // One byte is kept for the terminator: with a capacity of 4, "abcd" is stored as "abc".
        // Adding to used, rather than subtracting from capacity, avoids wrapping round when
        // capacity is 0.
        if (used + 1 >= capacity)
        {
            // Stays set until clear(), so one check after a chain of adds covers them all.
            cut = true;
            break;
        }
        buffer[used++] = text[i];
    }
    if (capacity > 0)
        buffer[used] = 0;
    return *this;
}

FixedText& FixedText::add (const char* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return add (text, length);
}

FixedText& FixedText::add (char character) { return add (&character, 1); }

FixedText& FixedText::addUnsigned (unsigned long long value)
{
    // Filled from the end, since the lowest digit comes first: 305 puts 5, 0 and 3 at indexes 23,
    // 22 and 21. The largest 64-bit value has 20 digits.
    char digits[24];
    size_t count = 0;
    // The test comes last so that 0 still gives one digit.
    do
    {
        digits[sizeof (digits) - 1 - count++] = static_cast<char> ('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return add (digits + sizeof (digits) - count, count);
}

FixedText& FixedText::addDecimal (long long value)
{
    if (value >= 0)
        return addUnsigned (static_cast<unsigned long long> (value));

    add ('-');
    // Negated in unsigned arithmetic, so the most negative value comes out whole.
    return addUnsigned (0ull - static_cast<unsigned long long> (value));
}

FixedText& FixedText::addHex (unsigned long long value)
{
    // Exactly the 16 digits of a 64-bit value, filled from the end as in addUnsigned.
    char digits[16];
    size_t count = 0;
    do
    {
        const auto digit = static_cast<int> (value & 0xf);
        digits[sizeof (digits) - 1 - count++] = static_cast<char> (digit < 10 ? '0' + digit : 'a' + digit - 10);
        value >>= 4;
    } while (value != 0);
    add ("0x");
    return add (digits + sizeof (digits) - count, count);
}

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure; otherwise the loop might never end.
        if (written <= 0)
            return false;
        // After 60 of 100 bytes, the next write starts at the 61st and asks for 40.
        data += written;
        size -= static_cast<size_t> (written);
    }
    return true;
}

bool writeAll (int fd, const FixedText& text) { return writeAll (fd, text.text(), text.length()); }

bool writeAll (int fd, const char* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return writeAll (fd, text, length);
}

// The descriptor stays open and the caller's. On failure, the part already copied remains written.
bool copyFile (const char* path, int fd)
{
    const int source = ::open (path, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;

    char block[1024];
    bool ok = true;
    for (;;)
    {
        const auto got = ::read (source, block, sizeof (block));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        // Leaves the loop rather than the function, so that the source is closed.
        if (! writeAll (fd, block, static_cast<size_t> (got)))
        {
            ok = false;
            break;
        }
    }
    ::close (source);
    return ok;
}

long readSmallFile (const char* path, char* buffer, size_t capacity)
{
    // There is no room for a terminator, and capacity - 1 would wrap round below.
    if (capacity == 0)
        return -1;
    // Leaves an empty string even when the file can't be opened.
    buffer[0] = 0;
    const int source = ::open (path, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return -1;

    size_t used = 0;
    // One read may give only part of a file. A result of capacity - 1 may mean that the file goes
    // on.
    while (used + 1 < capacity)
    {
        const auto got = ::read (source, buffer + used, capacity - 1 - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        used += static_cast<size_t> (got);
    }
    ::close (source);
    buffer[used] = 0;
    return static_cast<long> (used);
}

bool findHexField (const char* text, const char* field, uint64_t& value)
{
    const char* line = text;
    while (*line != 0)
    {
        const char* p = line;
        const char* f = field;
        while (*f != 0 && *p == *f)
            ++p, ++f;

        // The field must start the line and be followed at once by the colon, so a longer name
        // that begins the same does not match.
        if (*f == 0 && *p == ':')
        {
            ++p;
            while (*p == ' ' || *p == '\t')
                ++p;
            uint64_t result = 0;
            bool anyDigit = false;
            for (;; ++p)
            {
                const char c = *p;
                int digit;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                else
                    break;
                // "1f" gives 1, then 1 * 16 + 15 = 31. Beyond 16 digits, only the last 16 count.
                result = (result << 4) | static_cast<uint64_t> (digit);
                anyDigit = true;
            }
            // Without a digit the caller's value is left as it was, and later lines are not
            // searched.
            if (anyDigit)
                value = result;
            return anyDigit;
        }

        while (*line != 0 && *line != '\n')
            ++line;
        // Steps over a line feed only, so a last line without one leaves the pointer on the
        // terminator and ends the search.
        if (*line == '\n')
            ++line;
    }
    return false;
}
} // namespace platform
