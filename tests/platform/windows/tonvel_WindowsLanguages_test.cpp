/*
 * Checks how Windows language ids map to the program's language numbers, and how an id recorded as
 * text is read. The two steps are tested apart and then chained, from text to id to language. An
 * id outside the table gives -1.
 */
#include <gtest/gtest.h>

#include "platform/windows/tonvel_WindowsLanguages.h"

namespace
{
TEST (WindowsLanguages, EveryRowOfTheTableAndIdsOutsideIt)
{
    // Ids of one language share their low ten bits and differ in steps of 0x400. The first run
    // goes from 0x0409 to 0x2C09 in 11 steps, and 0x3009 is already outside.
    const struct
    {
        int firstId, count, language;
    } runs[] = { { 0x0409, 11, 0 }, { 0x040C, 5, 1 }, { 0x0407, 5, 2 }, { 0x040A, 20, 3 }, { 0x0411, 1, 4 } };
    for (const auto& run : runs)
    {
        for (int i = 0; i < run.count; ++i)
            EXPECT_EQ (tonvel::findLanguageForWindowsLanguageId (run.firstId + 0x400 * i), run.language)
                << std::hex << run.firstId + 0x400 * i;
        // One step past each run is no longer that language.
        EXPECT_EQ (tonvel::findLanguageForWindowsLanguageId (run.firstId + 0x400 * run.count), -1);
    }

    const struct
    {
        // 1036 is 0x040C and 3084 is 0x0C0C, both in the second run; 0x500A is the last of the
        // fourth. 0x0009 has matching low bits but lies before its run, and 0x10409 is not cut
        // down to 16 bits.
        int id, language;
    } cases[] = { { 1036, 1 }, { 3084, 1 }, { 0x0416, -1 }, { 0x0404, -1 }, { 0x500A, 3 }, { 0, -1 },
                  { 0x0009, -1 }, { -1, -1 }, { 0x10409, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (tonvel::findLanguageForWindowsLanguageId (c.id), c.language) << std::hex << c.id;
}

TEST (WindowsLanguages, RecordedTextReadsAsItsLeadingDigitsInSixteenBits)
{
    // The number wraps at 65536: 70000 - 65536 = 4464. A minus sign is not a digit, so "-1036"
    // gives 0.
    const struct
    {
        const char* text;
        int id;
    } cases[] = { { "1036", 1036 }, { "3084", 3084 }, { "abc", 0 }, { "", 0 }, { "70000", 4464 },
                  { "1036abc", 1036 }, { "65536", 0 }, { "65535", 65535 }, { "-1036", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (tonvel::windowsLanguageIdFromText (c.text), c.id) << c.text;

    // However long, only the low 16 bits: 10^30 mod 2^16 is 0, as 2^16 divides it.
    EXPECT_EQ (tonvel::windowsLanguageIdFromText ("1000000000000000000000000000000"), 0);
    // The large power of ten adds nothing to the low 16 bits, so the closing 1036 remains.
    EXPECT_EQ (tonvel::windowsLanguageIdFromText ("1000000000000000000000000001036"), 1036);
    EXPECT_EQ (tonvel::findLanguageForWindowsLanguageId (tonvel::windowsLanguageIdFromText ("1036")), 1);
}
} // namespace
