/*
 * Pins down which status codes oip::ippErrorChecking turns into an OipException and which text
 * that exception carries. A table of statuses drives one parameterised test, and two plain tests
 * then look at the exception and at getStatusString by themselves.
 */
#include <gtest/gtest.h>

#include "signal/oip_Exception.h"

#include <climits>
#include <ostream>

namespace
{
struct StatusCase
{
    int status;
    bool raises;
};

// GoogleTest prints the parameter with this when a case fails. It must stay in the namespace of
// StatusCase, where argument-dependent lookup finds it.
std::ostream& operator<< (std::ostream& out, const StatusCase& c)
{
    return out << "status " << c.status << (c.raises ? " raises" : " passes");
}

class StatusCheckTest : public testing::TestWithParam<StatusCase>
{
};

TEST_P (StatusCheckTest, OnlyStatusesAboveThirtyNineRaise)
{
    const auto [status, raises] = GetParam();

    if (! raises)
    {
        EXPECT_NO_THROW (oip::ippErrorChecking (status));
        return;
    }

    try
    {
        oip::ippErrorChecking (status);
        // Reached only if nothing was thrown. An exception of another type passes the handler
        // below and fails the test too.
        FAIL() << "status " << status << " did not raise";
    }
    catch (const oip::OipException& e)
    {
        EXPECT_EQ (std::string (e.what()), oip::getStatusString (status));
        EXPECT_FALSE (std::string (e.what()).empty());
    }
}

// 40 is the lowest status that raises and 39 the highest that passes. Negative codes pass down to
// INT_MIN, and so does the named nullPointerError, so being an error code is not enough to raise.
INSTANTIATE_TEST_SUITE_P (Statuses, StatusCheckTest,
                          testing::Values (StatusCase { 40, true },
                                           StatusCase { 41, true },
                                           StatusCase { 1000, true },
                                           StatusCase { INT_MAX, true },
                                           StatusCase { 39, false },
                                           StatusCase { 1, false },
                                           StatusCase { 0, false },
                                           StatusCase { -1, false },
                                           StatusCase { oip::nullPointerError, false },
                                           StatusCase { INT_MIN, false }));
} // namespace

TEST (OipExceptionTest, IsARuntimeErrorCarryingTheStatusText)
{
    try
    {
        // Thrown directly, without ippErrorChecking, and caught by its base class, so what() must
        // give the text through std::runtime_error as well.
        throw oip::OipException (77);
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ (std::string (e.what()), oip::getStatusString (77));
    }
}

TEST (OipExceptionTest, StatusTextsTellKindsApart)
{
    EXPECT_NE (oip::getStatusString (oip::noError), oip::getStatusString (oip::nullPointerError));
    EXPECT_NE (oip::getStatusString (oip::sizeError), oip::getStatusString (oip::nullPointerError));
    EXPECT_NE (oip::getStatusString (40), oip::getStatusString (41));
    // The sign has to show in the text, not just the magnitude.
    EXPECT_NE (oip::getStatusString (5), oip::getStatusString (-5));
}
