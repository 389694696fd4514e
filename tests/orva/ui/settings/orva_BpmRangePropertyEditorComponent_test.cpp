// The tempo-range presets over the stored range: what is shown, what is written, and
// the detection range handed to tempo detection.

#include "orva/core/audio/orva_Bpm.h"
#include "orva/engine/settings/orva_PropertyEditor.h"
#include "orva/ui/settings/orva_BpmRangePropertyEditorComponent.h"
#include "orva/utility/orva_PropertyValueTypes.h"
#include "support/orvatest_MessageWaits.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Gives (-1, -1) when the value holds no int pair, so a wrong type shows up as a failed comparison
// with readable numbers instead of a null dereference.
std::pair<int, int> pairOf (const orva::PropertyValue& value)
{
    const auto* pair = dynamic_cast<const orva::IntPairPropertyValue*> (value.asCustomValue());
    return pair != nullptr ? std::make_pair (pair->getFirst(), pair->getSecond()) : std::make_pair (-1, -1);
}

// Matching goes by the lower tempo: 78-200 shows the 78-155 preset and stays stored as 78-200. A
// lower tempo of 100 belongs to no preset, so 78-155 is shown, stored and handed on as the
// detection range.
TEST (BpmRangeControl, ShowsThePresetOfTheLowerTempoAndReplacesAnUnknownOne)
{
    struct Case
    {
        int lower, upper;
        const char* shown;
        std::pair<int, int> storedAfterwards;
        std::pair<int, int> detectionRange; // -1: untouched
    };
    const Case cases[] = {
        { 98, 195, "Techno /Dance (98 - 195)", { 98, 195 }, { -1, -1 } },
        { 78, 200, "House / Pop / Rock (78 - 155)", { 78, 200 }, { -1, -1 } },
        { 58, 115, "Hip-Hop / R'n'B (58 - 115)", { 58, 115 }, { -1, -1 } },
        { 100, 180, "House / Pop / Rock (78 - 155)", { 78, 155 }, { 78, 155 } },
    };
    for (const auto& c : cases)
    {
        // The pending tempos are static and outlive a row; -1 makes "untouched" visible for the
        // next one.
        orva::Bpm::pendingMinBpm = orva::Bpm::pendingMaxBpm = -1;
        orva::PropertyValue range (orva::IntPairPropertyValue (c.lower, c.upper));
        // The component holds on to the value by address, so the value is declared first and
        // destroyed last.
        std::unique_ptr<juce::Component> component (orva::BpmRangePropertyEditor().createEditorComponentFor (&range));
        auto& control = dynamic_cast<orva::BpmRangePropertyEditorComponent&> (*component);
        auto& box = control.getPresetBox();
        EXPECT_EQ (box.getName(), "bpmRangePresets");
        EXPECT_EQ (box.getNumItems(), 4);

        if (c.detectionRange.first > 0)
            EXPECT_EQ (pairOf (range), std::make_pair (c.lower, c.upper)) << "replaced only when the list's notification arrives";
        ASSERT_TRUE (orvatest::deliverPosted()) << "the list's notification was delivered";

        EXPECT_EQ (box.getText(), c.shown) << c.lower << "-" << c.upper;
        EXPECT_EQ (pairOf (range), c.storedAfterwards) << c.lower << "-" << c.upper;
        EXPECT_EQ (std::make_pair (orva::Bpm::pendingMinBpm, orva::Bpm::pendingMaxBpm), c.detectionRange) << c.lower;
    }
}

// Covers both directions: a pick in the list reaches the value and the pending range, and a write
// to the value reaches the list.
TEST (BpmRangeControl, APickStoresThePairAndSetsTheDetectionRangeAndFollowsOthers)
{
    orva::PropertyValue range (orva::IntPairPropertyValue (78, 155));
    std::unique_ptr<juce::Component> component (orva::BpmRangePropertyEditor().createEditorComponentFor (&range));
    auto& box = dynamic_cast<orva::BpmRangePropertyEditorComponent&> (*component).getPresetBox();

    // An asynchronous notification stores nothing until the posted messages are run on the next
    // line.
    box.setSelectedId (4, juce::sendNotificationAsync); // "None (40 - 240)", as a pick does
    ASSERT_TRUE (orvatest::deliverPosted()) << "the pick's notification was delivered";
    EXPECT_EQ (pairOf (range), std::make_pair (40, 240));
    EXPECT_EQ (std::make_pair (orva::Bpm::pendingMinBpm, orva::Bpm::pendingMaxBpm), std::make_pair (40, 240));

    // No messages are run between this write and the check, so the list has to follow within the
    // assignment itself.
    range = orva::IntPairPropertyValue (58, 115);
    EXPECT_EQ (box.getSelectedId(), 1);
}
} // namespace
