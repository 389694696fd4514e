/*
 * Passes the selection on to the stars control, which keeps the list, and lays out the caption and
 * the stars.
 */
#include "orva/ui/media/orva_MultipleMediasTagRating.h"

namespace orva
{
namespace
{
constexpr int starsWidth = 160;
} // namespace

MultipleMediasTagRating::MultipleMediasTagRating (const juce::String& name) : juce::Component (name), label (name, name + " :")
{
    label.setFont (juce::Font (14.0f, juce::Font::bold));
    // With true the caption sits to the left of the stars and follows them when they move.
    label.attachToComponent (&stars, true);
    addAndMakeVisible (stars);
    addAndMakeVisible (label);
}

void MultipleMediasTagRating::setMediaReferences (juce::Array<MediaReference*> medias)
{
    stars.medias = std::move (medias);

    if (stars.medias.isEmpty())
        stars.setValue (0.0, juce::dontSendNotification);
    else
        stars.updateRating();
}

void MultipleMediasTagRating::localisationChanged()
{
    label.setText (juce::LocalisedStrings::translateWithCurrentMappings (label.getName()), juce::dontSendNotification);
}

void MultipleMediasTagRating::resized()
{
    // The centre lies slightly right of the middle: at a width of 400 it is 208, so the stars span
    // 128 to 288.
    const auto centreX = juce::roundToInt (0.52 * getWidth());
    stars.setBounds (centreX - starsWidth / 2, 0, starsWidth, getHeight());
}
} // namespace orva
