#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/core/media/orva_MediaReference.h"

namespace orva
{
class MediaInfo;

/** The in-place editor of one tag cell of the collection table: a label showing the
    medium's value of the column's property, editable with a click; Return writes the
    new value into the file's tag and the collection. The table deletes it at the next
    refresh of its row. */
class CustomInfoEditor : public juce::Label
{
public:
    CustomInfoEditor (MediaReference media, const juce::String& propertyName, int columnWidth);
    ~CustomInfoEditor() override;

    /** Shows the collection's current value, without a change notification. */
    void init();

    /** Writes the tag (for the tag properties), stores the value in the collection and
        lets the collection read the file again. */
    void saveChanges (const juce::String& value);

    const juce::String& getPropertyName() const noexcept { return propertyName; }
    int getMediaId() const noexcept { return mediaId; }
    int getColumnWidth() const noexcept { return columnWidth; }

    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

private:
    std::unique_ptr<MediaInfo> tags;
    const int mediaId;
    juce::Font font { 13.0f, juce::Font::plain };
    const juce::String propertyName;
    const int columnWidth;

    JUCE_DECLARE_NON_COPYABLE (CustomInfoEditor)
};
} // namespace orva
