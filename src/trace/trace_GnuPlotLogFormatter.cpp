#include "trace/trace_GnuPlotLogFormatter.h"

#include <charconv>

namespace trace
{
namespace
{
// The "%.9g" form, written with to_chars so the C locale never changes it.
char* writeNumber (char* out, char* end, double value)
{
    return std::to_chars (out, end, value, std::chars_format::general, 9).ptr;
}
} // namespace

void GnuPlotLogFormatter::formatLog (const Log& log, juce::OutputStream& stream)
{
    if (log.getColumnNames().empty())
        return;

    for (const auto& [time, event] : log.getEntries())
    {
        char line[64];
        char* end = line + sizeof (line);
        char* p = writeNumber (line, end, time);
        *p++ = ' ';
        p = writeNumber (p, end, event.value);
        *p++ = '\n';
        stream.write (line, static_cast<size_t> (p - line));
    }
}
} // namespace trace
