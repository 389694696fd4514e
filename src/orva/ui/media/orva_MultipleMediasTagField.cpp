/*
 * Loads, shows and writes the common value for the text field and the choice box, which supply
 * only showValue.
 */
#include "orva/ui/media/orva_MultipleMediasTagField.h"

namespace orva
{
MultipleMediasTagField::MultipleMediasTagField (const juce::String& name, const juce::String& property)
    : juce::Component (name), label (name, name), propertyName (property)
{
    label.setFont (juce::Font (14.0f, juce::Font::bold));
}

void MultipleMediasTagField::localisationChanged()
{
    // The label's name keeps the untranslated caption, so each switch starts from the original
    // text.
    label.setText (juce::LocalisedStrings::translateWithCurrentMappings (label.getName()), juce::dontSendNotification);
}

void MultipleMediasTagField::loadCommonValue()
{
    shownValue = TagFieldWriter::commonValue (medias, propertyName);
    showValue (shownValue);
}

void MultipleMediasTagField::writeToAll (const juce::String& text)
{
    // After a refusal the media may hold different values, so the common one is worked out again.
    if (writer.saveAll (medias, propertyName, text, TagFieldWriter::writerFor (propertyName, text), false, *this))
        shownValue = text;
    else
        loadCommonValue();
}
} // namespace orva
