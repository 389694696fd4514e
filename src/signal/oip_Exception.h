#pragma once

#include <stdexcept>
#include <string>

namespace oip
{
/** Status codes of the layer's primitives. 0 is success, 1 to 39 are warnings,
    negative values are errors (a primitive that fails writes nothing). Only codes
    above 39 count as fatal: `ippErrorChecking` raises those and lets every other
    code pass, so an error such as a null pointer leaves the caller's data untouched
    but never throws.
*/
enum Status : int
{
    noError = 0,
    lastWarning = 39,
    sizeError = -6,
    nullPointerError = -8,
    memoryAllocationError = -9,
};

/** The description of a status, as the exception text carries it. */
std::string getStatusString (int status);

/** Raised for a fatal status of a primitive; what() is the status's description. */
class OipException : public std::runtime_error
{
public:
    explicit OipException (int status);
    ~OipException() override;
};

/** Throws OipException when status is above 39; returns for 0, warnings and errors. */
void ippErrorChecking (int status);
} // namespace oip
