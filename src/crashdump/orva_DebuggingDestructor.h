#pragma once

#include "signal/orva_AlignedAllocator.h"

namespace orva
{
/** A base that reports its object's destruction to orva::debugDestructor with the class
    name that the given function returns: one place for a breakpoint on a class's
    destructions. It has no other effect. */
template <const wchar_t* (*className)()>
class DebuggingDestructor
{
public:
    virtual ~DebuggingDestructor() { debugDestructor (className(), this); }
};
} // namespace orva
