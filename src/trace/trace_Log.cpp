#include "trace/trace_Log.h"

namespace trace
{
int Log::addColumn (const std::string& name)
{
    columnNames.push_back (name);
    return static_cast<int> (columnNames.size()) - 1;
}

void Log::add (double time, int column, double value)
{
    // A multimap inserts an equal key after those already there.
    entries.insert ({ time, Event { column, value } });
}
} // namespace trace
