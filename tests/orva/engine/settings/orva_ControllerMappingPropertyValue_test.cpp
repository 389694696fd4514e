/*
 * Checks how a controller slot turns into text and back. The text is the device name followed by "
 * channel:N mapping:M", and fromString must take apart whatever toString puts together, as well as
 * shorter forms that leave out one part or both.
 */
#include <gtest/gtest.h>

#include "orva/engine/settings/orva_ControllerMappingPropertyValue.h"

namespace
{
using orva::ControllerMappingPropertyValue;

TEST (ControllerMappingPropertyValue, DefaultTextStartsWithTheChannel)
{
    const ControllerMappingPropertyValue slot;
    // The leading space separates the device name from the tags, and stays when the name is empty.
    EXPECT_EQ (slot.toString(), " channel:0 mapping:-1");
    EXPECT_EQ (slot.getTypeName(), "ControllerMapping");
    EXPECT_EQ (slot.defaultValue().toString(), " channel:0 mapping:-1");
}

TEST (ControllerMappingPropertyValue, ReadsItsTextForms)
{
    // A missing mapping reads as 0, not as the -1 of a default slot: "Deck channel:3" gives 3 and
    // 0. The tags match in any letter case.
    const struct
    {
        const char* text;
        const char* device;
        int channel;
        int layout;
    } cases[] = {
        { "Vestax PC-CONTROLLER channel:1 mapping:0", "Vestax PC-CONTROLLER", 1, 0 },
        { " channel:0 mapping:-1", "", 0, -1 },
        { "Deck channel:3", "Deck", 3, 0 },
        { "Only a name", "Only a name", 0, 0 },
        { "DECK CHANNEL:4 MAPPING:7", "DECK", 4, 7 },
        { "USB IMIX Port 1 channel:16 mapping:16", "USB IMIX Port 1", 16, 16 },
    };

    for (const auto& c : cases)
    {
        ControllerMappingPropertyValue slot;
        slot.fromString (c.text);
        EXPECT_EQ (slot.getDeviceName(), c.device) << c.text;
        EXPECT_EQ (slot.getChannel(), c.channel) << c.text;
        EXPECT_EQ (slot.getLayout(), c.layout) << c.text;
    }
}

TEST (ControllerMappingPropertyValue, RoundTrip)
{
    const ControllerMappingPropertyValue slot ("Vestax PC-CONTROLLER", 1, 0);
    EXPECT_EQ (slot.toString(), "Vestax PC-CONTROLLER channel:1 mapping:0");

    ControllerMappingPropertyValue read;
    read.fromString (slot.toString());
    EXPECT_EQ (read.toString(), slot.toString());
    EXPECT_TRUE (read.hasSameTypeAs (slot));
}
} // namespace
