#include "orva/engine/settings/orva_PropertyEditor.h"

#include "orva/utility/orva_PropertyValueTypes.h"

namespace orva
{
// The controls come with the preferences window; no editor makes one before that.
juce::Component* DefaultPropertyEditor::createEditorComponentFor (PropertyValue*) const { return nullptr; }
juce::Component* BoolPropertyEditor::createEditorComponentFor (PropertyValue*) const { return nullptr; }
juce::Component* IntPropertyEditor::createEditorComponentFor (PropertyValue*) const { return nullptr; }
juce::Component* DoublePropertyEditor::createEditorComponentFor (PropertyValue*) const { return nullptr; }
juce::Component* StringPropertyEditor::createEditorComponentFor (PropertyValue*) const { return nullptr; }
juce::Component* FilePropertyEditor::createEditorComponentFor (PropertyValue*) const { return nullptr; }
juce::Component* ListPropertyEditor::createEditorComponentFor (PropertyValue*) const { return nullptr; }
juce::Component* BpmRangePropertyEditor::createEditorComponentFor (PropertyValue*) const { return nullptr; }

bool BpmRangePropertyEditor::canEdit (const PropertyValue& value) const
{
    return value.isCustomValue()
        && dynamic_cast<const IntPairPropertyValue*> (value.asCustomValue()) != nullptr;
}
} // namespace orva
