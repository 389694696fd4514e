/*
 * Checks which kinds of value each settings editor accepts, when the integer editor offers a reset
 * value, and that a cloned editor carries its own state. The acceptance test is driven by a table
 * with a row for each editor and a flag for each sample value, matched by position. The clone
 * tests cast the result back to the concrete class to reach its getters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "orva/engine/settings/orva_PropertyEditor.h"
#include "orva/utility/orva_PropertyValueTypes.h"

namespace
{
using namespace orva;

TEST (PropertyEditor, WhatEachEditorAccepts)
{
    // The first value is default constructed and holds nothing, and every editor in the table has
    // to refuse it.
    const PropertyValue undefined, boolean (true), integer (3), real (0.5), text ("t"),
        pair { IntPairPropertyValue (78, 155) }, colour { ColourPropertyValue() };
    // A value added here needs a flag at the same position in every row, because the loop indexes
    // accepts with the position in this list.
    const std::vector<const PropertyValue*> values { &undefined, &boolean, &integer, &real, &text, &pair, &colour };

    const struct
    {
        const char* name;
        std::shared_ptr<PropertyEditor> editor;
        std::vector<bool> accepts; // in the order of values above
    } cases[] = {
        { "default", std::make_shared<DefaultPropertyEditor>(), { false, true, true, true, true, true, true } },
        { "bool", std::make_shared<BoolPropertyEditor>(), { false, true, true, true, true, true, true } },
        { "int", std::make_shared<IntPropertyEditor> (0, 60), { false, true, true, true, true, true, true } },
        { "double", std::make_shared<DoublePropertyEditor> (1, 60, 1), { false, true, true, true, true, true, true } },
        { "string", std::make_shared<StringPropertyEditor>(), { false, false, false, false, true, false, false } },
        { "file", std::make_shared<FilePropertyEditor> (true, "Browse"), { false, false, false, false, true, false, false } },
        { "list", std::make_shared<ListPropertyEditor> (juce::StringArray { "a" }), { false, false, true, false, true, false, false } },
        { "bpm", std::make_shared<BpmRangePropertyEditor>(), { false, false, false, false, false, true, false } },
    };

    // A failure names the editor and the position counted from 0, so "bpm with value 5" means the
    // int pair.
    for (const auto& c : cases)
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ (c.editor->canEdit (*values[i]), c.accepts[i]) << c.name << " with value " << i;
}

TEST (PropertyEditor, IntEditorResetValue)
{
    // Without a third argument the default is -1, which lies outside 0 to 60 and so means that
    // there is nothing to reset to. Both limits count as inside: 0 and 60 give a reset value, 61
    // does not.
    EXPECT_EQ (IntPropertyEditor (0, 60).getDefaultValue(), -1);
    EXPECT_FALSE (IntPropertyEditor (0, 60).hasResetValue());
    EXPECT_TRUE (IntPropertyEditor (0, 60, 60).hasResetValue());
    EXPECT_TRUE (IntPropertyEditor (0, 60, 0).hasResetValue());
    EXPECT_FALSE (IntPropertyEditor (0, 60, 61).hasResetValue());

    auto clone = IntPropertyEditor (0, 60).clone();
    auto* intClone = dynamic_cast<IntPropertyEditor*> (clone.get());
    ASSERT_NE (intClone, nullptr);
    EXPECT_EQ (intClone->getDefaultValue(), -1) << "the clone keeps the out-of-range default";
}

TEST (PropertyEditor, ClonesAreDeepCopies)
{
    juce::StringArray items { "one", "two" };
    auto list = std::make_unique<ListPropertyEditor> (items);
    // The source array grows after the editor is built, and the editor is destroyed after it is
    // cloned. The clone shows exactly two items only if they were copied at both steps.
    items.add ("three");
    auto listClone = list->clone();
    list.reset();
    EXPECT_EQ (dynamic_cast<ListPropertyEditor*> (listClone.get())->getItems(), juce::StringArray ({ "one", "two" }));

    // The original is a temporary that is gone when this statement ends, so the clone cannot lean
    // on it.
    auto fileClone = FilePropertyEditor (false, "Choose").clone();
    auto* file = dynamic_cast<FilePropertyEditor*> (fileClone.get());
    ASSERT_NE (file, nullptr);
    EXPECT_FALSE (file->choosesDirectory());
    EXPECT_EQ (file->getBrowseButtonText(), "Choose");

    auto doubleClone = DoublePropertyEditor (1, 60, 0.5).clone();
    auto* real = dynamic_cast<DoublePropertyEditor*> (doubleClone.get());
    ASSERT_NE (real, nullptr);
    EXPECT_EQ (real->getMinimum(), 1.0);
    EXPECT_EQ (real->getMaximum(), 60.0);
    EXPECT_EQ (real->getInterval(), 0.5);
}
} // namespace
