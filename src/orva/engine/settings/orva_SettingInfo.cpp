/*
 * Holds one setting's description beside its live value and moves that value to and from a
 * property set under the setting's name. One of the two info setters comes first, as it supplies
 * the name, default and editor that the other methods rely on. After that the current value
 * changes through setValue, through readFrom, or directly through the control made by the editor.
 */
#include "orva/engine/settings/orva_SettingInfo.h"

namespace orva
{
SettingInfo::SettingInfo (int id) : id (id) {}

SettingInfo::SettingInfo (const SettingInfo& other)
    : id (other.id),
      flags (other.flags),
      name (other.name),
      description (other.description),
      categoryName (other.categoryName),
      defaultValue (other.defaultValue),
      currentValue (other.currentValue),
      editor (other.editor != nullptr ? other.editor->clone() : nullptr)
{
}

SettingInfo& SettingInfo::operator= (const SettingInfo& other)
{
    if (this != &other)
    {
        id = other.id;
        flags = other.flags;
        name = other.name;
        description = other.description;
        categoryName = other.categoryName;
        defaultValue = other.defaultValue;
        currentValue = other.currentValue;
        // The editor is solely owned, so each setting needs its own clone; sharing the pointer
        // would delete it twice.
        editor = other.editor != nullptr ? other.editor->clone() : nullptr;
    }
    return *this;
}

SettingInfo::~SettingInfo() = default;

void SettingInfo::setActive (bool shouldBeActive)
{
    // Only the lowest bit is touched: flags 3 (inactive and hidden) become 2 when activated, so
    // the setting stays hidden.
    flags = shouldBeActive ? (flags & ~inactiveFlag) : (flags | inactiveFlag);
}

void SettingInfo::setHidden (bool shouldBeHidden)
{
    flags = shouldBeHidden ? (flags | hiddenFlag) : (flags & ~hiddenFlag);
}

void SettingInfo::setHiddenSettingInfo (const juce::String& newName, const PropertyValue& newDefault)
{
    name = newName;
    defaultValue = newDefault;
    // The current value is overwritten too, so calling this after readFrom would discard the value
    // that was read.
    currentValue = newDefault;
    editor = std::make_unique<DefaultPropertyEditor>();
    setHidden (true);
}

void SettingInfo::setUserSettingInfo (const juce::String& newName, const PropertyValue& newDefault,
                                      const juce::String& newDescription, const juce::String& category,
                                      PropertyEditor* newEditor)
{
    name = newName;
    defaultValue = newDefault;
    currentValue = newDefault;
    description = newDescription;
    categoryName = category;
    editor.reset (newEditor);
}

bool SettingInfo::setValue (const PropertyValue& value)
{
    // An equal value is not assigned, and the false result tells the caller that nothing changed.
    if (! (value != currentValue))
        return false;
    currentValue = value;
    return true;
}

bool SettingInfo::resetValue()
{
    return setValue (defaultValue);
}

void SettingInfo::addCurrentValueListener (PropertyValueListener* listener)
{
    currentValue.addListenerWithoutUpdate (listener);
}

void SettingInfo::removeCurrentValueListener (PropertyValueListener* listener)
{
    currentValue.removeListener (listener);
}

juce::Component* SettingInfo::createSettingEditorComponent() const
{
    if (editor == nullptr)
        return nullptr;
    // The control edits the current value in place, which is how a page changes a setting.
    return editor->createEditorComponentFor (const_cast<PropertyValue*> (&currentValue));
}

void SettingInfo::writeTo (juce::PropertySet& set) const
{
    currentValue.writeTo (name, set);
}

void SettingInfo::resetTo (juce::PropertySet& set) const
{
    // Only the set receives the default; the current value stays as it is.
    defaultValue.writeTo (name, set);
}

void SettingInfo::readFrom (const juce::PropertySet& set)
{
    currentValue.readFrom (name, set, defaultValue);
}
} // namespace orva
