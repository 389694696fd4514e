/*
 * Edits one text property of several media, with a tick that marks unsaved typing. Typing sets the
 * tick, and Return or the loss of focus calls saveTag, which writes only while the tick is on.
 * Loading a value bypasses the change callback, so it does not set the tick.
 */
#include "orva/ui/media/orva_MultipleMediasTagEditor.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
MultipleMediasTagEditor::MultipleMediasTagEditor (const juce::String& name, const juce::String& property)
    : MultipleMediasTagField (name, property), editor (name), tick (name)
{
    label.attachToComponent (&editor, false);
    tick.setWantsKeyboardFocus (false);
    editor.setColour (juce::TextEditor::backgroundColourId, editor.findColour (juce::TextEditor::backgroundColourId).withAlpha (0.5f));

    if (propertyName == PropertyNames::comments)
    {
        editor.setMultiLine (true, true);
        // Return is then still reported to the listener in the multi-line field and saves there
        // too, instead of adding a line.
        editor.setReturnKeyStartsNewLine (false);
    }

    editor.addListener (this);
    addAndMakeVisible (editor);
    addAndMakeVisible (label);
    addAndMakeVisible (tick);
}

MultipleMediasTagEditor::~MultipleMediasTagEditor()
{
    editor.removeListener (this);
}

void MultipleMediasTagEditor::setMediaReferences (juce::Array<MediaReference*> newMedias)
{
    medias = std::move (newMedias);

    if (medias.isEmpty())
    {
        editor.setReadOnly (true);
        tick.setEnabled (false);
        return;
    }

    // Only the first medium is asked, and its answer holds for the whole list.
    const bool editable = ! medias.getFirst()->belongsToITunes();
    editor.setReadOnly (! editable);
    tick.setEnabled (editable);
    loadInfos();
}

void MultipleMediasTagEditor::loadInfos()
{
    loadCommonValue();
}

void MultipleMediasTagEditor::showValue (const juce::String& value)
{
    editor.setText (value, false);
    // Moves the view to the start, so a long value shows its beginning.
    editor.setCaretPosition (0);
}

void MultipleMediasTagEditor::saveTag()
{
    if (! tick.getToggleState() || editor.isReadOnly())
        return;

    const auto text = editor.getText();

    if (! isChange (text))
        return;

    // Cleared before the write, so a further saveTag, such as the focus loss after Return, stops
    // at the first check and the text is written once.
    tick.setToggleState (false, juce::dontSendNotification);
    writeToAll (text);
}

void MultipleMediasTagEditor::textEditorTextChanged (juce::TextEditor&)
{
    tick.setToggleState (true, juce::dontSendNotification);
}

void MultipleMediasTagEditor::textEditorReturnKeyPressed (juce::TextEditor&)
{
    saveTag();
}

void MultipleMediasTagEditor::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // Restores the last loaded or written value without a change callback, which would set the
    // tick again.
    editor.setText (shownValue, false);
    tick.setToggleState (false, juce::dontSendNotification);
}

void MultipleMediasTagEditor::textEditorFocusLost (juce::TextEditor&)
{
    saveTag();
}

void MultipleMediasTagEditor::resized()
{
    tick.setBounds (2, 24, 20, 20);
    // The tick takes the left 24 pixels: a field 80 wide leaves 54 for the text.
    editor.setBounds (24, 24, getWidth() - 26, getHeight() - 26);
}
} // namespace orva
