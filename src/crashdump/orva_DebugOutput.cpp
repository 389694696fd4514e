#include "crashdump/orva_DebugOutput.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace orva
{
void dbg (const juce::String& text)
{
    juce::Logger::outputDebugString (text);
}

void dbgPrintf (const wchar_t* format, ...)
{
    if (format == nullptr)
        return;

    // vswprintf reports only failure when the buffer is short, so grow until it fits.
    std::vector<wchar_t> buffer (256);
    for (;;)
    {
        va_list arguments;
        va_start (arguments, format);
        const int written = std::vswprintf (buffer.data(), buffer.size(), format, arguments);
        va_end (arguments);

        if (written >= 0)
        {
            dbg (juce::String (buffer.data(), static_cast<size_t> (written)));
            return;
        }
        if (buffer.size() >= 1u << 20)
            return; // a malformed format, not a long text
        buffer.resize (buffer.size() * 2);
    }
}
} // namespace orva
