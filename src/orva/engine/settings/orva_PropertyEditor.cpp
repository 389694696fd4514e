/*
 * Builds the control for each kind of editor by handing the value pointer, with the limits, texts
 * or items the editor holds, to a component. Each call allocates a new control and keeps no
 * reference to it, so the value must outlive what the caller receives.
 */
#include "orva/engine/settings/orva_PropertyEditor.h"

#include "orva/ui/settings/orva_BpmRangePropertyEditorComponent.h"
#include "orva/ui/settings/orva_PropertyComponent.h"
#include "orva/utility/orva_PropertyValueTypes.h"

namespace orva
{
juce::Component* DefaultPropertyEditor::createEditorComponentFor (PropertyValue* value) const
{
    return new StringPropertyEditorComponent (value, true);
}

juce::Component* BoolPropertyEditor::createEditorComponentFor (PropertyValue* value) const
{
    return new BoolPropertyEditorComponent (value);
}

juce::Component* IntPropertyEditor::createEditorComponentFor (PropertyValue* value) const
{
    // An editor made with only the range 1 to 16 passes 0 as default, which lies outside the range
    // and so means no reset value.
    return new IntPropertyEditorComponent (value, minimum, maximum, defaultValue);
}

juce::Component* DoublePropertyEditor::createEditorComponentFor (PropertyValue* value) const
{
    return new DoublePropertyEditorComponent (value, minimum, maximum, interval);
}

juce::Component* StringPropertyEditor::createEditorComponentFor (PropertyValue* value) const
{
    return new StringPropertyEditorComponent (value, false);
}

juce::Component* FilePropertyEditor::createEditorComponentFor (PropertyValue* value) const
{
    return new FilePropertyEditorComponent (value, isDirectory, browseButtonText);
}

juce::Component* ListPropertyEditor::createEditorComponentFor (PropertyValue* value) const
{
    return new ListPropertyEditorComponent (value, items);
}

juce::Component* BpmRangePropertyEditor::createEditorComponentFor (PropertyValue* value) const
{
    return new BpmRangePropertyEditorComponent (value, true);
}

bool BpmRangePropertyEditor::canEdit (const PropertyValue& value) const
{
    // Tested first, so the cast is tried only on a custom value.
    return value.isCustomValue()
        && dynamic_cast<const IntPairPropertyValue*> (value.asCustomValue()) != nullptr;
}
} // namespace orva
