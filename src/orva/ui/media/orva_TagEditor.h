#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_TagEditorComponentListener.h"
#include "orva/ui/media/orva_TagFieldWriter.h"

namespace orva
{
/** The text field of one tag field of one medium. A changed text is written to the
    file's tag and the collection when the field loses the focus; Return moves on. */
class TagEditor : public juce::TextEditor, public TagEditorComponentListener
{
public:
    TagEditor (const juce::String& name, const juce::String& propertyName);

    /** Binds the medium and loads its value; none empties the field and makes it read-only. */
    void setMediaReference (MediaReference* media) override;
    void loadInfo();
    void saveTag();

    MediaReference* getMediaReference() const noexcept { return media; }
    const juce::String& getLoadedValue() const noexcept { return loadedValue; }
    const juce::String& getPropertyName() const noexcept { return propertyName; }
    juce::String getFailureReport() const { return writer.getReportText(); }

    void focusLost (FocusChangeType cause) override;
    void returnPressed() override;

private:
    MediaReference* media = nullptr;
    juce::String loadedValue;
    const juce::String propertyName;
    TagFieldWriter writer;

    JUCE_DECLARE_NON_COPYABLE (TagEditor)
};
} // namespace orva
