#pragma once

namespace orva
{
/** One state of an owner's state machine: told when it becomes the current state and
    when it stops being it. */
template <typename Owner>
class GenericState
{
public:
    virtual ~GenericState() = default;
    virtual void enter (Owner&) {}
    virtual void exit (Owner&) {}
};
} // namespace orva
