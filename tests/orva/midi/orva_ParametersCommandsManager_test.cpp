/*
 * Checks the 32-bit words that carry a parameter command, and the registry that maps channel ids
 * to devices. A word holds a marker, action, channel, parameter and value; the static helpers read
 * or replace one field and leave the others alone. The registry turns a device into its channel
 * id, which can then be written into a word. It is one shared object, so the registry test has to
 * remove its devices again.
 */
#include <gtest/gtest.h>

#include "orva/midi/orva_ParametersCommandsManager.h"
#include "support/midi_CommandFixtures.h"

namespace
{
using orva::ParametersCommandsManager;
using Words = ParametersCommandsManager;

TEST (ParameterCommandWords, PackAndUnpackTheFields)
{
    // From the top: marker F in four bits, action in four, then a byte each for channel, parameter
    // and value. Here F, 15, 2, 57 (0x39) and 0 give 0xFF023900.
    EXPECT_EQ ((juce::uint32) Words::makeParameterCommand (15, 2, 57, 0), 0xFF023900u);
    EXPECT_LT (Words::makeParameterCommand (15, 2, 57, 0), 0) << "negative as a signed id";
    EXPECT_EQ ((juce::uint32) Words::makeParameterCommand (7, 2, 56, 0), 0xF7023800u);
    EXPECT_EQ ((juce::uint32) Words::makeParameterCommand (0, 2, 49, 0), 0xF0023100u);
    EXPECT_EQ ((juce::uint32) Words::makeParameterCommand (255, 1, 2, 3) >> 28, 0xFu) << "an action above 15 keeps the marker";

    const auto word = Words::makeParameterCommand (13, 255, 201, 77);
    EXPECT_EQ (Words::getAction (word), 13);
    EXPECT_EQ (Words::getDeviceChannelId (word), 255);
    EXPECT_EQ (Words::getDeviceParameterId (word), 201);
    EXPECT_EQ (Words::getParameterValue (word), 77);
    EXPECT_TRUE (Words::isBroadcastCommand (word));
    EXPECT_FALSE (Words::isFocusCommand (word));

    // Channel 0 means focus and 255 broadcast. Changing the one into the other therefore loses
    // nothing but the channel, and the word comes back intact.
    EXPECT_EQ (Words::makeFocusCommand (word), Words::makeParameterCommand (13, 0, 201, 77));
    EXPECT_EQ (Words::makeBroadcastCommand (Words::makeFocusCommand (word)), word);
    EXPECT_EQ (Words::makeDeviceCommand (word, (unsigned char) 3), Words::makeParameterCommand (13, 3, 201, 77));
    EXPECT_EQ (Words::setAction (word, 7), Words::makeParameterCommand (7, 255, 201, 77));
    EXPECT_EQ (Words::setParameterValue (word, 200), Words::makeParameterCommand (13, 255, 201, 200));
    EXPECT_TRUE (Words::isActionBelongingToValueFamily (word));
    EXPECT_FALSE (Words::isActionBelongingToValueFamily (Words::setAction (word, 11)));

    // An ordinary id below 0x10000 has channel byte 0: callers test the marker first.
    EXPECT_FALSE (Words::isParameterCommand (0x20051));
    // These readers do not look at the marker: 0x20051 reports channel 2, and 0x3001 passes as a
    // focus command, though neither is a parameter command.
    EXPECT_EQ (Words::getDeviceChannelId (0x20051), 2);
    EXPECT_TRUE (Words::isFocusCommand (0x3001));
    EXPECT_TRUE (Words::isParameterCommand ((juce::CommandID) 0xF0000000u));
    EXPECT_FALSE (Words::isParameterCommand (0x7FFFFFFF));

    // The value is left out of the comparison while the action counts. Without the marker even two
    // equal ids are not the same parameter command.
    EXPECT_TRUE (Words::areTheSameParameterCommand (Words::setParameterValue (word, 1), Words::setParameterValue (word, 2)));
    EXPECT_FALSE (Words::areTheSameParameterCommand (word, Words::setAction (word, 12)));
    EXPECT_FALSE (Words::areTheSameParameterCommand (0x20051, 0x20051));
}

struct Normalisation
{
    unsigned char action;
    unsigned char value;
    float expected;
};

class NormalisedValue : public ::testing::TestWithParam<Normalisation> {};

TEST_P (NormalisedValue, FollowsTheAction)
{
    const auto& row = GetParam();
    const auto word = Words::makeParameterCommand (row.action, 2, 49, row.value);
    EXPECT_FLOAT_EQ (Words::getNormalizedParameterValue (word), row.expected)
        << "action " << (int) row.action << " value " << (int) row.value;
}

// Action 15 is value / 255, with 127 and 128 both set to 0.5, and 14 is its mirror image. Action
// 13 scales the lower half by 127, so 64 gives about 0.252 instead of 0.251, and 12 mirrors that.
// Actions 7 and 0 carry no value and give 0.
INSTANTIATE_TEST_SUITE_P (
    Actions, NormalisedValue,
    ::testing::Values (Normalisation { 15, 127, 0.5f }, Normalisation { 15, 128, 0.5f },
                       Normalisation { 15, 126, 126.0f / 255.0f }, Normalisation { 15, 129, 129.0f / 255.0f },
                       Normalisation { 15, 0, 0.0f }, Normalisation { 15, 255, 1.0f },
                       Normalisation { 14, 127, 0.5f }, Normalisation { 14, 0, 1.0f }, Normalisation { 14, 255, 0.0f },
                       Normalisation { 13, 0, 0.0f }, Normalisation { 13, 127, 0.5f }, Normalisation { 13, 128, 0.5f },
                       Normalisation { 13, 255, 1.0f }, Normalisation { 13, 64, 64.0f / 127.0f * 0.5f },
                       Normalisation { 12, 0, 1.0f }, Normalisation { 12, 127, 0.5f }, Normalisation { 12, 128, 0.5f },
                       Normalisation { 12, 255, 0.0f }, Normalisation { 7, 200, 0.0f }, Normalisation { 0, 99, 0.0f }));

TEST (NormalisedValueExactness, MiddleOfTheLinearActionsIsExact)
{
    // Exactly, not nearly: the decks compare with 0.5.
    EXPECT_EQ (Words::getNormalizedParameterValue (Words::makeParameterCommand (15, 2, 57, 127)), 0.5f);
    // Plain division would give 1 - 128 / 255, about 0.498, so the middle needs its own case.
    EXPECT_EQ (Words::getNormalizedParameterValue (Words::makeParameterCommand (14, 2, 57, 128)), 0.5f);
}

TEST (DeviceRegistry, FirstDeviceOfAChannelWinsAndRemovalMovesTheLastEntry)
{
    // The counts below assume that no other test has left a device registered.
    auto* registry = ParametersCommandsManager::getInstance();
    ASSERT_NE (registry, nullptr);
    EXPECT_EQ (ParametersCommandsManager::getInstance(), registry);

    // These live on the stack while the registry stores their addresses, so the registered ones
    // must be removed before the test returns.
    miditest::RecordingTarget a, b, c, d, intruder;
    registry->registerNewDevice (&a, 101, "A");
    registry->registerNewDevice (&b, 102, "B");
    registry->registerNewDevice (&c, 103, "C");
    registry->registerNewDevice (&intruder, 102, "second on 102");
    registry->registerNewDevice (&d, 104, "D");

    EXPECT_EQ (registry->getDevice (102), &b) << "the first registration of a channel wins";
    EXPECT_EQ (registry->getDeviceName (102), "B");
    EXPECT_EQ (registry->getDevice (199), nullptr);
    // Five calls but four entries: the second device on 102 was turned away.
    EXPECT_EQ (registry->getNumDevices(), 4);
    EXPECT_EQ (registry->makeDeviceCommand (Words::makeParameterCommand (6, 0, 3, 0), &c),
               Words::makeParameterCommand (6, 103, 3, 0));

    // The order A, B, C, D becomes D, B, C. Indices are therefore not stable across a removal, but
    // lookups by channel and by device must be.
    registry->removeDevice (&a); // not the last: D takes its place
    EXPECT_EQ (registry->getDeviceByIndex (0), &d);
    EXPECT_EQ (registry->getNumDevices(), 3);
    for (auto [device, channel] : { std::pair<orva::Device*, int> { &b, 102 }, { &c, 103 }, { &d, 104 } })
    {
        EXPECT_EQ (registry->getDevice ((unsigned char) channel), device) << channel;
        EXPECT_EQ (registry->getDeviceChannelId (device), channel);
    }
    EXPECT_EQ (registry->getDeviceName (104), "D") << "the name stays with its entry";

    registry->removeDevice (&a);
    registry->removeDevice ((unsigned char) 250);
    EXPECT_EQ (registry->getNumDevices(), 3) << "removing what is not there changes nothing";

    registry->removeDevice ((unsigned char) 103);
    EXPECT_EQ (registry->getDevice (103), nullptr);
    registry->removeDevice (&b);
    registry->removeDevice (&d);
    EXPECT_EQ (registry->getNumDevices(), 0);
}
} // namespace
