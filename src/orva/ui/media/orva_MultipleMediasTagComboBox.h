#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_MultipleMediasTagField.h"

namespace orva
{
/** The "Genre" or "Key" of several media: a caption and an editable choice box showing
    their common value; a picked item or a committed text is written to every one. */
class MultipleMediasTagComboBox : public MultipleMediasTagField, private juce::ComboBox::Listener
{
public:
    MultipleMediasTagComboBox (const juce::String& name, const juce::String& propertyName);
    ~MultipleMediasTagComboBox() override;

    void setMediaReferences (juce::Array<MediaReference*> medias) override;
    void loadInfo();

    juce::ComboBox& getComboBox() noexcept { return box; }
    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;

    void showValue (const juce::String& value) override;

    juce::ComboBox box;

    JUCE_DECLARE_NON_COPYABLE (MultipleMediasTagComboBox)
};
} // namespace orva
