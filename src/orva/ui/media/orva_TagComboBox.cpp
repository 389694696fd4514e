/*
 * Fills an editable box with one property's value and writes a changed text back through writer.
 * loadedValue holds the last value read or written: it tells a real change from a repeated
 * notification, and the box returns to it when a write fails.
 */
#include "orva/ui/media/orva_TagComboBox.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/ui/media/orva_TagLists.h"

namespace orva
{
TagComboBox::TagComboBox (const juce::String& name, const juce::String& property) : juce::ComboBox (name), propertyName (property)
{
    setEditableText (true);
    // Ids start at 1 because juce::ComboBox keeps 0 for no selection.
    addItemList (choicesFor (propertyName), 1);
    addListener (this);
}

TagComboBox::~TagComboBox()
{
    removeListener (this);
}

void TagComboBox::setMediaReference (MediaReference* newMedia)
{
    media = newMedia;

    if (media != nullptr)
    {
        loadInfo();
        return;
    }

    setEnabled (false);
    loadedValue.clear();
    setText ({}, juce::dontSendNotification);
}

void TagComboBox::loadInfo()
{
    if (media == nullptr)
        return;

    setEnabled (! media->belongsToITunes());
    loadedValue = media->getPropertyValue (propertyName);
    // Set without notification, so loading a value does not come back through comboBoxChanged as a
    // write.
    setText (loadedValue, juce::dontSendNotification);
}

void TagComboBox::comboBoxChanged (juce::ComboBox*)
{
    const auto text = getText();

    if (media == nullptr || ! isEnabled() || text == loadedValue)
        return;

    if (writer.saveOne (*media, propertyName, text, *this) == TagFieldWriter::Result::failed)
        setText (loadedValue, juce::dontSendNotification);
    else
        loadedValue = text;
}
} // namespace orva
