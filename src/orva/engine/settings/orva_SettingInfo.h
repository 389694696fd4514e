#pragma once

#include <memory>

#include <juce_core/juce_core.h>

#include "orva/engine/settings/orva_PropertyEditor.h"
#include "orva/utility/orva_PropertyValue.h"

namespace juce
{
class Component;
}

namespace orva
{
/** One setting: its id, the key it is stored under, default and current value, the label
    and page that show it, and the editor that edits it. Settings order by id alone. */
class SettingInfo
{
public:
    explicit SettingInfo (int id);
    /** Copies every field; the copy gets a clone of the editor and no value listeners. */
    SettingInfo (const SettingInfo& other);
    SettingInfo& operator= (const SettingInfo& other);
    ~SettingInfo();

    bool operator< (const SettingInfo& other) const noexcept { return id < other.id; }

    int getID() const noexcept { return id; }
    const juce::String& getName() const noexcept { return name; }
    const juce::String& getDescription() const noexcept { return description; }
    const juce::String& getCategoryName() const noexcept { return categoryName; }
    const PropertyValue& getCurrentValue() const noexcept { return currentValue; }
    const PropertyValue& getDefaultValue() const noexcept { return defaultValue; }
    const PropertyEditor* getEditor() const noexcept { return editor.get(); }

    /** The default is defined and the key is not empty. */
    bool isSet() const { return defaultValue.isDefined() && name.isNotEmpty(); }

    bool isActive() const noexcept { return (flags & inactiveFlag) == 0; }
    void setActive (bool shouldBeActive);
    bool isHidden() const noexcept { return (flags & hiddenFlag) != 0; }
    void setHidden (bool shouldBeHidden);

    /** Whether the pointer designates this setting's current value. */
    bool isMine (const PropertyValue* value) const noexcept { return value == &currentValue; }

    /** An internal value: key and default, raw text editor, hidden. */
    void setHiddenSettingInfo (const juce::String& name, const PropertyValue& defaultValue);

    /** A setting shown on a page; takes ownership of the editor. The hidden flag is kept. */
    void setUserSettingInfo (const juce::String& name, const PropertyValue& defaultValue,
                             const juce::String& description, const juce::String& category,
                             PropertyEditor* editor);

    /** Assigns the value when it differs from the current one; true when it did. */
    bool setValue (const PropertyValue& value);
    /** setValue with the default. */
    bool resetValue();

    /** Registers a listener of the current value, without bringing it up to date. */
    void addCurrentValueListener (PropertyValueListener* listener);
    void removeCurrentValueListener (PropertyValueListener* listener);

    /** A new control, owned by the caller, that edits the current value in place; null when
        the setting has no editor or the editor makes no control. */
    juce::Component* createSettingEditorComponent() const;

    void writeTo (juce::PropertySet& set) const;
    void resetTo (juce::PropertySet& set) const;
    void readFrom (const juce::PropertySet& set);

private:
    static constexpr int inactiveFlag = 1;
    static constexpr int hiddenFlag = 2;

    int id;
    int flags = 0;
    juce::String name;
    juce::String description;
    juce::String categoryName;
    PropertyValue defaultValue;
    PropertyValue currentValue;
    std::unique_ptr<PropertyEditor> editor;
};
} // namespace orva
