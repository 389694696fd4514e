#pragma once

namespace orva
{
/** Interface mix-in of objects that can copy themselves through a base pointer. */
template <typename Interface>
class Clonable
{
public:
    virtual ~Clonable() = default;

    /** A new object of this object's own dynamic type, owned by the caller. */
    virtual Interface* clone() const = 0;
};

/** Derives from a class and constructs it with no arguments. */
template <typename Base>
class DefaultConstructible : public Base
{
public:
    DefaultConstructible() : Base() {}
};
} // namespace orva
