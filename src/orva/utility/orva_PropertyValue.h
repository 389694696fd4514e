#pragma once

#include <memory>
#include <typeinfo>

#include <juce_core/juce_core.h>

#include "orva/utility/orva_Clonable.h"
#include "orva/utility/orva_Notifier.h"

namespace orva
{
class PropertyValue;

class PropertyValueListener
{
public:
    virtual ~PropertyValueListener() = default;

    /** Told after every assignment of the value, also of an unchanged one. The int is always 0. */
    virtual void propertyValueChanged (const PropertyValue* value, int) = 0;
};

/** A value type that PropertyValue can hold besides its built-in ones. It travels as text:
    that is how it is stored in the settings file and how two values are compared. */
class CustomPropertyValue : public Clonable<CustomPropertyValue>
{
public:
    virtual void fromString (const juce::String& text) = 0;
    virtual juce::String toString() const = 0;

    /** A class-wide default object of the same type, alive until exit. */
    virtual const CustomPropertyValue& defaultValue() const = 0;

    virtual juce::String getTypeName() const = 0;
    virtual bool isOfType (const juce::String& typeName) const = 0;
    virtual bool hasSameTypeAs (const CustomPropertyValue& other) const = 0;
};

/** The type name of a custom value class, specialised once per class with a static
    `typeName()` returning a text built on first use. */
template <typename Concrete>
struct PropertyTypeTraits;

/** Supplies the type queries of a custom value class from its PropertyTypeTraits. */
template <typename Concrete>
class MonomorphicPropertyValue : public CustomPropertyValue
{
public:
    juce::String getTypeName() const override { return PropertyTypeTraits<Concrete>::typeName(); }
    bool isOfType (const juce::String& typeName) const override { return getTypeName() == typeName; }
    bool hasSameTypeAs (const CustomPropertyValue& other) const override { return typeid (*this) == typeid (other); }
};

/** The same queries for classes that may have subclasses; compares dynamic types too. */
template <typename Concrete>
class PolymorphicPropertyValue : public CustomPropertyValue
{
public:
    juce::String getTypeName() const override { return PropertyTypeTraits<Concrete>::typeName(); }
    bool isOfType (const juce::String& typeName) const override { return getTypeName() == typeName; }
    bool hasSameTypeAs (const CustomPropertyValue& other) const override { return typeid (*this) == typeid (other); }
};

/** The typed value of the settings framework: undefined, bool, int, double, text or custom.

    Every assignment tells the listeners, also one that leaves the value as it was. Listeners
    belong to the object, not to what it holds: copying, assigning or swapping never moves
    them. Not thread-safe; the settings framework brings changes to the message thread first.
*/
class PropertyValue
    : public SimpleNotifier<PropertyValueListener, const PropertyValue*, int,
                            &PropertyValueListener::propertyValueChanged>
{
public:
    enum Type
    {
        undefinedType = 0,
        boolType = 1,
        intType = 2,
        doubleType = 3,
        stringType = 4,
        customType = 5
    };

    PropertyValue();
    PropertyValue (bool value);
    PropertyValue (int value);
    PropertyValue (double value);
    PropertyValue (const juce::String& value);
    /** A text; without it a string literal would silently become a bool. */
    PropertyValue (const char* value);
    /** Stores a clone of the custom value. */
    PropertyValue (const CustomPropertyValue& value);
    /** The other's type and value, no listeners. */
    PropertyValue (const PropertyValue& other);
    ~PropertyValue() override;

    int getType() const noexcept { return type; }
    bool isDefined() const noexcept { return type != undefinedType; }
    bool isBool() const noexcept { return type == boolType; }
    bool isInt() const noexcept { return type == intType; }
    bool isDouble() const noexcept { return type == doubleType; }
    bool isString() const noexcept { return type == stringType; }
    bool isCustomValue() const noexcept { return type == customType; }

    // The caller checks the type first; these do not.
    bool asBool() const noexcept { return scalar.b; }
    int asInt() const noexcept { return scalar.i; }
    double asDouble() const noexcept { return scalar.d; }
    juce::String asString() const;
    CustomPropertyValue* asCustomValue() noexcept { return custom.get(); }
    const CustomPropertyValue* asCustomValue() const noexcept { return custom.get(); }

    juce::String getTypeName() const;
    bool isOfType (const juce::String& typeName) const;
    bool hasSameTypeAs (const PropertyValue& other) const;

    /** The names of the built-in types, indexed by Type: "", "bool", "int", "double", "string". */
    static const juce::StringArray& getBuiltinTypeStrings();

    /** Different types, or different contents of one type. Doubles compare as numbers (a NaN
        differs from everything), texts case-sensitively, custom values by their text form. */
    bool operator!= (const PropertyValue& other) const;
    bool operator== (const PropertyValue& other) const { return ! operator!= (other); }

    PropertyValue& operator= (bool value);
    PropertyValue& operator= (int value);
    PropertyValue& operator= (double value);
    PropertyValue& operator= (const juce::String& value);
    PropertyValue& operator= (const char* value);
    PropertyValue& operator= (const CustomPropertyValue& value);
    /** Takes the other's type and value and tells this value's listeners. */
    PropertyValue& operator= (const PropertyValue& other);

    /** Exchanges type and value, then tells this value's listeners and then the other's. */
    void swap (PropertyValue& other);

    /** Makes the value undefined. */
    void clear();

    /** Parses the text into the current type; the type never changes. */
    void fromRawString (const juce::String& text);

    /** Reads the text stored under the key in the current type, falling back to the default
        (or, for an undefined default, to the type's own default). Tells the listeners. */
    void readFrom (const juce::String& key, const juce::PropertySet& set, const PropertyValue& defaultValue);

    /** Notifies the listeners without changing anything. */
    void changed();

    /** Tells that one listener about the current value. */
    void updateListener (PropertyValueListener& listener) const override;

    /** Adds a listener without telling it about the current value, as the settings framework
        and the property editors register themselves. */
    void addListenerWithoutUpdate (PropertyValueListener* listener);

    /** "1"/"0" for bools, decimal ints, nine significant digits for doubles, the text itself,
        or the custom value's own text; the empty text when undefined. */
    juce::String toRawString() const;

    /** Stores the text form under the key; an undefined value stores nothing. */
    void writeTo (const juce::String& key, juce::PropertySet& set) const;

    /** The stored text parsed as XML; null unless the text form is an XML document. */
    std::unique_ptr<juce::XmlElement> toXml (const juce::String& key) const;

    /** The text form of a double as this system writes it (printf "%.9g"). */
    static juce::String doubleToString (double value);

private:
    void releaseValue();
    void notifyListeners() { notify (this, 0); }

    int type = undefinedType;
    union
    {
        bool b;
        int i;
        double d;
    } scalar {};
    std::unique_ptr<juce::String> text;
    std::unique_ptr<CustomPropertyValue> custom;

    mutable bool addingWithoutUpdate = false;
};
} // namespace orva
