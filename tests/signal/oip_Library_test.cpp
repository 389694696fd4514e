#include <gtest/gtest.h>

#include "signal/oip_Library.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace
{
struct FloatingPointModes
{
    bool bothModesOn = false;
    bool productFlushedToZero = false; // flush-to-zero: a denormal result becomes 0
    bool denormalReadAsZero = false;   // denormals-are-zero: a denormal operand counts as 0
};

FloatingPointModes probeThisThread()
{
    // volatile keeps the compiler from folding the arithmetic at build time.
    volatile float small = 1e-30f;
    volatile float smaller = 1e-10f;
    volatile float denormal = 1e-40f;

    FloatingPointModes modes;
    modes.bothModesOn = juce::FloatVectorOperations::areDenormalsDisabled();
    // Read the product's bits as an integer: a float comparison would itself be
    // subject to denormals-are-zero.
    volatile float product = small * smaller;
    const float result = product;
    std::uint32_t bits = 0;
    std::memcpy (&bits, &result, sizeof (bits));
    modes.productFlushedToZero = bits == 0;
    modes.denormalReadAsZero = ! (denormal > 0.0f);
    return modes;
}
} // namespace

static void switchDenormalModesOff()
{
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);
}

TEST (OipLibraryTest, InitialiseSwitchesDenormalModesForTheCallingThreadOnly)
{
    // Some system libraries switch both modes on when they are loaded, and new threads
    // inherit the creator's modes, so the test starts from both modes off.
    const bool modesWereOn = juce::FloatVectorOperations::areDenormalsDisabled();
    switchDenormalModesOff();

    const auto callerBefore = probeThisThread();
    ASSERT_FALSE (callerBefore.bothModesOn);
    ASSERT_FALSE (callerBefore.productFlushedToZero);
    ASSERT_FALSE (callerBefore.denormalReadAsZero);

    FloatingPointModes before, after;
    std::string printed;

    // A thread of its own, so that the caller's modes show whether they leak.
    std::thread starter ([&] {
        before = probeThisThread();
        testing::internal::CaptureStdout();
        oip::initialise();
        printed = testing::internal::GetCapturedStdout();
        after = probeThisThread();
        oip::shutdown();
    });
    starter.join();

    const auto callerAfter = probeThisThread();
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (modesWereOn);

    EXPECT_FALSE (before.productFlushedToZero);
    EXPECT_FALSE (before.denormalReadAsZero);
    EXPECT_TRUE (after.bothModesOn);
    EXPECT_TRUE (after.productFlushedToZero);
    EXPECT_TRUE (after.denormalReadAsZero);

    EXPECT_EQ (printed, oip::versionString() + "\n");

    EXPECT_FALSE (callerAfter.bothModesOn);
    EXPECT_FALSE (callerAfter.productFlushedToZero);
    EXPECT_FALSE (callerAfter.denormalReadAsZero);
}

TEST (OipLibraryTest, VersionStringRunsTheVersionRecordTogether)
{
    const auto& v = oip::getLibraryVersion();
    const std::string expected = std::string (v.name) + v.version + std::to_string (v.major)
                               + std::to_string (v.minor) + std::to_string (v.majorBuild) + std::to_string (v.build);
    EXPECT_EQ (oip::versionString(), expected);
    EXPECT_EQ (oip::versionString().rfind (v.name, 0), 0u);
    EXPECT_GE (v.major, 1);
}
