#pragma once

namespace orva
{
/** Mix-in for everything that can run backwards: keeps the direction and tells the
    deriving class when it changes. */
class Reversible
{
public:
    virtual ~Reversible() = default;

    bool isReversed() const noexcept { return reversed; }

    /** Stores the direction and calls directionChanged, only when it differs. */
    void setReversed (bool shouldBeReversed)
    {
        if (shouldBeReversed == reversed)
            return;

        reversed = shouldBeReversed;
        directionChanged (shouldBeReversed);
    }

protected:
    /** Called after the direction changed; backwards is the new direction. */
    virtual void directionChanged (bool backwards) = 0;

private:
    bool reversed = false;
};
} // namespace orva
