#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/core/media/orva_MediaReference.h"

namespace orva
{
class MediaInfo;

/** The in-place editor of one tag cell of the collection table: a label showing the
    medium's value of the column's property, whose edit box opens as soon as the table
    places it; Return (or a click outside) writes the new value into the file's tag and
    the collection, Escape drops it. The table deletes it at the next refresh of its
    row, which the model lets happen only after the editor's handler has returned. */
class CustomInfoEditor : public juce::Label
{
public:
    CustomInfoEditor (MediaReference media, const juce::String& propertyName, int columnWidth);
    ~CustomInfoEditor() override;

    /** Whether the property has a tag of its own in the file; only those cells are
        edited, since the collection reads every other one back from the file. */
    static bool writesTag (const juce::String& propertyName);

    /** Shows the collection's current value, without a change notification. */
    void init();

    /** Writes the tag (for the tag properties), stores the value in the collection and
        lets the collection read the file again. False, with the refusal reported over
        the window, when the file refused a field it holds: nothing is stored then. */
    bool saveChanges (const juce::String& value);

    /** Black behind orange text, while the box is open. */
    void setTextEditorColours();
    /** Black text on slate grey, at rest. */
    void setLabelColours();

    const juce::String& getPropertyName() const noexcept { return propertyName; }
    int getMediaId() const noexcept { return mediaId; }
    int getColumnWidth() const noexcept { return columnWidth; }

    void mouseUp (const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    void resized() override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;

private:
    juce::TextEditor* openEditor() const;

    std::unique_ptr<MediaInfo> tags;
    const int mediaId;
    juce::Font font { 13.0f, juce::Font::plain };
    const juce::String propertyName;
    const int columnWidth;
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE (CustomInfoEditor)
};
} // namespace orva
