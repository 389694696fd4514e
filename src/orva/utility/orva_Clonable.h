#pragma once

#include <memory>

namespace orva
{
/** Mix-in for interfaces whose objects are copied through a base pointer:
    `clone` makes a new object of the caller's own dynamic type, owned by the caller.
*/
template <typename Interface>
class Clonable
{
public:
    virtual ~Clonable() = default;
    virtual std::unique_ptr<Interface> clone() const = 0;
};
} // namespace orva
