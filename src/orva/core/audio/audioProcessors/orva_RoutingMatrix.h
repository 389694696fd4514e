#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <utility>
#include <vector>

namespace orva
{
/** A boolean input-by-output connection matrix kept together with the list of its
    connections, in the order they were made.

    Storage is fixed (at most maxChannels inputs and outputs), so copying a matrix never
    allocates: the router copies one on the audio thread when a preset changes.
*/
class RoutingMatrix
{
public:
    static constexpr unsigned maxChannels = 16;

    struct Connection
    {
        unsigned input;
        unsigned output;

        bool operator== (const Connection& other) const noexcept
        {
            return input == other.input && output == other.output;
        }
    };

    /** No connection; with identity, input r feeds output r for every r below the
        number of outputs, in increasing order. Sizes are capped at maxChannels. */
    RoutingMatrix (unsigned numInputs, unsigned numOutputs, bool identity);
    /** Connects each listed pair, in order, whose input and output lie in range; other
        pairs are ignored and a repeated pair adds nothing. */
    RoutingMatrix (unsigned numInputs, unsigned numOutputs, const std::vector<std::pair<unsigned, unsigned>>& pairs);

    /** Sets or clears one flag; connecting appends the pair to the list, disconnecting
        moves the list's last pair into its place. Out-of-range pairs are ignored. */
    void changeConnection (unsigned input, unsigned output, bool connected) noexcept;

    bool isConnected (unsigned input, unsigned output) const noexcept;

    unsigned getNumInputs() const noexcept { return numInputs; }
    unsigned getNumOutputs() const noexcept { return numOutputs; }

    size_t getNumConnections() const noexcept { return numConnections; }
    const Connection& getConnection (size_t index) const noexcept { return connections[index]; }
    const Connection* begin() const noexcept { return connections.data(); }
    const Connection* end() const noexcept { return connections.data() + numConnections; }

    /** The connection list as pairs (message thread: allocates). */
    std::vector<std::pair<unsigned, unsigned>> getConnections() const;

private:
    unsigned numInputs;
    unsigned numOutputs;
    std::array<std::bitset<maxChannels>, maxChannels> rows {};
    std::array<Connection, maxChannels * maxChannels> connections {};
    size_t numConnections = 0;
};
} // namespace orva
