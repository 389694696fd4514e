/*
 * Checks that orva::Reversible starts out forward and calls directionChanged only when setReversed
 * alters the state, passing the new direction. Direction records those calls, so repeating a value
 * must leave its list as it was.
 */
#include <gtest/gtest.h>

#include "orva/utility/orva_Reversible.h"

#include <vector>

namespace
{
struct Direction : orva::Reversible
{
    std::vector<bool> changes;
    void directionChanged (bool backwards) override { changes.push_back (backwards); }
};
} // namespace

TEST (ReversibleTest, TellsOnlyRealChangesOfDirection)
{
    Direction d;
    EXPECT_FALSE (d.isReversed());

    d.setReversed (false);
    EXPECT_TRUE (d.changes.empty());

    d.setReversed (true);
    d.setReversed (true);
    EXPECT_TRUE (d.isReversed());
    EXPECT_EQ (d.changes, (std::vector<bool> { true }));

    d.setReversed (false);
    EXPECT_FALSE (d.isReversed());
    EXPECT_EQ (d.changes, (std::vector<bool> { true, false }));
}
