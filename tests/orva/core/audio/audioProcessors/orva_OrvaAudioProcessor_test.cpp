/*
 * Exercises the processor base class through two small subclasses: parameter storage and its
 * change messages, the fixed answers about programs, MIDI and editor, channel counts and channel
 * names. A parameter write stores the value at once and posts a change message, so the message
 * tests write first, then let the message loop deliver, then count the calls. The parameter bank
 * is also tested alone, for stable addresses and kept defaults.
 */
#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"
#include "support/orvatest_MessageWaits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Gives the tests access to the base class's channel lists and registers two parameters, whose
// indices are whatever pushParameter() returns. The audio callbacks do nothing.
class TestProcessor : public orva::OrvaAudioProcessor
{
public:
    TestProcessor (int numInputs, int numOutputs)
        : orva::OrvaAudioProcessor ("Test Processor", numInputs, numOutputs)
    {
        gainParameter = parameters.pushParameter ("Gain", 0.5f);
        modeParameter = parameters.pushParameter ("Mode", 0.0f);
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    void flagOutputPair (int pairIndex) { outputChannels.setStereoPair (pairIndex, true); }
    void nameInput (int index, const juce::String& text) { inputChannels.setChannelName (index, text); }

    int gainParameter = -1;
    int modeParameter = -1;
};

// The barest subclass, with no parameters and no channels, so the answers seen are those of the
// base class.
class EmptyProcessor : public orva::OrvaAudioProcessor
{
public:
    EmptyProcessor() : orva::OrvaAudioProcessor ("Empty", 0, 0) {}

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};

class CountingChangeListener : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        ++calls;
        // Stored as the base pointer the callback receives and only compared with the processor's
        // address.
        lastSource = source;
    }

    int calls = 0;
    juce::ChangeBroadcaster* lastSource = nullptr;
};

/** Until every message posted so far (a change message among them) is delivered. */
void deliverPendingMessages()
{
    EXPECT_TRUE (orvatest::deliverPosted()) << "the posted messages delivered";
}

class ParameterChangeMessages : public testing::Test
{
protected:
    // The listener is a member declared after the processor and so is destroyed before it;
    // TearDown() must detach it while both still exist.
    void SetUp() override { processor.addChangeListener (&listener); }
    void TearDown() override { processor.removeChangeListener (&listener); }

    TestProcessor processor { 2, 2 };
    CountingChangeListener listener;
};
} // namespace

TEST_F (ParameterChangeMessages, EqualValueStoresNothingAndSendsNoMessage)
{
    // 0.5 is the value the parameter was registered with, so this write changes nothing.
    processor.setParameter (processor.gainParameter, 0.5f);
    deliverPendingMessages();

    EXPECT_EQ (listener.calls, 0);
    EXPECT_FLOAT_EQ (processor.getParameter (processor.gainParameter), 0.5f);
}

TEST_F (ParameterChangeMessages, DifferentValueIsStoredAndAnnouncedWithTheProcessorAsSource)
{
    // The new value can be read back before the message is delivered; only the announcement waits
    // for the message loop.
    processor.setParameter (processor.gainParameter, 0.75f);
    EXPECT_FLOAT_EQ (processor.getParameter (processor.gainParameter), 0.75f);

    deliverPendingMessages();
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.lastSource, &processor);
}

TEST_F (ParameterChangeMessages, TwoChangesBeforeDeliveryGiveOneDelivery)
{
    processor.setParameter (processor.gainParameter, 0.1f);
    processor.setParameter (processor.modeParameter, 1.0f);
    deliverPendingMessages();

    EXPECT_EQ (listener.calls, 1);
    // The one delivery finds both values in place.
    EXPECT_FLOAT_EQ (processor.getParameter (processor.gainParameter), 0.1f);
    EXPECT_FLOAT_EQ (processor.getParameter (processor.modeParameter), 1.0f);

    // A change made after the delivery starts a new message, so merging covers only writes that
    // are still undelivered.
    processor.setParameter (processor.gainParameter, 0.2f);
    deliverPendingMessages();
    EXPECT_EQ (listener.calls, 2);
}

TEST_F (ParameterChangeMessages, NaNAlwaysCountsAsAChange)
{
    // NaN compares unequal to itself, so an inequality test sees a change even when the stored
    // value is already NaN. The second write below therefore sends another message.
    const float nan = std::numeric_limits<float>::quiet_NaN();

    processor.setParameter (processor.gainParameter, nan);
    deliverPendingMessages();
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (std::isnan (processor.getParameter (processor.gainParameter)));

    processor.setParameter (processor.gainParameter, nan);
    deliverPendingMessages();
    EXPECT_EQ (listener.calls, 2);
}

TEST (OrvaAudioProcessorParameters, IndicesNamesDefaultsAndText)
{
    TestProcessor processor (2, 2);

    EXPECT_EQ (processor.gainParameter, 0);
    EXPECT_EQ (processor.modeParameter, 1);
    EXPECT_EQ (processor.getNumParameters(), 2);
    EXPECT_EQ (processor.getParameterName (processor.gainParameter), "Gain");
    EXPECT_EQ (processor.getParameterName (processor.modeParameter), "Mode");

    // General number format, not fixed-point with no decimals.
    processor.setParameter (processor.gainParameter, 0.25f);
    EXPECT_EQ (processor.getParameterText (processor.gainParameter), "0.25");
}

TEST (OrvaAudioProcessorParameters, BankKeepsDefaultAndDoesNotMoveWithinItsReservation)
{
    orva::ParameterBank bank;
    const int first = bank.pushParameter ("First", 0.3f);
    // Code may hold a reference to a parameter while others are added; the address must stay put
    // as long as the bank stays within its reserved count.
    const auto* firstAddress = &bank[first];

    // Starts at 1 because "First" already took index 0, so the loop fills the reservation exactly.
    for (int i = 1; i < orva::ParameterBank::reservedParameterCount; ++i)
        EXPECT_EQ (bank.pushParameter ("P" + juce::String (i), 0.0f), i);

    EXPECT_EQ (&bank[first], firstAddress);
    // Writing the value must leave defaultValue at 0.3, so the two have to be stored separately.
    bank[first].value = 0.9f;
    EXPECT_FLOAT_EQ (bank[first].defaultValue, 0.3f);
    EXPECT_FLOAT_EQ (bank[first].value, 0.9f);

    // Growing past the reservation keeps every value.
    bank.pushParameter ("Beyond", 0.0f);
    // Only values and names are checked after growing past the reservation; the old address is no
    // longer relied on.
    EXPECT_EQ (bank.size(), orva::ParameterBank::reservedParameterCount + 1);
    EXPECT_FLOAT_EQ (bank[first].value, 0.9f);
    EXPECT_EQ (bank[first].name, "First");
}

TEST (OrvaAudioProcessorFixedAnswers, ProcessorWithoutParametersOrPrograms)
{
    EmptyProcessor processor;

    EXPECT_EQ (processor.getName(), "Empty");
    EXPECT_EQ (processor.getNumParameters(), 0);
    // One program is reported although there is none to choose, with index 0 and an empty name.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.createEditor(), nullptr);
    EXPECT_FALSE (processor.hasEditor());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 0);
}

struct ChannelCountCase
{
    int inputs;
    int outputs;
};

class OrvaAudioProcessorChannelCounts : public testing::TestWithParam<ChannelCountCase>
{
};

TEST_P (OrvaAudioProcessorChannelCounts, DeclaresItsCountsToTheFramework)
{
    // Unequal counts such as 1 in and 3 out show that inputs and outputs are not swapped or tied
    // together.
    const auto [inputs, outputs] = GetParam();
    TestProcessor processor (inputs, outputs);

    EXPECT_EQ (processor.getTotalNumInputChannels(), inputs);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), outputs);
}

INSTANTIATE_TEST_SUITE_P (Layouts, OrvaAudioProcessorChannelCounts,
                          testing::Values (ChannelCountCase { 0, 2 }, ChannelCountCase { 2, 2 },
                                           ChannelCountCase { 4, 8 }, ChannelCountCase { 8, 8 },
                                           ChannelCountCase { 10, 10 }, ChannelCountCase { 1, 3 }));

TEST (OrvaAudioProcessorChannelNames, SingleChannelsCountFromZero)
{
    TestProcessor processor (2, 3);

    EXPECT_EQ (processor.getOutputChannelName (0), "OUT0");
    EXPECT_EQ (processor.getOutputChannelName (1), "OUT1");
    EXPECT_EQ (processor.getOutputChannelName (2), "OUT2");
    EXPECT_EQ (processor.getInputChannelName (0), "IN0");
    EXPECT_EQ (processor.getInputChannelName (1), "IN1");
    EXPECT_FALSE (processor.isOutputChannelStereoPair (0));
    EXPECT_FALSE (processor.isInputChannelStereoPair (1));
}

TEST (OrvaAudioProcessorChannelNames, FlaggedPairCountsFromOneAndOwnNamesWin)
{
    TestProcessor processor (2, 4);
    // Pair 0 covers channels 0 and 1, and both get the label "OUT1/2". Channel 2 is in no flagged
    // pair and keeps its zero-based name "OUT2".
    processor.flagOutputPair (0);
    // A name set by hand replaces the generated one for that channel only; input 0 still answers
    // "IN0".
    processor.nameInput (1, "Line");

    EXPECT_EQ (processor.getOutputChannelName (0), "OUT1/2");
    EXPECT_EQ (processor.getOutputChannelName (1), "OUT1/2");
    EXPECT_TRUE (processor.isOutputChannelStereoPair (0));
    EXPECT_TRUE (processor.isOutputChannelStereoPair (1));
    EXPECT_EQ (processor.getOutputChannelName (2), "OUT2");
    EXPECT_FALSE (processor.isOutputChannelStereoPair (2));

    EXPECT_EQ (processor.getInputChannelName (0), "IN0");
    EXPECT_EQ (processor.getInputChannelName (1), "Line");
}
