#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_MultipleMediaTagEditorComponentListener.h"
#include "orva/ui/media/orva_TagFieldWriter.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
/** What the several-media text field and choice box share: the caption, the list, the
    common value shown and the write of a text to every listed medium. */
class MultipleMediasTagField : public juce::Component, public MultipleMediaTagEditorComponentListener, public Localised
{
public:
    juce::Label& getLabel() noexcept { return label; }
    const juce::String& getShownValue() const noexcept { return shownValue; }
    const juce::Array<MediaReference*>& getMediaReferences() const noexcept { return medias; }
    juce::String getFailureReport() const { return writer.getReportText(); }

    void localisationChanged() override;

protected:
    MultipleMediasTagField (const juce::String& name, const juce::String& propertyName);

    /** Shows the common value of the list (see TagFieldWriter::commonValue). */
    virtual void showValue (const juce::String& value) = 0;
    void loadCommonValue();

    /** Whether a committed text is an edit: a text other than the common value, or any
        text when the media differ (an empty one then clears the field in all of them). */
    bool isChange (const juce::String& text) const { return text != shownValue || shownValue.isEmpty(); }

    /** Writes the text to every listed medium; when some refused, shows what they hold. */
    void writeToAll (const juce::String& text);

    juce::Label label;
    juce::Array<MediaReference*> medias;
    juce::String shownValue;
    const juce::String propertyName;
    TagFieldWriter writer;
};
} // namespace orva
