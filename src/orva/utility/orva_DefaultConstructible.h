#pragma once

namespace orva
{
/** A base that builds its class with no arguments, for templates that derive from a
    fixed, default-constructed base. Adds no field and no operation of its own.
*/
template <typename Base>
class DefaultConstructible : public Base
{
public:
    DefaultConstructible() : Base() {}
};
} // namespace orva
