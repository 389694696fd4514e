#pragma once

#include <juce_core/juce_core.h>

#include "orva/utility/orva_Clonable.h"
#include "orva/utility/orva_PropertyValue.h"

namespace juce
{
class Component;
}

namespace orva
{
/** How one typed value is edited on a settings page: a small copyable description that
    says whether it can edit a value and makes the control that does. The control keeps
    a pointer to the value, none to the editor: the editor may go first.
*/
class PropertyEditor : public Clonable<PropertyEditor>
{
public:
    virtual bool canEdit (const PropertyValue& value) const = 0;

    /** A new control, owned by the caller, that edits the value in place and follows it. */
    virtual juce::Component* createEditorComponentFor (PropertyValue* value) const = 0;
};

/** Raw text editing of any value: the editor of hidden settings. */
class DefaultPropertyEditor : public PropertyEditor
{
public:
    std::unique_ptr<PropertyEditor> clone() const override { return std::make_unique<DefaultPropertyEditor> (*this); }
    bool canEdit (const PropertyValue& value) const override { return value.isDefined(); }
    juce::Component* createEditorComponentFor (PropertyValue* value) const override;
};

class BoolPropertyEditor : public PropertyEditor
{
public:
    std::unique_ptr<PropertyEditor> clone() const override { return std::make_unique<BoolPropertyEditor> (*this); }
    bool canEdit (const PropertyValue& value) const override { return value.isDefined(); }
    juce::Component* createEditorComponentFor (PropertyValue* value) const override;
};

/** A slider from minimum to maximum in steps of 1; a double click resets to the default
    value when it lies in the range. */
class IntPropertyEditor : public PropertyEditor
{
public:
    /** No reset value: the default is set just below the range. */
    IntPropertyEditor (int minimum, int maximum) : IntPropertyEditor (minimum, maximum, minimum - 1) {}
    IntPropertyEditor (int minimum, int maximum, int defaultValue)
        : minimum (minimum), maximum (maximum), defaultValue (defaultValue)
    {
    }

    std::unique_ptr<PropertyEditor> clone() const override { return std::make_unique<IntPropertyEditor> (*this); }
    bool canEdit (const PropertyValue& value) const override { return value.isDefined(); }
    juce::Component* createEditorComponentFor (PropertyValue* value) const override;

    int getMinimum() const noexcept { return minimum; }
    int getMaximum() const noexcept { return maximum; }
    int getDefaultValue() const noexcept { return defaultValue; }
    bool hasResetValue() const noexcept { return minimum <= defaultValue && defaultValue <= maximum; }

private:
    int minimum;
    int maximum;
    int defaultValue;
};

class DoublePropertyEditor : public PropertyEditor
{
public:
    DoublePropertyEditor (double minimum, double maximum, double interval)
        : interval (interval), minimum (minimum), maximum (maximum)
    {
    }

    std::unique_ptr<PropertyEditor> clone() const override { return std::make_unique<DoublePropertyEditor> (*this); }
    bool canEdit (const PropertyValue& value) const override { return value.isDefined(); }
    juce::Component* createEditorComponentFor (PropertyValue* value) const override;

    double getInterval() const noexcept { return interval; }
    double getMinimum() const noexcept { return minimum; }
    double getMaximum() const noexcept { return maximum; }

private:
    double interval;
    double minimum;
    double maximum;
};

class StringPropertyEditor : public PropertyEditor
{
public:
    std::unique_ptr<PropertyEditor> clone() const override { return std::make_unique<StringPropertyEditor> (*this); }
    bool canEdit (const PropertyValue& value) const override { return value.isString(); }
    juce::Component* createEditorComponentFor (PropertyValue* value) const override;
};

/** A path field with a browse button choosing a folder or a file. */
class FilePropertyEditor : public PropertyEditor
{
public:
    FilePropertyEditor (bool isDirectory, const juce::String& browseButtonText)
        : isDirectory (isDirectory), browseButtonText (browseButtonText)
    {
    }

    std::unique_ptr<PropertyEditor> clone() const override { return std::make_unique<FilePropertyEditor> (*this); }
    bool canEdit (const PropertyValue& value) const override { return value.isString(); }
    juce::Component* createEditorComponentFor (PropertyValue* value) const override;

    bool choosesDirectory() const noexcept { return isDirectory; }
    const juce::String& getBrowseButtonText() const noexcept { return browseButtonText; }

private:
    bool isDirectory;
    juce::String browseButtonText;
};

/** A drop-down list over its own copy of the items; the value is the chosen index. */
class ListPropertyEditor : public PropertyEditor
{
public:
    explicit ListPropertyEditor (const juce::StringArray& items) : items (items) {}

    std::unique_ptr<PropertyEditor> clone() const override { return std::make_unique<ListPropertyEditor> (*this); }
    bool canEdit (const PropertyValue& value) const override { return value.isInt() || value.isString(); }
    juce::Component* createEditorComponentFor (PropertyValue* value) const override;

    const juce::StringArray& getItems() const noexcept { return items; }

private:
    juce::StringArray items;
};

/** The editor of the lowest and highest BPM pair. */
class BpmRangePropertyEditor : public PropertyEditor
{
public:
    std::unique_ptr<PropertyEditor> clone() const override { return std::make_unique<BpmRangePropertyEditor> (*this); }
    bool canEdit (const PropertyValue& value) const override;
    juce::Component* createEditorComponentFor (PropertyValue* value) const override;
};
} // namespace orva
