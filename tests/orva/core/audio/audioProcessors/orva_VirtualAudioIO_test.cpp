/*
 * Drives the audio device callback by hand on fake devices and checks two things: how device
 * channels map to an eight-channel root processor, and when that root is prepared, run and
 * released. A test hands a RecordingRoot to the io, announces a device, sends blocks through
 * runBlock, then reads the root's counters and the output samples. The order of calls matters: a
 * root set while stopped is prepared at the start, while one set during running is prepared at
 * once but takes over at the next block. The two layout suites share a fixture that has done this
 * set-up before the test body runs.
 */
#include "orva/core/audio/audioProcessors/orva_VirtualAudioIO.h"

#include "support/orva_FakeAudioDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int blockSize = 64;
constexpr double sampleRate = 48000.0;

/** A root that records what it was given and writes 100 + channel into every channel. */
class RecordingRoot : public orva::OrvaAudioProcessor
{
public:
    RecordingRoot() : orva::OrvaAudioProcessor ("Recording root", 8, 8) {}

    void prepareToPlay (double rate, int block) override
    {
        preparations.push_back ({ rate, block });
    }

    void releaseResources() override { ++releases; }

    // The buffer is input and output at once, so the copy into seen has to come before the fill,
    // which overwrites the inputs. The marks run from 100 on channel 0 to 107 on channel 7, well
    // away from the input marks and fill values of the tests, so a sample's value tells where it
    // came from.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        ++blocks;
        // makeCopyOf also takes over the buffer's size, so seen shows the channel count and length
        // of the latest call, and earlier calls are overwritten.
        seen.makeCopyOf (buffer);
        midiWasEmpty = midi.isEmpty();

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel),
                                               100.0f + static_cast<float> (channel),
                                               buffer.getNumSamples());
    }

    struct Preparation
    {
        double rate;
        int block;
    };

    // Gets one entry per prepareToPlay call, in order, so the size is the number of preparations
    // and index 1 belongs to the second one.
    std::vector<Preparation> preparations;
    int releases = 0;
    int blocks = 0;
    bool midiWasEmpty = false;
    juce::AudioSampleBuffer seen;
};

// Compares exactly, which works because the expected values are constants that are passed through
// and not computed with. A count of 0 gives true, and a NaN sample gives false.
bool allSamplesEqual (const float* samples, int numSamples, float value)
{
    for (int i = 0; i < numSamples; ++i)
        if (samples[i] != value)
            return false;
    return true;
}

// numSamples must not exceed the length the fake channels were made with. A test that announces
// another block size has to pass it here as well, because the default stays at 64.
void runBlock (orva::VirtualAudioIO& io, orvatest::FakeChannels& inputs, orvatest::FakeChannels& outputs,
               int numSamples = blockSize)
{
    io.audioDeviceIOCallbackWithContext (inputs.read(), inputs.size(), outputs.write(), outputs.size(),
                                         numSamples, {});
}

class VirtualAudioIOTest : public testing::Test
{
protected:
    // The fixture owns the device so that it outlives this call. A second call replaces it, which
    // lets a test restart with another rate and block size.
    void start (int block = blockSize, double rate = sampleRate)
    {
        device = std::make_unique<orvatest::FakeAudioDevice> (rate, block);
        io.audioDeviceAboutToStart (device.get());
    }

    orva::VirtualAudioIO io { orva::VirtualAudioIO::defaultNumInputChannels,
                              orva::VirtualAudioIO::defaultNumOutputChannels };
    std::unique_ptr<orvatest::FakeAudioDevice> device;
    RecordingRoot root;
};

/** An 8-in, 8-out io started on a fake device with a recording root, for the layout tables. */
template <typename Case>
class VirtualAudioIOLayoutTest : public testing::TestWithParam<Case>
{
protected:
    // The root is set before the start, so it is prepared there and already runs in the first
    // block; a test body can go straight to runBlock.
    VirtualAudioIOLayoutTest()
    {
        io.setMainAudioProcessor (&root);
        io.audioDeviceAboutToStart (&device);
    }

    orva::VirtualAudioIO io { 8, 8 };
    orvatest::FakeAudioDevice device { sampleRate, blockSize };
    RecordingRoot root;
};
} // namespace

TEST_F (VirtualAudioIOTest, WithoutARootEveryPresentOutputIsZero)
{
    start();
    auto inputs = orvatest::FakeChannels::allPresent (2, blockSize);
    inputs.fill (0.5f);
    orvatest::FakeChannels outputs ({ true, false, true, true }, blockSize);
    // The fill is not zero, so zeros afterwards prove that the callback wrote to the outputs and
    // did not just leave them alone.
    outputs.fill (7.0f);

    runBlock (io, inputs, outputs);

    for (int channel = 0; channel < outputs.size(); ++channel)
        if (outputs.isPresent (channel))
            EXPECT_TRUE (allSamplesEqual (outputs.samples (channel).data(), blockSize, 0.0f)) << "output " << channel;
}

struct InputCase
{
    // Becomes the last part of the test name, so gtest needs it to be unique within the suite and
    // made of letters, digits or underscores.
    const char* label;
    std::vector<bool> presentInputs;
    // For each root channel: the device input it carries, or -1 for silence.
    std::vector<int> expectedSource;
};

class VirtualAudioIOInputs : public VirtualAudioIOLayoutTest<InputCase>
{
};

// Present inputs close up over the gaps. With { true, false, true } root channel 0 carries input 0
// (1.0), root channel 1 carries input 2 (3.0), and channels 2 to 7 are 0.0.
TEST_P (VirtualAudioIOInputs, PresentInputsArePackedAndTheRestIsSilent)
{
    const auto& testCase = GetParam();

    orvatest::FakeChannels inputs (testCase.presentInputs, blockSize);
    inputs.fillWithChannelMarks (1.0f);
    auto outputs = orvatest::FakeChannels::allPresent (2, blockSize);

    // A first block leaves non-silent data behind in the work buffer; the second
    // must still see silence where no input lands.
    runBlock (io, inputs, outputs);
    // Without clearing, the unused channels would now show the 100 + channel marks that the root
    // wrote during the first block.
    runBlock (io, inputs, outputs);

    ASSERT_EQ (root.seen.getNumChannels(), 8);
    ASSERT_EQ (root.seen.getNumSamples(), blockSize);
    for (int channel = 0; channel < 8; ++channel)
    {
        const int source = testCase.expectedSource[static_cast<size_t> (channel)];
        // The marks start at 1, so input 0 can be told from silence. expectedSource needs eight
        // entries, as it is indexed without a bounds check.
        const float expected = source < 0 ? 0.0f : 1.0f + static_cast<float> (source);
        EXPECT_TRUE (allSamplesEqual (root.seen.getReadPointer (channel), blockSize, expected))
            << "root channel " << channel << " should carry " << expected;
    }
    EXPECT_TRUE (root.midiWasEmpty);
}

// The ten-channel cases cover the upper limit. In AbsentAmongTen nine inputs are present, but the
// root has eight channels, so inputs 0 and 2 to 8 fill it and input 9 is dropped.
INSTANTIATE_TEST_SUITE_P (
    Layouts, VirtualAudioIOInputs,
    testing::Values (
        InputCase { "FirstAndThirdLiveSecondAbsent", { true, false, true }, { 0, 2, -1, -1, -1, -1, -1, -1 } },
        InputCase { "TwoInputs", { true, true }, { 0, 1, -1, -1, -1, -1, -1, -1 } },
        InputCase { "NoInputs", {}, { -1, -1, -1, -1, -1, -1, -1, -1 } },
        InputCase { "AllAbsent", { false, false, false, false }, { -1, -1, -1, -1, -1, -1, -1, -1 } },
        InputCase { "LeadingAbsent", { false, false, true, true }, { 2, 3, -1, -1, -1, -1, -1, -1 } },
        InputCase { "TenInputsOnlyEightUsed", std::vector<bool> (10, true), { 0, 1, 2, 3, 4, 5, 6, 7 } },
        InputCase { "AbsentAmongTen",
                    { true, false, true, true, true, true, true, true, true, true },
                    { 0, 2, 3, 4, 5, 6, 7, 8 } }),
    [] (const testing::TestParamInfo<InputCase>& info) { return std::string (info.param.label); });

struct OutputCase
{
    const char* label;
    std::vector<bool> presentOutputs;
    // For each device output: the root channel it carries, or -1 for zeros (or absent).
    std::vector<int> expectedRootChannel;
};

class VirtualAudioIOOutputs : public VirtualAudioIOLayoutTest<OutputCase>
{
};

// An absent output uses up no root channel. With { true, false, true, true } the outputs hold 100,
// -3, 101 and 102.
TEST_P (VirtualAudioIOOutputs, RootChannelsGoToPresentOutputsInOrder)
{
    const auto& testCase = GetParam();

    // No inputs are needed: the root runs all the same and writes its marks.
    orvatest::FakeChannels inputs ({}, blockSize);
    orvatest::FakeChannels outputs (testCase.presentOutputs, blockSize);
    outputs.fill (-3.0f);
    runBlock (io, inputs, outputs);

    for (int channel = 0; channel < outputs.size(); ++channel)
    {
        const int rootChannel = testCase.expectedRootChannel[static_cast<size_t> (channel)];
        // Three outcomes stay distinguishable: -3 means the samples were never touched, 0 means
        // the output was cleared for lack of a root channel, and 100 or more names the root
        // channel.
        const float expected = ! outputs.isPresent (channel) ? -3.0f
                               : rootChannel < 0             ? 0.0f
                                                             : 100.0f + static_cast<float> (rootChannel);
        EXPECT_TRUE (allSamplesEqual (outputs.samples (channel).data(), blockSize, expected))
            << "device output " << channel + 1 << " should carry " << expected;
    }
}

// In AbsentAmongTen nine outputs are present for eight root channels: output 8 gets root channel
// 7, and output 9, the ninth present one, gets zeros.
INSTANTIATE_TEST_SUITE_P (
    Layouts, VirtualAudioIOOutputs,
    testing::Values (
        OutputCase { "TwoOutputsGetRootZeroAndOne", { true, true }, { 0, 1 } },
        OutputCase { "TenOutputsLastTwoZero", std::vector<bool> (10, true), { 0, 1, 2, 3, 4, 5, 6, 7, -1, -1 } },
        OutputCase { "AbsentOutputSkipped", { true, false, true, true }, { 0, -1, 1, 2 } },
        OutputCase { "AbsentAmongTen",
                     { true, true, true, false, true, true, true, true, true, true },
                     { 0, 1, 2, -1, 3, 4, 5, 6, 7, -1 } }),
    [] (const testing::TestParamInfo<OutputCase>& info) { return std::string (info.param.label); });

TEST_F (VirtualAudioIOTest, RootHandedInWhileRunningIsPreparedAtOnceAndAdoptedAtTheNextBlock)
{
    start();
    RecordingRoot oldRoot;
    io.setMainAudioProcessor (&oldRoot);
    auto inputs = orvatest::FakeChannels::allPresent (2, blockSize);
    auto outputs = orvatest::FakeChannels::allPresent (2, blockSize);
    runBlock (io, inputs, outputs);
    ASSERT_EQ (oldRoot.blocks, 1);

    io.setMainAudioProcessor (&root);
    ASSERT_EQ (root.preparations.size(), 1u);
    EXPECT_EQ (root.preparations[0].rate, sampleRate);
    EXPECT_EQ (root.preparations[0].block, blockSize);
    // Preparation happens inside setMainAudioProcessor, on the caller's side; processing starts
    // with the next callback, so an unprepared root is never run here.
    EXPECT_EQ (root.blocks, 0);

    runBlock (io, inputs, outputs);
    EXPECT_EQ (root.blocks, 1);
    EXPECT_EQ (oldRoot.blocks, 1);
    // Being replaced does not release the old root. The test after next shows the release that
    // comes with a device stop.
    EXPECT_EQ (oldRoot.releases, 0);
}

// While stopped there is no rate or block size to prepare with, so the preparation waits for the
// device and takes both from it. The values differ from the fixture defaults to prove that.
TEST_F (VirtualAudioIOTest, RootHandedInWhileStoppedIsPreparedAtStartAndRunsFromTheFirstBlock)
{
    io.setMainAudioProcessor (&root);
    EXPECT_TRUE (root.preparations.empty());

    start (256, 44100.0);
    ASSERT_EQ (root.preparations.size(), 1u);
    EXPECT_EQ (root.preparations[0].rate, 44100.0);
    EXPECT_EQ (root.preparations[0].block, 256);

    auto inputs = orvatest::FakeChannels::allPresent (2, 256);
    auto outputs = orvatest::FakeChannels::allPresent (2, 256);
    runBlock (io, inputs, outputs, 256);
    EXPECT_EQ (root.blocks, 1);
}

TEST_F (VirtualAudioIOTest, StopReleasesTheCurrentRootAndAStartPreparesItAgain)
{
    io.setMainAudioProcessor (&root);
    start();
    auto inputs = orvatest::FakeChannels::allPresent (2, blockSize);
    auto outputs = orvatest::FakeChannels::allPresent (2, blockSize);
    runBlock (io, inputs, outputs);

    io.audioDeviceStopped();
    EXPECT_EQ (root.releases, 1);

    start (128, 96000.0);
    ASSERT_EQ (root.preparations.size(), 2u);
    EXPECT_EQ (root.preparations[1].rate, 96000.0);
    EXPECT_EQ (root.preparations[1].block, 128);
}

// The root arrives after the start and no block follows, so it is prepared but never adopted.
// Stopping releases the adopted root, not one that is still waiting.
TEST_F (VirtualAudioIOTest, StopLeavesAPendingRootAlone)
{
    start();
    io.setMainAudioProcessor (&root);
    io.audioDeviceStopped();

    EXPECT_EQ (root.releases, 0);
}

// A null device must leave the io in its stopped state. The second root probes this: a running io
// would have prepared it on the spot.
TEST_F (VirtualAudioIOTest, StartWithoutADeviceIsIgnored)
{
    io.setMainAudioProcessor (&root);
    io.audioDeviceAboutToStart (nullptr);
    EXPECT_TRUE (root.preparations.empty());

    // Still not running: a root handed in now is not prepared either.
    RecordingRoot another;
    io.setMainAudioProcessor (&another);
    EXPECT_TRUE (another.preparations.empty());
}

TEST_F (VirtualAudioIOTest, HandingInNoRootSilencesTheNextBlock)
{
    io.setMainAudioProcessor (&root);
    start();
    auto inputs = orvatest::FakeChannels::allPresent (2, blockSize);
    auto outputs = orvatest::FakeChannels::allPresent (2, blockSize);
    runBlock (io, inputs, outputs);

    // Null is a valid root and is adopted like any other, at the next block. The first block left
    // 100 and 101 in the outputs, so the zeros below come from the second.
    io.setMainAudioProcessor (nullptr);
    runBlock (io, inputs, outputs);

    EXPECT_EQ (root.blocks, 1);
    EXPECT_TRUE (allSamplesEqual (outputs.samples (0).data(), blockSize, 0.0f));
    EXPECT_TRUE (allSamplesEqual (outputs.samples (1).data(), blockSize, 0.0f));
}

// Nothing is resized on the audio thread: a block longer than announced runs through the
// root in pieces of the announced size, and the whole block is written.
TEST_F (VirtualAudioIOTest, ABlockLongerThanAnnouncedRunsInPiecesOfTheAnnouncedSize)
{
    io.setMainAudioProcessor (&root);
    start (32);
    constexpr int longBlock = 32 * 5;
    auto inputs = orvatest::FakeChannels::allPresent (1, longBlock);
    inputs.fill (0.25f);
    auto outputs = orvatest::FakeChannels::allPresent (2, longBlock);

    const int blocksBefore = root.blocks;
    runBlock (io, inputs, outputs, longBlock);

    // 160 samples at 32 per piece make 5 calls. seen holds the last of them, so its length of 32
    // and its 0.25 samples show that the input is still read correctly at the end of the block.
    EXPECT_EQ (root.blocks - blocksBefore, 5);
    EXPECT_EQ (root.seen.getNumSamples(), 32);
    EXPECT_TRUE (allSamplesEqual (root.seen.getReadPointer (0), 32, 0.25f));
    // Checks all 160 samples, so a piece written to the wrong offset would show up.
    EXPECT_TRUE (allSamplesEqual (outputs.samples (1).data(), longBlock, 101.0f));
}
