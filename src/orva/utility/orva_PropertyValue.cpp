/*
 * Keeps one typed value, converts it to text and back, and tells its listeners about changes. The
 * type tag selects which storage counts: the scalar union, text or custom. While the tag says
 * string or custom, the matching pointer is non-null and the switches dereference it unchecked.
 * Assignment may change the tag, whereas fromRawString and readFrom parse into the type already
 * set, so a value needs its type before it is loaded. Fields are complete before notifyListeners
 * runs, because listeners are called at once.
 */
#include "orva/utility/orva_PropertyValue.h"

#include "orva/utility/orva_StringTools.h"

#include <charconv>
#include <cmath>

namespace orva
{
PropertyValue::PropertyValue() = default;

PropertyValue::PropertyValue (bool value) : type (boolType) { scalar.b = value; }
PropertyValue::PropertyValue (int value) : type (intType) { scalar.i = value; }
PropertyValue::PropertyValue (double value) : type (doubleType) { scalar.d = value; }

PropertyValue::PropertyValue (const juce::String& value)
    : type (stringType), text (std::make_unique<juce::String> (value))
{
}

PropertyValue::PropertyValue (const char* value) : PropertyValue (juce::String (juce::CharPointer_UTF8 (value))) {}

PropertyValue::PropertyValue (const CustomPropertyValue& value)
    : type (customType), custom (value.clone())
{
}

// Default-constructing the base leaves the listener list empty. Text and custom are deep copies,
// so the two values can change independently.
PropertyValue::PropertyValue (const PropertyValue& other)
    : SimpleNotifier(), type (other.type), scalar (other.scalar)
{
    if (other.text != nullptr)
        text = std::make_unique<juce::String> (*other.text);
    if (other.custom != nullptr)
        custom = other.custom->clone();
}

PropertyValue::~PropertyValue() = default;

juce::String PropertyValue::asString() const
{
    return text != nullptr ? *text : juce::String();
}

const juce::StringArray& PropertyValue::getBuiltinTypeStrings()
{
    // The order must follow the Type enum, since getTypeName uses the tag as index: intType is 2
    // and picks "int".
    static const juce::StringArray names { "", "bool", "int", "double", "string" };
    return names;
}

juce::String PropertyValue::getTypeName() const
{
    if (type == customType)
        return custom->getTypeName();
    return getBuiltinTypeStrings()[type];
}

bool PropertyValue::isOfType (const juce::String& typeName) const
{
    if (type == customType)
        return custom->isOfType (typeName);
    return getTypeName() == typeName;
}

bool PropertyValue::hasSameTypeAs (const PropertyValue& other) const
{
    if (type != customType)
        return type == other.type;
    return other.type == customType && other.custom->hasSameTypeAs (*custom);
}

bool PropertyValue::operator!= (const PropertyValue& other) const
{
    // Unequal tags settle it, so int 1 and double 1.0 differ. Past this point both sides hold the
    // same kind of storage.
    if (type != other.type)
        return true;

    switch (type)
    {
        case boolType:   return scalar.b != other.scalar.b;
        case intType:    return scalar.i != other.scalar.i;
        case doubleType: return ! (scalar.d == other.scalar.d); // a NaN differs from everything
        case stringType: return *text != *other.text;
        case customType: return custom->toString() != other.custom->toString();
        default:         return false;
    }
}

// Leaves the tag as it was, so the caller must set it and refill the storage before anything reads
// the value: a string tag with a null text would be dereferenced.
void PropertyValue::releaseValue()
{
    text.reset();
    custom.reset();
    scalar = {};
}

PropertyValue& PropertyValue::operator= (bool value)
{
    releaseValue();
    type = boolType;
    scalar.b = value;
    notifyListeners();
    return *this;
}

PropertyValue& PropertyValue::operator= (int value)
{
    releaseValue();
    type = intType;
    scalar.i = value;
    notifyListeners();
    return *this;
}

PropertyValue& PropertyValue::operator= (double value)
{
    releaseValue();
    type = doubleType;
    scalar.d = value;
    notifyListeners();
    return *this;
}

PropertyValue& PropertyValue::operator= (const juce::String& value)
{
    if (type == stringType)
    {
        *text = value;
    }
    else
    {
        releaseValue();
        type = stringType;
        text = std::make_unique<juce::String> (value);
    }
    notifyListeners();
    return *this;
}

PropertyValue& PropertyValue::operator= (const char* value)
{
    return operator= (juce::String (juce::CharPointer_UTF8 (value)));
}

PropertyValue& PropertyValue::operator= (const CustomPropertyValue& value)
{
    // Clone first: the value may be the one held here.
    auto copy = value.clone();
    releaseValue();
    type = customType;
    custom = std::move (copy);
    notifyListeners();
    return *this;
}

PropertyValue& PropertyValue::operator= (const PropertyValue& other)
{
    // The copy has no listeners, so of the two notifications in swap only this value's reach
    // anyone. The old contents are destroyed with the copy afterwards.
    PropertyValue copy (other);
    swap (copy);
    return *this;
}

void PropertyValue::swap (PropertyValue& other)
{
    // All four fields trade places before the first notification, so listeners of either side find
    // both values finished. Swapping a value with itself tells its listeners twice.
    std::swap (type, other.type);
    std::swap (scalar, other.scalar);
    std::swap (text, other.text);
    std::swap (custom, other.custom);
    notifyListeners();
    other.notifyListeners();
}

void PropertyValue::clear()
{
    releaseValue();
    type = undefinedType;
    notifyListeners();
}

// An undefined value has nowhere to put the text and stays undefined, yet its listeners are still
// told.
void PropertyValue::fromRawString (const juce::String& newText)
{
    switch (type)
    {
        case boolType:   scalar.b = getLeadingIntValue (newText) != 0; break;
        case intType:    scalar.i = getLeadingIntValue (newText); break;
        case doubleType: scalar.d = newText.getDoubleValue(); break;
        case stringType: *text = newText; break;
        case customType: custom->fromString (newText); break;
        default:         break;
    }
    notifyListeners();
}

void PropertyValue::readFrom (const juce::String& key, const juce::PropertySet& set, const PropertyValue& defaultValue)
{
    const bool useDefault = defaultValue.isDefined();
    const bool stored = set.containsKey (key);

    switch (type)
    {
        case boolType:
            scalar.b = stored ? getLeadingIntValue (set.getValue (key)) != 0 : (useDefault && defaultValue.asBool());
            break;
        case intType:
            scalar.i = stored ? getLeadingIntValue (set.getValue (key)) : (useDefault ? defaultValue.asInt() : 0);
            break;
        case doubleType:
            scalar.d = set.getDoubleValue (key, useDefault ? defaultValue.asDouble() : 0.0);
            break;
        case stringType:
            *text = set.getValue (key, useDefault ? defaultValue.asString() : juce::String());
            break;
        case customType:
        {
            // Empty stored text counts as missing here, whereas the string case keeps it. The
            // fallback is a clone of the given default, else of the class default; cloning
            // finishes before the old object is replaced, which matters because that object
            // supplies defaultValue().
            const auto storedText = set.getValue (key, {});
            if (storedText.isNotEmpty())
                custom->fromString (storedText);
            else if (useDefault && defaultValue.isCustomValue())
                custom = defaultValue.asCustomValue()->clone();
            else
                custom = custom->defaultValue().clone();
            break;
        }
        default:
            break;
    }
    notifyListeners();
}

// Needed after editing a custom value through the pointer from asCustomValue(), since such edits
// bypass the assignments and tell nobody.
void PropertyValue::changed()
{
    notifyListeners();
}

// addListener calls this after inserting, also for a listener it already had, so adding one twice
// reports the value twice.
void PropertyValue::updateListener (PropertyValueListener& listener) const
{
    if (! addingWithoutUpdate)
        listener.propertyValueChanged (this, 0);
}

void PropertyValue::addListenerWithoutUpdate (PropertyValueListener* listener)
{
    // addListener calls updateListener before it returns, so the flag has to span this call. Left
    // set, it would silence later plain additions.
    addingWithoutUpdate = true;
    addListener (listener);
    addingWithoutUpdate = false;
}

juce::String PropertyValue::doubleToString (double value)
{
    // std::to_chars is printf's "%.9g" without the locale's decimal separator.
    char buffer[64];
    // Nine digits keep the text well below the buffer size. Further digits are rounded away:
    // 1234567891.0 becomes "1.23456789e+09" and reads back as 1234567890.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 9);
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

juce::String PropertyValue::toRawString() const
{
    switch (type)
    {
        case boolType:   return scalar.b ? "1" : "0";
        case intType:    return juce::String (scalar.i);
        case doubleType: return doubleToString (scalar.d);
        case stringType: return *text;
        case customType: return custom->toString();
        default:         return {};
    }
}

void PropertyValue::writeTo (const juce::String& key, juce::PropertySet& set) const
{
    if (isDefined())
        set.setValue (key, toRawString());
}

std::unique_ptr<juce::XmlElement> PropertyValue::toXml (const juce::String& key) const
{
    juce::PropertySet set;
    writeTo (key, set);
    return set.getXmlValue (key);
}
} // namespace orva
