/*
 * Shows the value the listed media share in an editable choice box and writes a picked or typed
 * one back to them. A new list sets the enabled state and loads the value; a change by the user
 * goes through comboBoxChanged to the base class, which writes it.
 */
#include "orva/ui/media/orva_MultipleMediasTagComboBox.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/ui/media/orva_TagLists.h"

namespace orva
{
MultipleMediasTagComboBox::MultipleMediasTagComboBox (const juce::String& name, const juce::String& property)
    : MultipleMediasTagField (name, property), box (name)
{
    box.setEditableText (true);
    // Item ids start at 1 because a combo box reserves 0 for "nothing selected".
    box.addItemList (choicesFor (propertyName), 1);

    // The box's in-place text editor takes the same see-through background.
    const auto background = box.findColour (juce::ComboBox::backgroundColourId).withAlpha (0.5f);
    box.setColour (juce::ComboBox::backgroundColourId, background);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    box.setColour (juce::TextEditor::backgroundColourId, background);

    label.attachToComponent (&box, false);
    box.addListener (this);
    addAndMakeVisible (box);
    addAndMakeVisible (label);
}

MultipleMediasTagComboBox::~MultipleMediasTagComboBox()
{
    box.removeListener (this);
}

void MultipleMediasTagComboBox::setMediaReferences (juce::Array<MediaReference*> newMedias)
{
    medias = std::move (newMedias);

    if (medias.isEmpty())
    {
        // The old text stays visible but can't be edited.
        box.setEnabled (false);
        return;
    }

    // The first medium decides for the whole list.
    box.setEnabled (! medias.getFirst()->belongsToITunes());
    loadInfo();
}

void MultipleMediasTagComboBox::loadInfo()
{
    loadCommonValue();
}

void MultipleMediasTagComboBox::showValue (const juce::String& value)
{
    // Sent without notification; otherwise loading a value would arrive in comboBoxChanged as if
    // the user had chosen it.
    box.setText (value, juce::dontSendNotification);
}

void MultipleMediasTagComboBox::comboBoxChanged (juce::ComboBox*)
{
    const auto text = box.getText();

    if (box.isEnabled() && isChange (text))
        writeToAll (text);
}

void MultipleMediasTagComboBox::resized()
{
    box.setBounds (2, 24, getWidth() - 4, getHeight() - 26);
}
} // namespace orva
