/*
 * An object that asks its CreatedOnceInstance for itself during construction must get null, no
 * second object may be made, and the holder must stay empty once the object is gone.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_CreatedOnceInstance.h"

namespace
{
struct Singleton;
orva::CreatedOnceInstance<Singleton>& access();

/** Asks for itself while it is being built, as a member's constructor might. */
struct Singleton
{
    Singleton() : fromInsideConstruction (access().get()) {}
    ~Singleton() { access().forget (this); }

    Singleton* fromInsideConstruction;
};

orva::CreatedOnceInstance<Singleton>& access()
{
    static orva::CreatedOnceInstance<Singleton> instance;
    return instance;
}
} // namespace

TEST (CreatedOnceInstance, ACallFromInsideTheConstructionAnswersNullAndNoSecondObjectIsMade)
{
    auto* first = access().get();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->fromInsideConstruction, nullptr);
    EXPECT_EQ (access().get(), first);

    // The destructor's forget clears the holder, and get then answers null instead of building
    // another object.
    delete first;
    EXPECT_EQ (access().get(), nullptr);
}
