#pragma once

namespace orva
{
/** The empty base of the widget factories (deck, mixer, recorder). */
class Skin
{
public:
    virtual ~Skin() = default;
};
} // namespace orva
