/*
 * Pairs a caption with a stars control so that the several-media form can treat the rating like
 * its other fields, as a listener that is handed the selection.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_MultipleMediaTagEditorComponentListener.h"
#include "orva/ui/media/orva_RatingStarsComponent.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
/** The rating of several media: a caption and brown stars that write every medium. */
class MultipleMediasTagRating : public juce::Component, public MultipleMediaTagEditorComponentListener, public Localised
{
public:
    explicit MultipleMediasTagRating (const juce::String& name);

    // An empty list shows zero; any other makes the stars work out their value again.
    void setMediaReferences (juce::Array<MediaReference*> medias) override;

    MultipleMediaEditableRatingStarsComponent& getStars() noexcept { return stars; }
    juce::Label& getLabel() noexcept { return label; }

    void localisationChanged() override;
    void resized() override;

private:
    juce::Label label;
    // This member holds the only copy of the media list here.
    MultipleMediaEditableRatingStarsComponent stars { 5, juce::Colours::brown };

    JUCE_DECLARE_NON_COPYABLE (MultipleMediasTagRating)
};
} // namespace orva
