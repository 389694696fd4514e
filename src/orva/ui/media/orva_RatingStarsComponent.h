#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_TabledComponent.h"
#include "orva/ui/media/orva_TagFieldWriter.h"

namespace orva
{
class MediaReference;

/** A row of stars showing a medium's "Rating" (0 to 255). The slider only holds the
    value (the number of stars shown, 0 to count + 1 in steps of 0.1); it is never
    drawn. Read-only: built disabled. */
class RatingStarsComponent : public juce::Slider
{
public:
    RatingStarsComponent (unsigned int count, const juce::Colour& colour);
    ~RatingStarsComponent() override;

    /** Reads the medium's "Rating" and shows rating × count ÷ 255 stars (whole stars,
        rounded down); nothing for a medium of id 0. */
    virtual void updateRating();

    const juce::Colour& getStarsColour() const noexcept { return colour; }
    void setStarsColour (juce::Colour newColour) noexcept { colour = newColour; }
    int getStoredRating() const noexcept { return storedRating; }
    unsigned int getNumStars() const noexcept { return count; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    MediaReference* media = nullptr; // not owned; set by the owner before updateRating

protected:
    void paintStars (juce::Graphics& g);

private:
    const unsigned int count;
    std::vector<juce::Path> stars;
    int storedRating = 0;
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE (RatingStarsComponent)
};

/** Stars that a click or drag sets; the release writes the rating into the file's
    tag and the collection. */
class EditableRatingStarsComponent : public RatingStarsComponent
{
public:
    EditableRatingStarsComponent (int count, juce::Colour colour);

    /** The rating of n stars out of count: n × 255 ÷ count, 255 above count. */
    static int ratingForStars (int stars, int count) noexcept;

    /** The rating the stars shown now write. */
    int ratingShown() const noexcept;

    void mouseUp (const juce::MouseEvent& event) override;

    /** Names the files that refused the last write; empty when none did. */
    juce::String getFailureReport() const { return writer.getReportText(); }

protected:
    TagFieldWriter writer;
};

/** The editable stars of a collection table's "Rating" cell, with the column line. */
class TabledEditableRatingStarsComponent : public EditableRatingStarsComponent
{
public:
    using EditableRatingStarsComponent::EditableRatingStarsComponent;

    void paint (juce::Graphics& g) override;
};

/** The read-only stars of an iTunes table's "Rating" cell: they take no clicks and
    draw the column line in their line colour (black at construction). */
class TabledRatingStarsComponent : public RatingStarsComponent, public TabledComponent
{
public:
    TabledRatingStarsComponent (unsigned int count, const juce::Colour& colour);

    void paint (juce::Graphics& g) override;
};

/** The stars of the several-media editor: they show the listed media's common rating
    (none when they differ) and a release writes the rating to every listed medium. */
class MultipleMediaEditableRatingStarsComponent : public EditableRatingStarsComponent
{
public:
    MultipleMediaEditableRatingStarsComponent (int count, juce::Colour colour);

    void updateRating() override;
    void mouseUp (const juce::MouseEvent& event) override;

    juce::Array<MediaReference*> medias; // not owned; set by the owner before updateRating
};
} // namespace orva
