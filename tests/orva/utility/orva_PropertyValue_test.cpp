/*
 * Checks a value that holds one of several types, from undefined through bool, int, double and
 * string to custom classes, and that tells its listeners when it is assigned. The table-driven
 * parts run their rows through one short body each: writing a value as text, parsing text into a
 * value of fixed type, or reading from a property set with fallbacks. The other tests cover type
 * names, equality, notification, swapping, cloning and the XML form. Listeners are registered by
 * raw pointer, so the tests remove them before they go out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/utility/orva_PropertyValue.h"
#include "orva/utility/orva_PropertyValueTypes.h"

namespace
{
using orva::ColourPropertyValue;
using orva::ComponentPropertyValue;
using orva::IntPairPropertyValue;
using orva::PropertyValue;

// Counts the callbacks and keeps the arguments of the latest one, so a test can check how often it
// was told and by which object.
struct RecordingListener : orva::PropertyValueListener
{
    void propertyValueChanged (const PropertyValue* value, int argument) override
    {
        ++calls;
        lastValue = value;
        lastArgument = argument;
    }

    int calls = 0;
    const PropertyValue* lastValue = nullptr;
    // Starts at -1 because the tests expect 0 to be delivered; a listener that was not called
    // stays distinguishable.
    int lastArgument = -1;
};

// ---------------------------------------------------------------------------------------
struct TextFormCase
{
    // Becomes the suffix of the generated test name, so it has to be unique within the table and
    // made of letters, digits or underscores.
    const char* name;
    PropertyValue value;
    const char* expected;
};

class PropertyValueTextForm : public testing::TestWithParam<TextFormCase>
{
};

TEST_P (PropertyValueTextForm, WritesTheTextForm)
{
    EXPECT_EQ (GetParam().value.toRawString(), juce::String (GetParam().expected));
}

// Doubles are written with nine significant digits: a third gives 0.333333333, 123456789 still
// fits, and 1234567890 has ten digits and turns to exponent form. Colours are written as hex
// without leading zeros, so opaque black is ff000000 but transparent black is just 0.
INSTANTIATE_TEST_SUITE_P (
    Values, PropertyValueTextForm,
    testing::Values (TextFormCase { "undefined", PropertyValue(), "" },
                     TextFormCase { "boolTrue", PropertyValue (true), "1" },
                     TextFormCase { "boolFalse", PropertyValue (false), "0" },
                     TextFormCase { "intNegative", PropertyValue (-7), "-7" },
                     TextFormCase { "intZero", PropertyValue (0), "0" },
                     TextFormCase { "doubleWhole", PropertyValue (30.0), "30" },
                     TextFormCase { "doubleDecimal", PropertyValue (0.8), "0.8" },
                     TextFormCase { "doubleThird", PropertyValue (1.0 / 3.0), "0.333333333" },
                     TextFormCase { "doubleNineDigits", PropertyValue (123456789.0), "123456789" },
                     TextFormCase { "doubleTenDigits", PropertyValue (1234567890.0), "1.23456789e+09" },
                     TextFormCase { "doubleNegative", PropertyValue (-2.5), "-2.5" },
                     TextFormCase { "string", PropertyValue (juce::String ("Some text")), "Some text" },
                     TextFormCase { "literal", PropertyValue ("literal"), "literal" },
                     TextFormCase { "intPair", PropertyValue (IntPairPropertyValue (78, 155)), "78,155" },
                     TextFormCase { "opaqueBlack", PropertyValue (ColourPropertyValue (juce::Colour (0xff000000))), "ff000000" },
                     TextFormCase { "transparentBlack", PropertyValue (ColourPropertyValue (juce::Colour (0x00000000))), "0" },
                     TextFormCase { "component", PropertyValue (ComponentPropertyValue()), "" }),
    [] (const auto& info) { return std::string (info.param.name); });

// ---------------------------------------------------------------------------------------
struct ParseCase
{
    const char* name;
    // Fixes the type that the text is parsed into; its content differs from the expected result in
    // most rows, so that a parse that did nothing would show.
    PropertyValue start;
    const char* text;
    PropertyValue expected;
};

class PropertyValueParsing : public testing::TestWithParam<ParseCase>
{
};

TEST_P (PropertyValueParsing, ParsesIntoTheCurrentType)
{
    // Works on a copy, since the parameter is const and is needed again for the type check.
    PropertyValue value (GetParam().start);
    value.fromRawString (GetParam().text);
    // Checked apart from equality, because custom values of different classes can compare equal
    // when their texts match.
    EXPECT_TRUE (value.hasSameTypeAs (GetParam().start)) << "the type must not change";
    EXPECT_TRUE (value == GetParam().expected) << value.toRawString();
}

// Bools go by the number in the text: 2 is true, while the word true holds no number and gives
// false. Ints stop at the first character that does not fit, so 12abc gives 12, and a plus sign
// gives 0. A pair without a comma puts its number in the second place: 5 becomes 0,5. Colours use
// the last eight hex digits, so 12-34ff102030 gives ff102030. An undefined value has no type to
// parse into and stays undefined.
INSTANTIATE_TEST_SUITE_P (
    Texts, PropertyValueParsing,
    testing::Values (ParseCase { "boolOne", PropertyValue (false), "1", PropertyValue (true) },
                     ParseCase { "boolTwo", PropertyValue (false), "2", PropertyValue (true) },
                     ParseCase { "boolZero", PropertyValue (true), "0", PropertyValue (false) },
                     ParseCase { "boolTrueWord", PropertyValue (true), "true", PropertyValue (false) },
                     ParseCase { "boolEmpty", PropertyValue (true), "", PropertyValue (false) },
                     ParseCase { "intTrailingLetters", PropertyValue (0), "12abc", PropertyValue (12) },
                     ParseCase { "intLetters", PropertyValue (5), "abc", PropertyValue (0) },
                     ParseCase { "intPlusSign", PropertyValue (5), "+5", PropertyValue (0) },
                     ParseCase { "intLeadingBlank", PropertyValue (0), " -7", PropertyValue (-7) },
                     ParseCase { "double", PropertyValue (0.0), "0.25", PropertyValue (0.25) },
                     ParseCase { "doubleNoDigits", PropertyValue (3.0), "x", PropertyValue (0.0) },
                     ParseCase { "string", PropertyValue ("a"), " kept as is ", PropertyValue (" kept as is ") },
                     ParseCase { "intPair", PropertyValue (IntPairPropertyValue()), "78,155", PropertyValue (IntPairPropertyValue (78, 155)) },
                     ParseCase { "intPairNoComma", PropertyValue (IntPairPropertyValue (1, 1)), "5", PropertyValue (IntPairPropertyValue (0, 5)) },
                     ParseCase { "intPairEmpty", PropertyValue (IntPairPropertyValue (1, 1)), "", PropertyValue (IntPairPropertyValue (0, 0)) },
                     ParseCase { "colour", PropertyValue (ColourPropertyValue()), "FF102030", PropertyValue (ColourPropertyValue (juce::Colour (0xff102030))) },
                     ParseCase { "colourLastEightDigits", PropertyValue (ColourPropertyValue()), "12-34ff102030", PropertyValue (ColourPropertyValue (juce::Colour (0xff102030))) },
                     ParseCase { "undefined", PropertyValue(), "12", PropertyValue() }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (PropertyValue, ColourParsingGivesTheChannels)
{
    ColourPropertyValue colour;
    // The digits are read in the order alpha, red, green, blue, two for each channel; upper case
    // is accepted although the written form is lower case.
    colour.fromString ("FF102030");
    EXPECT_EQ (colour.getColour().getAlpha(), 0xff);
    EXPECT_EQ (colour.getColour().getRed(), 0x10);
    EXPECT_EQ (colour.getColour().getGreen(), 0x20);
    EXPECT_EQ (colour.getColour().getBlue(), 0x30);
}

TEST (PropertyValue, IntPairRoundTrip)
{
    IntPairPropertyValue pair;
    pair.fromString ("78,155");
    EXPECT_EQ (pair.getFirst(), 78);
    EXPECT_EQ (pair.getSecond(), 155);
    EXPECT_EQ (pair.toString(), "78,155");
}

// ---------------------------------------------------------------------------------------
TEST (PropertyValue, TypeTestsAndNames)
{
    EXPECT_TRUE (PropertyValue (1.5).isDouble());
    EXPECT_FALSE (PropertyValue (true).isDouble());
    EXPECT_TRUE (PropertyValue (true).isBool());
    EXPECT_TRUE (PropertyValue (3).isInt());
    // A literal has to become a string. With a bool constructor alone beside the one for
    // juce::String, the language would prefer the built-in conversion from pointer to bool.
    EXPECT_TRUE (PropertyValue ("x").isString());
    EXPECT_TRUE (PropertyValue (IntPairPropertyValue()).isCustomValue());
    EXPECT_FALSE (PropertyValue().isDefined());

    EXPECT_EQ (PropertyValue().getTypeName(), "");
    EXPECT_EQ (PropertyValue (true).getTypeName(), "bool");
    EXPECT_EQ (PropertyValue (1).getTypeName(), "int");
    EXPECT_EQ (PropertyValue (1.0).getTypeName(), "double");
    EXPECT_EQ (PropertyValue ("a").getTypeName(), "string");
    // All custom values share one kind inside the value, so the name has to come from the held
    // class itself.
    EXPECT_EQ (PropertyValue (IntPairPropertyValue()).getTypeName(), "IntPair");
    EXPECT_EQ (PropertyValue (ColourPropertyValue()).getTypeName(), "Colour");
    EXPECT_EQ (PropertyValue (ComponentPropertyValue()).getTypeName(), "Component");

    EXPECT_TRUE (PropertyValue (4).isOfType ("int"));
    EXPECT_FALSE (PropertyValue (4).isOfType ("double"));
    EXPECT_TRUE (PropertyValue (IntPairPropertyValue()).isOfType ("IntPair"));
    EXPECT_FALSE (PropertyValue (IntPairPropertyValue()).isOfType ("Colour"));

    // The list starts with the name of the undefined type and leaves out custom classes, whose
    // names are known to the classes alone.
    EXPECT_EQ (PropertyValue::getBuiltinTypeStrings(), juce::StringArray ({ "", "bool", "int", "double", "string" }));
}

TEST (PropertyValue, SameTypeComparesTagsAndCustomClasses)
{
    // The content plays no part: 1 and 2 have the same type, whereas 1 and 2.0 do not.
    EXPECT_TRUE (PropertyValue (1).hasSameTypeAs (PropertyValue (2)));
    EXPECT_FALSE (PropertyValue (1).hasSameTypeAs (PropertyValue (2.0)));
    EXPECT_TRUE (PropertyValue (IntPairPropertyValue (1, 2)).hasSameTypeAs (PropertyValue (IntPairPropertyValue())));
    // Both are custom values, so comparing the kind is not enough; the held classes have to match
    // too.
    EXPECT_FALSE (PropertyValue (IntPairPropertyValue()).hasSameTypeAs (PropertyValue (ColourPropertyValue())));
    EXPECT_FALSE (PropertyValue (IntPairPropertyValue()).hasSameTypeAs (PropertyValue (5)));
}

TEST (PropertyValue, Equality)
{
    EXPECT_TRUE (PropertyValue (1) != PropertyValue (1.0)) << "different types differ";
    EXPECT_TRUE (PropertyValue (2) == PropertyValue (2));
    EXPECT_TRUE (PropertyValue ("Abc") != PropertyValue ("abc")) << "texts compare case-sensitively";
    EXPECT_TRUE (PropertyValue() == PropertyValue());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Follows the floating-point rule that NaN differs from itself. Code that looks for changes by
    // comparing values would see one here each time.
    EXPECT_TRUE (PropertyValue (nan) != PropertyValue (nan));

    // Two separate labels, so the equality below shows that the component pointers are not
    // compared.
    juce::Label first, second;
    EXPECT_TRUE (PropertyValue (ComponentPropertyValue (&first)) == PropertyValue (ComponentPropertyValue (&second)))
        << "component values compare by their empty texts";

    // Different custom classes with the same text compare equal.
    struct OtherPair : orva::CustomPropertyValue
    {
        std::unique_ptr<CustomPropertyValue> clone() const override { return std::make_unique<OtherPair> (*this); }
        void fromString (const juce::String&) override {}
        juce::String toString() const override { return "1,2"; }
        const CustomPropertyValue& defaultValue() const override { return *this; }
        juce::String getTypeName() const override { return "OtherPair"; }
        bool isOfType (const juce::String& t) const override { return t == "OtherPair"; }
        // Compares the dynamic classes, so a type derived from this one would count as different.
        bool hasSameTypeAs (const CustomPropertyValue& o) const override { return typeid (o) == typeid (*this); }
    };
    // Both write 1,2 and so compare equal, though their classes differ. Equality of custom values
    // therefore does not imply the same type; callers that need that must ask hasSameTypeAs as
    // well.
    EXPECT_TRUE (PropertyValue (OtherPair()) == PropertyValue (IntPairPropertyValue (1, 2)));
}

// ---------------------------------------------------------------------------------------
TEST (PropertyValue, EveryAssignmentNotifiesAlsoAnUnchangedOne)
{
    PropertyValue value (1);
    RecordingListener listener;
    // Registered without the initial update, so the count starts at 0 and covers the assignments
    // alone.
    value.addListenerWithoutUpdate (&listener);

    value = 5;
    value = 5;
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (listener.lastValue, &value);
    EXPECT_EQ (listener.lastArgument, 0);

    value = true;
    value = 2.5;
    value = juce::String ("text");
    value = IntPairPropertyValue (3, 4);
    value.fromRawString ("5,6");
    value.changed();
    value.clear();
    // Two calls come from the int assignments, four from the bool, double, string and pair, and
    // one each from parsing, changed and clear: 2 + 4 + 3 = 9.
    EXPECT_EQ (listener.calls, 9);
    EXPECT_FALSE (value.isDefined());
    // The listener is declared after the value and so is destroyed first; removing it keeps the
    // value from holding a pointer to a dead object.
    value.removeListener (&listener);
}

TEST (PropertyValue, AddingAListenerBringsItUpToDateUnlessAskedNotTo)
{
    PropertyValue value (1);
    RecordingListener updated, quiet;
    value.addListener (&updated);
    value.addListenerWithoutUpdate (&quiet);
    EXPECT_EQ (updated.calls, 1);
    EXPECT_EQ (quiet.calls, 0);

    // Delivers the current value to the one listener given, which makes up for the update left out
    // when it was added.
    value.updateListener (quiet);
    EXPECT_EQ (quiet.calls, 1);
    value.removeListener (&updated);
    value.removeListener (&quiet);
}

TEST (PropertyValue, ListenersStayWithTheirObject)
{
    PropertyValue source (1);
    RecordingListener sourceListener;
    source.addListenerWithoutUpdate (&sourceListener);

    PropertyValue copy (source);
    EXPECT_EQ (copy.getNumListeners(), 0) << "a copy has no listeners";

    PropertyValue target ("old");
    RecordingListener targetListener;
    target.addListenerWithoutUpdate (&targetListener);

    // Replaces both the type and the content, here a string by an int, while the target's own
    // listener stays registered and is told once. The source does not change, so its listener
    // hears nothing.
    target = source;
    EXPECT_TRUE (target == PropertyValue (1));
    EXPECT_EQ (target.getNumListeners(), 1) << "assignment keeps the target's listeners";
    EXPECT_EQ (targetListener.calls, 1);
    EXPECT_EQ (sourceListener.calls, 0);

    PropertyValue other (2.5);
    // Exchanges the contents but not the listeners: the target's listener is told for a second
    // time, and the object it is given is still the target.
    target.swap (other);
    EXPECT_TRUE (target == PropertyValue (2.5));
    EXPECT_TRUE (other == PropertyValue (1));
    EXPECT_EQ (targetListener.calls, 2);
    EXPECT_EQ (targetListener.lastValue, &target);

    target.removeListener (&targetListener);
    source.removeListener (&sourceListener);
}

TEST (PropertyValue, SwapTellsBothSidesThisOneFirst)
{
    struct OrderListener : orva::PropertyValueListener
    {
        void propertyValueChanged (const PropertyValue* value, int) override { order.push_back (value); }
        std::vector<const PropertyValue*> order;
    } listener;

    PropertyValue first (1), second (2);
    first.addListenerWithoutUpdate (&listener);
    second.addListenerWithoutUpdate (&listener);
    first.swap (second);
    // One listener sits on both values, so the order in which the two are told can be read from a
    // single list.
    ASSERT_EQ (listener.order.size(), 2u);
    EXPECT_EQ (listener.order[0], &first);
    EXPECT_EQ (listener.order[1], &second);
    first.removeListener (&listener);
    second.removeListener (&listener);
}

TEST (PropertyValue, CustomValuesAreHeldAsClones)
{
    IntPairPropertyValue pair (1, 2);
    PropertyValue value (pair);
    // Changes the original after it was stored; the value keeps 1,2 because it holds its own
    // clone.
    pair.setFirst (99);
    EXPECT_EQ (value.toRawString(), "1,2");
    EXPECT_NE (value.asCustomValue(), &pair);

    // The source of this assignment is owned by the value being assigned, so the new clone has to
    // be made before the old payload is released.
    value = *value.asCustomValue(); // assigning its own payload must not read freed memory
    EXPECT_EQ (value.toRawString(), "1,2");
}

// ---------------------------------------------------------------------------------------
TEST (PropertyValue, WritesTheTextFormIntoAPropertySet)
{
    juce::PropertySet set;
    PropertyValue (30.0).writeTo ("rate", set);
    PropertyValue (true).writeTo ("flag", set);
    PropertyValue (IntPairPropertyValue (78, 155)).writeTo ("range", set);
    // Leaves no key behind, so a later read of this name takes the path for an absent key.
    PropertyValue().writeTo ("nothing", set);

    EXPECT_EQ (set.getValue ("rate"), "30");
    EXPECT_EQ (set.getValue ("flag"), "1");
    EXPECT_EQ (set.getValue ("range"), "78,155");
    EXPECT_FALSE (set.containsKey ("nothing")) << "an undefined value stores nothing";
    // Four writes give three entries, as the undefined value adds none.
    EXPECT_EQ (set.getAllProperties().size(), 3);
}

struct ReadCase
{
    const char* name;
    // Sets the type to read; its content must not survive when nothing is stored.
    PropertyValue start;
    const char* stored; // nullptr: the key is absent
    // An undefined value here stands for a caller that offers no default.
    PropertyValue defaultValue;
    PropertyValue expected;
};

class PropertyValueReading : public testing::TestWithParam<ReadCase>
{
};

TEST_P (PropertyValueReading, ReadsTheStoredTextOrFallsBack)
{
    juce::PropertySet set;
    // Null leaves the key out altogether, which is a different case from storing a text without
    // characters.
    if (GetParam().stored != nullptr)
        set.setValue ("key", juce::String (GetParam().stored));

    PropertyValue value (GetParam().start);
    RecordingListener listener;
    // Added without an update, so the single call expected below comes from the read itself.
    value.addListenerWithoutUpdate (&listener);
    value.readFrom ("key", set, GetParam().defaultValue);

    EXPECT_TRUE (value == GetParam().expected) << value.toRawString();
    EXPECT_EQ (listener.calls, 1) << "listeners are told whether or not the value changed";
    value.removeListener (&listener);
}

// The stored text wins, then the given default, then the type's own default: false for bool, 0 for
// int, 0,0 for the pair and opaque black for the colour. A custom value also falls back when the
// key exists but its text is empty, as the row with 9,9 ending at 78,155 shows. An undefined value
// ignores both the stored text and the default.
INSTANTIATE_TEST_SUITE_P (
    Fallbacks, PropertyValueReading,
    testing::Values (
        ReadCase { "boolStored", PropertyValue (false), "2", PropertyValue (false), PropertyValue (true) },
        ReadCase { "boolDefault", PropertyValue (false), nullptr, PropertyValue (true), PropertyValue (true) },
        ReadCase { "boolNoDefault", PropertyValue (true), nullptr, PropertyValue(), PropertyValue (false) },
        ReadCase { "intStored", PropertyValue (0), "42", PropertyValue (7), PropertyValue (42) },
        ReadCase { "intDefault", PropertyValue (0), nullptr, PropertyValue (7), PropertyValue (7) },
        ReadCase { "intNoDefault", PropertyValue (5), nullptr, PropertyValue(), PropertyValue (0) },
        ReadCase { "doubleStored", PropertyValue (0.0), "0.5", PropertyValue (30.0), PropertyValue (0.5) },
        ReadCase { "doubleDefault", PropertyValue (0.0), nullptr, PropertyValue (30.0), PropertyValue (30.0) },
        ReadCase { "stringStored", PropertyValue ("a"), "stored", PropertyValue ("def"), PropertyValue ("stored") },
        ReadCase { "stringDefault", PropertyValue ("a"), nullptr, PropertyValue ("def"), PropertyValue ("def") },
        ReadCase { "customStored", PropertyValue (IntPairPropertyValue()), "1,2", PropertyValue (IntPairPropertyValue (78, 155)),
                   PropertyValue (IntPairPropertyValue (1, 2)) },
        ReadCase { "customDefault", PropertyValue (IntPairPropertyValue (9, 9)), nullptr, PropertyValue (IntPairPropertyValue (78, 155)),
                   PropertyValue (IntPairPropertyValue (78, 155)) },
        ReadCase { "customEmptyText", PropertyValue (IntPairPropertyValue (9, 9)), "", PropertyValue (IntPairPropertyValue (78, 155)),
                   PropertyValue (IntPairPropertyValue (78, 155)) },
        ReadCase { "intPairClassDefault", PropertyValue (IntPairPropertyValue (9, 9)), nullptr, PropertyValue(),
                   PropertyValue (IntPairPropertyValue (0, 0)) },
        ReadCase { "colourClassDefault", PropertyValue (ColourPropertyValue (juce::Colours::red)), nullptr, PropertyValue(),
                   PropertyValue (ColourPropertyValue (juce::Colour (0xff000000))) },
        ReadCase { "undefined", PropertyValue(), "1", PropertyValue (1), PropertyValue() }),
    [] (const auto& info) { return std::string (info.param.name); });

// The element is parsed from the string's own text; finding the attribute shows that the result is
// not a new element built around the name passed in. Values that give no XML return null, so
// callers have to check the pointer before using it.
TEST (PropertyValue, XmlFormIsTheParsedTextForm)
{
    const PropertyValue xmlText ("<STATE a=\"1\"/>");
    auto xml = xmlText.toXml ("state");
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("STATE"));
    EXPECT_EQ (xml->getIntAttribute ("a"), 1);

    EXPECT_EQ (PropertyValue (12).toXml ("n"), nullptr);
    EXPECT_EQ (PropertyValue().toXml ("n"), nullptr);
}
} // namespace
