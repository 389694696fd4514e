#pragma once

#include <cstddef>
#include <cstdint>

namespace platform
{
/** Text built in a buffer the caller owns, for code that runs in a signal handler: it
    never allocates, locks or calls the C library's formatting, and formats numbers by
    hand. Text that does not fit is cut, the buffer stays terminated and overflowed()
    says so.
*/
class FixedText
{
public:
    FixedText (char* buffer, size_t capacity);

    FixedText& add (const char* text);
    FixedText& add (const char* text, size_t length);
    FixedText& add (char character);
    FixedText& addDecimal (long long value);
    FixedText& addUnsigned (unsigned long long value);
    /** "0x" and lower-case digits, no leading zeros. */
    FixedText& addHex (unsigned long long value);

    void clear();
    const char* text() const { return buffer; }
    size_t length() const { return used; }
    bool overflowed() const { return cut; }

private:
    char* buffer;
    size_t capacity;
    size_t used = 0;
    bool cut = false;
};

/** Writes every byte unless the descriptor fails; retries interrupted and short writes. */
bool writeAll (int fd, const char* data, size_t size);
bool writeAll (int fd, const FixedText& text);
bool writeAll (int fd, const char* text);

/** Copies a file (a /proc one, say, whose size is unknown until read) to a descriptor. */
bool copyFile (const char* path, int fd);

/** Reads at most capacity - 1 bytes of a file and terminates them; -1 when it can't be read. */
long readSmallFile (const char* path, char* buffer, size_t capacity);

/** The hexadecimal value of the line "<field>:<blanks><hex>" in text such as
    /proc/<pid>/status; false when there is no such line or no digit. */
bool findHexField (const char* text, const char* field, uint64_t& value);
} // namespace platform
