/*
 * Keeps each connection in two forms: a bit in rows for direct lookup and an entry in a packed
 * list for walking. changeConnection is the one place that alters either form. Both constructors
 * go through it, so its range and duplicate checks cover them as well.
 */
#include "orva/core/audio/audioProcessors/orva_RoutingMatrix.h"

#include <algorithm>

namespace orva
{
RoutingMatrix::RoutingMatrix (unsigned inputs, unsigned outputs, bool identity)
    : numInputs (std::min (inputs, maxChannels)), numOutputs (std::min (outputs, maxChannels))
{
    if (identity)
        for (unsigned r = 0; r < numInputs && r < numOutputs; ++r)
            changeConnection (r, r, true);
}

RoutingMatrix::RoutingMatrix (unsigned inputs, unsigned outputs, const std::vector<std::pair<unsigned, unsigned>>& pairs)
    : RoutingMatrix (inputs, outputs, false)
{
    for (const auto& [input, output] : pairs)
        changeConnection (input, output, true);
}

bool RoutingMatrix::isConnected (unsigned input, unsigned output) const noexcept
{
    return input < numInputs && output < numOutputs && rows[input][output];
}

void RoutingMatrix::changeConnection (unsigned input, unsigned output, bool connected) noexcept
{
    // Leaving when the flag already has the wanted value keeps a pair from being listed twice, so
    // the list cannot outgrow its 16 x 16 entries.
    if (input >= numInputs || output >= numOutputs || rows[input][output] == connected)
        return;

    rows[input][output] = connected;

    if (connected)
    {
        connections[numConnections++] = { input, output };
        return;
    }

    const Connection removed { input, output };

    for (size_t i = 0; i < numConnections; ++i)
    {
        if (connections[i] == removed)
        {
            // Removing (0,0) from (0,0), (1,1), (2,2) leaves (2,2), (1,1); a removed last entry
            // just overwrites itself.
            connections[i] = connections[numConnections - 1];
            --numConnections;
            return;
        }
    }
}

std::vector<std::pair<unsigned, unsigned>> RoutingMatrix::getConnections() const
{
    std::vector<std::pair<unsigned, unsigned>> result;
    result.reserve (numConnections);

    for (const auto& connection : *this)
        result.emplace_back (connection.input, connection.output);

    return result;
}
} // namespace orva
