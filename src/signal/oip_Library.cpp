#include "signal/oip_Library.h"

#include "signal/oip_Exception.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <iostream>

#if JUCE_INTEL
 #include <pmmintrin.h>
#endif

namespace oip
{
namespace
{
// The vector code is plain C++ compiled for the build's target, so there is no
// processor-specific code to pick at start-up and this cannot fail.
int selectProcessorCode() noexcept
{
    return noError;
}

void setDenormalsAreZero() noexcept
{
   #if JUCE_INTEL
    _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);
   #else
    // ARM has one flag for both modes.
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (true);
   #endif
}

void setFlushToZero() noexcept
{
   #if JUCE_INTEL
    _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
   #else
    juce::FloatVectorOperations::enableFlushToZeroMode (true);
   #endif
}
} // namespace

const LibraryVersion& getLibraryVersion() noexcept
{
    static const LibraryVersion version { 1, 0, 0, 0, "oip portable vector code ", "1.0.0 ", __DATE__ };
    return version;
}

std::string versionString()
{
    const auto& v = getLibraryVersion();
    return std::string (v.name) + v.version + std::to_string (v.major) + std::to_string (v.minor)
         + std::to_string (v.majorBuild) + std::to_string (v.build);
}

void initialise()
{
    auto status = selectProcessorCode();
    setDenormalsAreZero();
    setFlushToZero();
    ippErrorChecking (status);
    std::cout << versionString() << std::endl;
}

void shutdown()
{
}
} // namespace oip
