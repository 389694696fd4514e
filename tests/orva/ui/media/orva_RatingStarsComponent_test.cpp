#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/ui/media/orva_RatingStarsComponent.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;
using test::MediaLibraryTest;

TEST_F (MediaLibraryTest, RatingStarsShowWholeStarsOfTheStoredRating)
{
    const std::pair<const char*, int> cases[] = { { "0", 0 },   { "50", 0 },  { "51", 1 },  { "101", 1 }, { "102", 2 },
                                                  { "203", 3 }, { "204", 4 }, { "254", 4 }, { "255", 5 }, { "", 0 },
                                                  { "x", 0 } };
    TabledEditableRatingStarsComponent stars (5, juce::Colours::orange);
    stars.setSize (100, 18);

    int id = 0;
    for (auto& [rating, shown] : cases)
    {
        juce::StringPairArray extra;
        extra.set (PropertyNames::rating, rating);
        ++id;
        insert ("/m/" + juce::String (id) + ".mp3", id, extra);
        MediaReference media (id);
        stars.media = &media;
        stars.updateRating();
        EXPECT_EQ (juce::roundToInt (stars.getValue()), shown) << rating;
        stars.media = nullptr;
    }

    // A medium of id 0 leaves the stars as they were.
    MediaReference none (0);
    stars.media = &none;
    stars.setValue (2.0, juce::dontSendNotification);
    const auto before = stars.getValue();
    stars.updateRating();
    EXPECT_EQ (stars.getValue(), before);
}

TEST (RatingStarsComponent, StarsWrittenBackAsARating)
{
    for (int n = 0; n <= 6; ++n)
        EXPECT_EQ (EditableRatingStarsComponent::ratingForStars (n, 5), n <= 5 ? n * 51 : 255) << n;

    RatingStarsComponent readOnly (5, juce::Colours::darkgrey);
    EXPECT_FALSE (readOnly.isEnabled());
    EXPECT_EQ (readOnly.getMaximum(), 6.0);
    EXPECT_TRUE (EditableRatingStarsComponent (5, juce::Colours::orange).isEnabled());
}

TEST (RatingStarsComponent, PaintsFilledStarsInItsColourAndTheColumnLine)
{
    TabledEditableRatingStarsComponent stars (5, juce::Colours::red);
    stars.setSize (120, 20);
    stars.setValue (2.0, juce::dontSendNotification);
    const auto image = stars.createComponentSnapshot (stars.getLocalBounds());

    // Centres at x = 20, 40, ...: the first two filled, the third outlined only.
    EXPECT_EQ (image.getPixelAt (20, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (40, 10), juce::Colours::red);
    EXPECT_NE (image.getPixelAt (60, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (119, 10), juce::Colours::black);
}
