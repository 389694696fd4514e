// Counts heap allocations made on the test thread while it runs device blocks through
// the audio spine: AudioIO's callback, VirtualAudioIO and an empty root processor.
//
// Under AddressSanitizer the sanitizer's allocator reports every allocation to a hook;
// without it this executable interposes glibc's malloc family. Both see C++ new too,
// since operator new allocates through malloc.
// Not under ThreadSanitizer: its own malloc family replaces that runtime's and is called,
// instrumented, while the runtime is still starting (it crashes there); the counts are for
// the sanitized test build.

#include "orva/core/audio/audioProcessors/orva_VirtualAudioIO.h"
#include "orva/engine/main/orva_AudioIO.h"

#include "support/orva_FakeAudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define TARSK_ALLOCATION_COUNT_BY_SANITIZER 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) && ! defined(TARSK_ALLOCATION_COUNT_BY_SANITIZER)
 #define TARSK_ALLOCATION_COUNT_BY_SANITIZER 1
#endif

#if TARSK_ALLOCATION_COUNT_BY_SANITIZER
 #include <sanitizer/allocator_interface.h>
#endif

namespace
{
thread_local bool countingOnThisThread = false;
std::atomic<long> allocationCount { 0 };

void noteAllocation()
{
    if (countingOnThisThread)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if TARSK_ALLOCATION_COUNT_BY_SANITIZER
namespace
{
void onMalloc (const volatile void*, size_t) { noteAllocation(); }
void onFree (const volatile void*) {}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace
#else
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);

void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}
}

namespace
{
const int hooksInstalled = 1;
} // namespace
#endif

namespace
{
class AudioIOEnvironment : public testing::Environment
{
public:
    void TearDown() override { orva::AudioIO::deleteInstance(); }
};

const auto* const environment = testing::AddGlobalTestEnvironment (new AudioIOEnvironment);

class EmptyRoot : public orva::OrvaAudioProcessor
{
public:
    EmptyRoot() : orva::OrvaAudioProcessor ("Empty root", 8, 8) {}

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};

/** Counts the allocations made on this thread while the given work runs. */
template <typename Work>
long allocationsDuring (Work&& work)
{
    allocationCount = 0;
    countingOnThisThread = true;
    work();
    countingOnThisThread = false;
    return allocationCount.load();
}

void* volatile escapedPointer = nullptr;

struct SpineCase
{
    const char* label;
    std::vector<bool> presentInputs;
    std::vector<bool> presentOutputs;
};

class AudioSpineAllocation : public testing::TestWithParam<SpineCase>
{
protected:
    static constexpr int blockSize = 512;

    void SetUp() override
    {
        ASSERT_NE (hooksInstalled, 0);
        io = orva::AudioIO::getInstance();
        ASSERT_NE (io, nullptr);
        io->getAudioDeviceManager().closeAudioDevice();
        io->audioDeviceAboutToStart (&device);
    }

    void TearDown() override
    {
        io->setOtherAudioIODeviceCallback (nullptr);
        io->audioDeviceStopped();
    }

    void runBlocks (orvatest::FakeChannels& inputs, orvatest::FakeChannels& outputs, int count,
                    int numSamples = blockSize)
    {
        for (int i = 0; i < count; ++i)
            io->audioDeviceIOCallbackWithContext (inputs.read(), inputs.size(), outputs.write(), outputs.size(),
                                                  numSamples, {});
    }

    orva::AudioIO* io = nullptr;
    orvatest::FakeAudioDevice device { 44100.0, blockSize };
    orva::VirtualAudioIO virtualIO { orva::VirtualAudioIO::defaultNumInputChannels,
                                     orva::VirtualAudioIO::defaultNumOutputChannels };
    EmptyRoot root;
};
} // namespace

TEST_P (AudioSpineAllocation, NoAllocationPerBlockAfterTheFirstBlocks)
{
    virtualIO.setMainAudioProcessor (&root);
    io->setOtherAudioIODeviceCallback (&virtualIO);

    orvatest::FakeChannels inputs (GetParam().presentInputs, blockSize);
    orvatest::FakeChannels outputs (GetParam().presentOutputs, blockSize);
    runBlocks (inputs, outputs, 4);

    EXPECT_EQ (allocationsDuring ([&] { runBlocks (inputs, outputs, 1000); }), 0);
}

TEST_P (AudioSpineAllocation, NoAllocationPerSilentBlockWithoutACallback)
{
    orvatest::FakeChannels inputs (GetParam().presentInputs, blockSize);
    orvatest::FakeChannels outputs (GetParam().presentOutputs, blockSize);
    runBlocks (inputs, outputs, 4);

    EXPECT_EQ (allocationsDuring ([&] { runBlocks (inputs, outputs, 1000); }), 0);
}

TEST_P (AudioSpineAllocation, NoAllocationPerBlockWithoutARoot)
{
    io->setOtherAudioIODeviceCallback (&virtualIO);

    orvatest::FakeChannels inputs (GetParam().presentInputs, blockSize);
    orvatest::FakeChannels outputs (GetParam().presentOutputs, blockSize);
    runBlocks (inputs, outputs, 4);

    EXPECT_EQ (allocationsDuring ([&] { runBlocks (inputs, outputs, 1000); }), 0);
}

INSTANTIATE_TEST_SUITE_P (
    Devices, AudioSpineAllocation,
    testing::Values (SpineCase { "NoInputsTwoOutputs", {}, { true, true } },
                     SpineCase { "FourInputsSixOutputs", std::vector<bool> (4, true), std::vector<bool> (6, true) },
                     SpineCase { "AbsentChannels", { true, false, true }, { false, true, true, false, true } },
                     SpineCase { "TenAndTen", std::vector<bool> (10, true), std::vector<bool> (10, true) }),
    [] (const testing::TestParamInfo<SpineCase>& info) { return std::string (info.param.label); });

// The counter itself must see what the spine would do if it allocated: a plain new and
// a malloc.
TEST_F (AudioSpineAllocation, CounterSeesAllocations)
{
    EXPECT_GE (allocationsDuring ([] { escapedPointer = new int[16]; }), 1);
    delete[] static_cast<int*> (escapedPointer);

    EXPECT_GE (allocationsDuring ([] { escapedPointer = std::malloc (64); }), 1);
    std::free (escapedPointer);
}

// A block longer than the device announced runs in pieces of the announced size.
TEST_F (AudioSpineAllocation, ALongerBlockThanPreparedAllocatesNothing)
{
    virtualIO.setMainAudioProcessor (&root);
    io->setOtherAudioIODeviceCallback (&virtualIO);
    constexpr int longBlock = 3 * blockSize;
    orvatest::FakeChannels inputs ({}, longBlock);
    orvatest::FakeChannels outputs ({ true, true }, longBlock);
    runBlocks (inputs, outputs, 2);
    EXPECT_EQ (allocationsDuring ([&] { runBlocks (inputs, outputs, 1, longBlock); }), 0);
}
