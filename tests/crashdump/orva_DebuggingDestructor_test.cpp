/*
 * Checks that a class derived from DebuggingDestructor has its name function called once per
 * destruction and not at construction. The counter nameRequests goes from 0 to 1 when the heap
 * object is deleted through its base, then to 2 when the stack object leaves its scope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "crashdump/orva_DebuggingDestructor.h"

namespace
{
int nameRequests = 0;

const wchar_t* getPaneName()
{
    ++nameRequests;
    return L"Pane";
}

struct Pane : orva::DebuggingDestructor<&getPaneName>
{
    explicit Pane (bool& destroyed) : destroyed (destroyed) {}
    ~Pane() override { destroyed = true; }
    bool& destroyed;
};

TEST (DebuggingDestructor, ReportsEachDestructionThroughTheBase)
{
    bool destroyed = false;
    std::unique_ptr<orva::DebuggingDestructor<&getPaneName>> pane = std::make_unique<Pane> (destroyed);
    EXPECT_EQ (nameRequests, 0);

    pane.reset(); // through the base: the derived destructor runs, then the report
    EXPECT_TRUE (destroyed);
    EXPECT_EQ (nameRequests, 1);

    {
        bool alsoDestroyed = false;
        Pane onStack (alsoDestroyed);
    }
    EXPECT_EQ (nameRequests, 2);
}
} // namespace
