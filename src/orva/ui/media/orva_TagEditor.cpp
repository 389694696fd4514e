#include "orva/ui/media/orva_TagEditor.h"

#include "orva/core/media/orva_MediaReference.h"

namespace orva
{
TagEditor::TagEditor (const juce::String& name, const juce::String& property) : juce::TextEditor (name), propertyName (property)
{
    setFont (juce::Font (14.0f, juce::Font::plain));
}

void TagEditor::setMediaReference (MediaReference* newMedia)
{
    media = newMedia;
    loadInfo();
}

void TagEditor::loadInfo()
{
    if (media == nullptr)
    {
        // Nothing to write to: what was typed for a deleted medium goes with it.
        loadedValue = {};
        setText ({}, false);
        setReadOnly (true);
        return;
    }

    setReadOnly (media->belongsToITunes());
    loadedValue = media->getPropertyValue (propertyName);
    setText (loadedValue, false);
    setCaretPosition (0);
}

void TagEditor::saveTag()
{
    const auto text = getText();

    if (media == nullptr || isReadOnly() || text == loadedValue)
        return;

    // Views update from their own notifications: the field keeps what it wrote, or
    // shows the file's value again when the file refused it.
    if (writer.saveOne (*media, propertyName, text, *this) == TagFieldWriter::Result::failed)
        setText (loadedValue, false);
    else
        loadedValue = text;
}

void TagEditor::focusLost (FocusChangeType cause)
{
    saveTag();
    juce::TextEditor::focusLost (cause);
}

void TagEditor::returnPressed()
{
    moveKeyboardFocusToSibling (true);
}
} // namespace orva
