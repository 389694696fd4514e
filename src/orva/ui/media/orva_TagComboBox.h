#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_TagEditorComponentListener.h"
#include "orva/ui/media/orva_TagFieldWriter.h"

namespace orva
{
/** The editable choice box of one medium's "Genre" or "Key": a picked item or a committed
    text is written to the file's tag and the collection (the text, never the item id). */
class TagComboBox : public juce::ComboBox, public TagEditorComponentListener, private juce::ComboBox::Listener
{
public:
    TagComboBox (const juce::String& name, const juce::String& propertyName);
    ~TagComboBox() override;

    /** Binds the medium and loads its value; none disables the box and empties it. */
    void setMediaReference (MediaReference* media) override;
    void loadInfo();

    MediaReference* getMediaReference() const noexcept { return media; }
    const juce::String& getLoadedValue() const noexcept { return loadedValue; }
    juce::String getFailureReport() const { return writer.getReportText(); }

private:
    // The box tells its change through its own updater; the write runs from here.
    void comboBoxChanged (juce::ComboBox*) override;

    MediaReference* media = nullptr;
    juce::String loadedValue;
    const juce::String propertyName;
    TagFieldWriter writer;

    JUCE_DECLARE_NON_COPYABLE (TagComboBox)
};
} // namespace orva
