#pragma once

#include "trace/trace_Log.h"

#include <juce_core/juce_core.h>

namespace trace
{
/** Writes a log as two columns of text that GnuPlot reads: per entry, in time
    order, the time, a blank, the value and a line feed, each number with at most
    nine significant digits. A log without column names writes nothing. */
class GnuPlotLogFormatter
{
public:
    virtual ~GnuPlotLogFormatter() = default;

    virtual void formatLog (const Log& log, juce::OutputStream& stream);
};
} // namespace trace
