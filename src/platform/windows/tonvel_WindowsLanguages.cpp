#include "platform/windows/tonvel_WindowsLanguages.h"

namespace tonvel
{
namespace
{
struct WindowsLanguageRow
{
    int windowsId;
    int language;
};

// Searched from the top; the last row is the value of an absent registry entry.
constexpr WindowsLanguageRow windowsLanguages[] = {
    { 0x0409, 0 }, { 0x0809, 0 }, { 0x0C09, 0 }, { 0x1009, 0 }, { 0x1409, 0 }, { 0x1809, 0 },
    { 0x1C09, 0 }, { 0x2009, 0 }, { 0x2409, 0 }, { 0x2809, 0 }, { 0x2C09, 0 },
    { 0x040C, 1 }, { 0x080C, 1 }, { 0x0C0C, 1 }, { 0x100C, 1 }, { 0x140C, 1 },
    { 0x0407, 2 }, { 0x0807, 2 }, { 0x0C07, 2 }, { 0x1007, 2 }, { 0x1407, 2 },
    { 0x040A, 3 }, { 0x080A, 3 }, { 0x0C0A, 3 }, { 0x100A, 3 }, { 0x140A, 3 }, { 0x180A, 3 },
    { 0x1C0A, 3 }, { 0x200A, 3 }, { 0x240A, 3 }, { 0x280A, 3 }, { 0x2C0A, 3 }, { 0x300A, 3 },
    { 0x340A, 3 }, { 0x380A, 3 }, { 0x3C0A, 3 }, { 0x400A, 3 }, { 0x440A, 3 }, { 0x480A, 3 },
    { 0x4C0A, 3 }, { 0x500A, 3 },
    { 0x0411, 4 },
    { 0, -1 },
};
static_assert (sizeof (windowsLanguages) / sizeof (windowsLanguages[0]) == 43);
} // namespace

int findLanguageForWindowsLanguageId (int windowsLanguageId)
{
    for (const auto& row : windowsLanguages)
        if (row.windowsId == windowsLanguageId)
            return row.language;
    return -1;
}

int windowsLanguageIdFromText (const juce::String& text)
{
    // Taken modulo 2^16 digit by digit: the low 16 bits of however long a number.
    unsigned int id = 0;
    for (auto c = text.getCharPointer(); c.isDigit(); ++c)
        id = (id * 10 + static_cast<unsigned int> (*c - '0')) & 0xffffu;
    return static_cast<int> (id);
}
} // namespace tonvel
