#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_MultipleMediasTagField.h"

namespace orva
{
/** One tag field of several media: a caption, the text of the media's common value and
    the tick that says the text is to be written. With the tick on, Return or the focus
    loss writes the text to every listed medium; Escape restores it. */
class MultipleMediasTagEditor : public MultipleMediasTagField, private juce::TextEditor::Listener
{
public:
    MultipleMediasTagEditor (const juce::String& name, const juce::String& propertyName);
    ~MultipleMediasTagEditor() override;

    void setMediaReferences (juce::Array<MediaReference*> medias) override;
    void loadInfos();
    void saveTag();

    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::ToggleButton& getTick() noexcept { return tick; }
    void resized() override;

private:
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    void showValue (const juce::String& value) override;

    juce::TextEditor editor;
    juce::ToggleButton tick;

    JUCE_DECLARE_NON_COPYABLE (MultipleMediasTagEditor)
};
} // namespace orva
