/*
 * Turns status codes into text and raises the fatal ones as exceptions whose message is that text.
 */
#include "signal/oip_Exception.h"

namespace oip
{
std::string getStatusString (int status)
{
    switch (status)
    {
        case noError: return "No error";
        case sizeError: return "Vector length is below 1";
        case nullPointerError: return "Null pointer";
        case memoryAllocationError: return "Memory allocation failed";
        default: break;
    }

    // Zero and the named errors have returned by now, so 7 gives "Warning 7".
    if (status > 0 && status <= lastWarning)
        return "Warning " + std::to_string (status);

    // The sign picks the wording: -5 gives "Unknown error -5", 40 gives "Unknown status 40".
    return (status < 0 ? "Unknown error " : "Unknown status ") + std::to_string (status);
}

OipException::OipException (int status)
    : std::runtime_error (getStatusString (status))
{
}

// Out of line so the class's virtual table lives in one object file.
OipException::~OipException() = default;

void ippErrorChecking (int status)
{
    if (status > lastWarning)
        throw OipException (status);
}
} // namespace oip
