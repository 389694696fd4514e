#pragma once

#include <map>
#include <string>
#include <vector>

namespace trace
{
/** A time series of numbers in named columns, kept in ascending time order;
    entries at equal times stay in the order they were added. */
class Log
{
public:
    struct Event
    {
        int column = 0;
        double value = 0.0;
    };

    using Entries = std::multimap<double, Event>;

    virtual ~Log() = default;

    /** Appends a column name and returns its index. */
    int addColumn (const std::string& name);

    /** Records value in column at time (milliseconds). */
    void add (double time, int column, double value);

    const std::vector<std::string>& getColumnNames() const noexcept { return columnNames; }
    const Entries& getEntries() const noexcept { return entries; }

private:
    std::vector<std::string> columnNames;
    Entries entries;
};
} // namespace trace
