/*
 * Gives debugDestructor an empty body, so calling it changes nothing.
 */
#include "signal/orva_AlignedAllocator.h"

namespace orva
{
void debugDestructor (const wchar_t*, void*)
{
}
} // namespace orva
