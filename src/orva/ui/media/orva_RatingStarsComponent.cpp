/*
 * Shows a rating of 0 to 255 as a row of stars and, in the editable classes, turns a click back
 * into a rating. The slider value is the shared state: updateRating sets it from the medium, a
 * drag moves it, and paintStars and ratingShown round it alike, so the stars drawn are the stars
 * written. The owner sets the medium, then calls updateRating. On release, mouseUp hands the
 * rating to the tag writer and then calls updateRating, so the stars follow what the medium holds.
 */
#include "orva/ui/media/orva_RatingStarsComponent.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
RatingStarsComponent::RatingStarsComponent (unsigned int numStars, const juce::Colour& starsColour)
    : juce::Slider ("HiddenRatingStarsComponentSlider"), count (numStars), stars (numStars), colour (starsColour)
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The range ends one above the star count because resized cuts the width into count + 1 steps:
    // with five stars, the value 3 lies near the centre of the third star.
    setRange (0.0, (double) count + 1.0, (double) 0.1f);
    setEnabled (false);
}

RatingStarsComponent::~RatingStarsComponent() = default;

// Without a medium, or with one of id 0, the slider and storedRating stay as they were.
void RatingStarsComponent::updateRating()
{
    if (media == nullptr || media->getID() == 0)
        return;

    storedRating = media->getPropertyValue (PropertyNames::rating).getIntValue();
    // The clamp comes before the cast, as a negative number would turn into a huge unsigned one.
    // The division rounds down: with five stars, 130 gives 650 / 255 = 2.
    const auto shown = ((unsigned int) juce::jmax (0, storedRating) * count) / 255u;
    setValue ((double) shown, juce::dontSendNotification);
}

void RatingStarsComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int step = w / ((int) count + 1);
    // A third of the spacing keeps neighbours apart unless the row is too low. Five stars in 120 x
    // 20 pixels get step 20 and radius 6; in 180 x 8 the radius 10 exceeds 5.6 and drops to 4.
    int outer = step / 3;

    if (! (0.7 * h > outer))
        outer = (int) std::floor (0.5 * h);

    const auto inner = std::floor (0.4 * outer);

    for (unsigned int i = 0; i < count; ++i)
    {
        stars[i].clear();
        stars[i].addStar ({ (float) (((int) i + 1) * step), (float) h / 2.0f }, 5, (float) inner, (float) outer, 0.0f);
    }

    // The slider lays out its own track here, which it needs to turn mouse positions into values.
    juce::Slider::resized();
}

void RatingStarsComponent::paintStars (juce::Graphics& g)
{
    const auto shown = juce::roundToInt (getValue());
    g.setColour (colour);

    for (int i = 0; i < (int) count; ++i)
    {
        if (i < shown)
            g.fillPath (stars[(size_t) i]);
        else
            g.strokePath (stars[(size_t) i], juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void RatingStarsComponent::paint (juce::Graphics& g)
{
    paintStars (g);
}

void RatingStarsComponent::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A table under the stars scrolls; the rating never changes by the wheel.
    if (auto* parent = getParentComponent())
        parent->mouseWheelMove (event.getEventRelativeTo (parent), wheel);
}

//==============================================================================
EditableRatingStarsComponent::EditableRatingStarsComponent (int numStars, juce::Colour starsColour)
    : RatingStarsComponent ((unsigned int) numStars, starsColour)
{
    setEnabled (true);
}

// Multiplying first keeps the precision: 3 of 5 stars is 765 / 5 = 153. The slider can reach count
// + 1, which gives 255.
int EditableRatingStarsComponent::ratingForStars (int shown, int numStars) noexcept
{
    if (numStars <= 0)
        return 0;

    return shown <= numStars ? juce::jmax (0, shown) * 255 / numStars : 255;
}

void EditableRatingStarsComponent::mouseUp (const juce::MouseEvent& event)
{
    juce::Slider::mouseUp (event);

    if (media == nullptr || media->getID() == 0)
        return;

    if (media->belongsToITunes())
    {
        // The drag has already moved the stars, so they are put back.
        updateRating();
        return;
    }

    const auto rating = ratingShown();

    // Ratings are compared, not stars: a stored 130 shows two of five stars, but a release on two
    // stars yields 102 and is written.
    if (rating == getStoredRating())
        return;

    writer.saveOne (*media, PropertyNames::rating, juce::String (rating), *this);

    // The collection's notifications may already have refreshed the stars; a failed
    // write shows the file's rating again.
    updateRating();
}

int EditableRatingStarsComponent::ratingShown() const noexcept
{
    return ratingForStars (juce::roundToInt (getValue()), (int) getNumStars());
}

//==============================================================================
void TabledEditableRatingStarsComponent::paint (juce::Graphics& g)
{
    paintStars (g);
    g.setColour (juce::Colours::black);
    g.drawVerticalLine (getWidth() - 1, 0.0f, (float) getHeight());
}

//==============================================================================
TabledRatingStarsComponent::TabledRatingStarsComponent (unsigned int numStars, const juce::Colour& starsColour)
    : RatingStarsComponent (numStars, starsColour)
{
    setInterceptsMouseClicks (false, false);
}

void TabledRatingStarsComponent::paint (juce::Graphics& g)
{
    paintStars (g);
    paintColumnLine (g, getWidth(), getHeight());
}

//==============================================================================
MultipleMediaEditableRatingStarsComponent::MultipleMediaEditableRatingStarsComponent (int numStars, juce::Colour starsColour)
    : EditableRatingStarsComponent (numStars, starsColour)
{
}

void MultipleMediaEditableRatingStarsComponent::updateRating()
{
    if (medias.isEmpty())
    {
        setValue (0.0, juce::dontSendNotification);
        return;
    }

    const auto ratingOf = [] (const MediaReference* m) { return m->getPropertyValue (PropertyNames::rating).getIntValue(); };
    const auto first = ratingOf (medias.getFirst());

    // Raw ratings must match: 102 and 110 count as different although both would show two of five
    // stars.
    for (auto* m : medias)
        if (ratingOf (m) != first)
        {
            setValue (0.0, juce::dontSendNotification);
            return;
        }

    setValue ((double) (((unsigned int) juce::jmax (0, first) * getNumStars()) / 255u), juce::dontSendNotification);
}

void MultipleMediaEditableRatingStarsComponent::mouseUp (const juce::MouseEvent& event)
{
    juce::Slider::mouseUp (event);

    // The first medium stands for the whole list here: if it has id 0 or belongs to iTunes, the
    // stars go back and nothing is written.
    if (medias.isEmpty() || medias.getFirst()->getID() == 0 || medias.getFirst()->belongsToITunes())
    {
        updateRating();
        return;
    }

    const auto text = juce::String (ratingShown());
    writer.saveAll (medias, PropertyNames::rating, text, TagFieldWriter::writerFor (PropertyNames::rating, text), true, *this);
    updateRating();
}
} // namespace orva
