#include "orva/ui/media/orva_CustomInfoEditor.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/ui/media/orva_TagFieldWriter.h"

namespace orva
{
namespace
{
    /** Reports a refused write; it outlives the editor, which its row's next refresh
        deletes. */
    TagFieldWriter& failureReporter()
    {
        static TagFieldWriter reporter;
        return reporter;
    }
} // namespace

CustomInfoEditor::CustomInfoEditor (MediaReference media, const juce::String& property, int width)
    : juce::Label ("value", {}),
      tags (std::make_unique<MediaInfo> (media.getLocation(), true)),
      mediaId (media.getID()),
      propertyName (property),
      columnWidth (width)
{
    setTextEditorColours();
    setEditable (true, false, false);
    init();
}

CustomInfoEditor::~CustomInfoEditor() = default;

bool CustomInfoEditor::writesTag (const juce::String& property)
{
    // The stars edit the rating; every other tag field is edited in its cell.
    return property != PropertyNames::rating && TagFieldWriter::writerFor (property, {}) != nullptr;
}

void CustomInfoEditor::init()
{
    if (auto* collection = OrvaMediaLibrary::getInstance())
        setText (collection->getMediaPropertyValue (mediaId, propertyName), juce::dontSendNotification);

    setFont (font);
}

bool CustomInfoEditor::saveChanges (const juce::String& value)
{
    auto* collection = OrvaMediaLibrary::getInstance();

    if (collection == nullptr)
        return false;

    const auto write = TagFieldWriter::writerFor (propertyName, value);
    const bool held = write != nullptr && tags->holdsField (propertyName);

    // A field the file holds but refuses to write keeps the collection as the file is.
    if (write != nullptr && ! write (*tags) && held)
    {
        failureReporter().reportFailure ({ collection->getMediaPropertyValue (mediaId, PropertyNames::location) }, *this);
        return false;
    }

    // No pending messages are dispatched here: the row refresh the change notice causes
    // deletes this editor, so it is left to run after the handler has returned.
    collection->setPropertyValue (mediaId, propertyName, value);
    collection->reloadMediaInfos (mediaId, false);

    // A year or track number of letters is 0 in the tag, and a field the format has no
    // place for is not read back: the collection keeps what was typed.
    if (write != nullptr && collection->getMediaPropertyValue (mediaId, propertyName) != value)
    {
        collection->setPropertyValue (mediaId, propertyName, value);
        collection->sendListenerMediaPropertiesChanged (mediaId);
    }

    return true;
}

void CustomInfoEditor::setTextEditorColours()
{
    setColour (juce::Label::backgroundColourId, juce::Colours::black);
    setColour (juce::TextEditor::textColourId, juce::Colours::orange);
    // JUCE 7's look and feel names a text colour for labels being edited, which the
    // label hands to its edit box over the one above.
    setColour (juce::Label::textWhenEditingColourId, juce::Colours::orange);
}

void CustomInfoEditor::setLabelColours()
{
    setColour (juce::Label::backgroundColourId, juce::Colours::slategrey);
    setColour (juce::Label::textColourId, juce::Colours::black);
}

juce::TextEditor* CustomInfoEditor::openEditor() const
{
    return getNumChildComponents() > 0 ? dynamic_cast<juce::TextEditor*> (getChildComponent (0)) : nullptr;
}

//==============================================================================
void CustomInfoEditor::parentHierarchyChanged()
{
    juce::Label::parentHierarchyChanged();

    // Only the first placing opens the box: the table takes the editor out of the
    // cell again before deleting it. A table off the screen has no keyboard to give.
    if (opened || getParentComponent() == nullptr || ! isShowing())
        return;

    opened = true;
    showEditor();
}

void CustomInfoEditor::resized()
{
    if (auto* editor = openEditor())
    {
        const int width = juce::roundToInt (editor->getFont().getStringWidthFloat (editor->getText()) + 15.0f);

        if (getWidth() != width)
            setSize (width, getHeight()); // comes back here with the new width
        else
            editor->setBounds (getLocalBounds());
        return;
    }

    if (getWidth() != columnWidth)
        setSize (columnWidth, getHeight());
}

void CustomInfoEditor::mouseUp (const juce::MouseEvent& event)
{
    if (contains (event.getPosition()) && ! event.mouseWasDraggedSinceMouseDown() && ! event.mods.isPopupMenu())
        setTextEditorColours();

    juce::Label::mouseUp (event);
}

void CustomInfoEditor::textEditorTextChanged (juce::TextEditor& editor)
{
    // The base closes the box as Return when it lost the focus.
    juce::Label::textEditorTextChanged (editor);
    resized();
}

void CustomInfoEditor::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    setLabelColours();

    const auto typed = editor.getText();

    if (typed.isNotEmpty() && typed != getText())
    {
        setText (typed, juce::dontSendNotification);

        if (! saveChanges (typed))
            init(); // the cell shows what the file and the collection still hold
    }

    hideEditor (true);
    resized();
}

void CustomInfoEditor::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    setLabelColours();
    juce::Label::textEditorEscapeKeyPressed (editor);
    resized();
}
} // namespace orva
