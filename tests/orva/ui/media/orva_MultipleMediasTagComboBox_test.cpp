/*
 * Checks the genre and rating fields on their own, outside the editor that normally lays them out.
 * Tracks are added to the collection with a genre or a rating, wrapped in MediaReference objects
 * and handed to a field, which shows their common value. A choice in the genre box then goes the
 * other way, into the collection and into the tags of the files, where mutagen reads it back
 * independently. The rating field is tested for showing values, for its layout and for its
 * caption.
 */
#include "orva/ui/media/orva_MultipleMediasTagComboBox.h"
#include "orva/ui/media/orva_MultipleMediasTagRating.h"
#include "support/browser_TagEditFixtures.h"

using namespace orva;

namespace
{
class MultipleMediasTagComboBoxTest : public browsertest::TagEditTest
{
protected:
    // Adds one track per genre, numbered from 1 in the order given, so the test can reach them
    // again by id.
    juce::Array<MediaReference*> listWithGenres (std::initializer_list<const char*> genres)
    {
        juce::Array<MediaReference*> list;
        int id = 0;
        for (auto* genre : genres)
        {
            juce::StringPairArray values;
            values.set (PropertyNames::genre, genre);
            ++id;
            add ("plain.mp3", "g" + juce::String (id) + ".mp3", id, values);
            references.push_back (std::make_unique<MediaReference> (id));
            list.add (references.back().get());
        }
        return list;
    }

    // Owns what the returned list points to; the list itself holds bare pointers.
    std::vector<std::unique_ptr<MediaReference>> references;
};
} // namespace

TEST_F (MultipleMediasTagComboBoxTest, APickedGenreIsWrittenToEveryListedMedium)
{
    MultipleMediasTagComboBox field ("Genre", PropertyNames::genre);
    field.setMediaReferences (listWithGenres ({ "Rock", "Rock", "Jazz" }));
    EXPECT_TRUE (field.getComboBox().isEnabled());
    // Rock, Rock and Jazz have no common value, so the box is empty but still enabled.
    EXPECT_EQ (field.getComboBox().getText(), "");

    // Entry 147 reads "Jpop". The notification is synchronous, so the writes are done when the
    // call returns and no message loop is needed.
    field.getComboBox().setSelectedId (147, juce::sendNotificationSync);
    for (int id = 1; id <= 3; ++id)
    {
        EXPECT_EQ (valueOf (id, PropertyNames::genre), "Jpop") << id;
        EXPECT_EQ (mutagen (fileOf (id), "f.tags['TCON'].text[0]"), "Jpop") << id;
    }
    EXPECT_EQ (field.getShownValue(), "Jpop");

    // The common value committed again writes nothing.
    recorder.reset();
    // Synchronous again, so a write would already be in the recorder when the next line looks.
    field.getComboBox().setText ("Jpop", juce::sendNotificationSync);
    EXPECT_TRUE (recorder.events().isEmpty());

    // An empty list disables the box but leaves the last text standing, unlike the stars, which go
    // back to 0.
    field.setMediaReferences ({});
    EXPECT_FALSE (field.getComboBox().isEnabled());
    EXPECT_EQ (field.getComboBox().getText(), "Jpop");

    field.setBounds (0, 0, 100, 45);
    // 2 pixels are left free at the sides and the bottom, and the 24 above hold the caption: 24 +
    // 19 = 43 of 45.
    EXPECT_EQ (field.getComboBox().getBounds(), juce::Rectangle<int> (2, 24, 96, 19));
    EXPECT_EQ (field.getComboBox().findColour (juce::ComboBox::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (field.getComboBox().findColour (juce::ComboBox::backgroundColourId).getAlpha(), juce::Colours::white.withAlpha (0.5f).getAlpha());
}

TEST_F (MultipleMediasTagComboBoxTest, TheRatingFieldCentresBrownStarsAndCaptionsThem)
{
    MultipleMediasTagRating rating ("Rating");
    EXPECT_EQ (rating.getLabel().getText(), "Rating :");
    EXPECT_EQ (rating.getStars().getStarsColour(), juce::Colours::brown);
    rating.setBounds (0, 0, 450, 16);
    EXPECT_EQ (rating.getStars().getBounds(), juce::Rectangle<int> (154, 0, 160, 16));

    // Set to 3 first, so that the 0 after the empty list shows a reset and not the starting value.
    rating.getStars().setValue (3.0, juce::dontSendNotification);
    rating.setMediaReferences ({});
    EXPECT_EQ (rating.getStars().getValue(), 0.0);

    juce::StringPairArray values;
    values.set (PropertyNames::rating, "153");
    add ("plain.mp3", "r.mp3", 1, values);
    MediaReference media (1);
    rating.setMediaReferences ({ &media });
    // A stored 153 shows as 3 stars, which is 51 to a star.
    EXPECT_EQ (juce::roundToInt (rating.getStars().getValue()), 3);

    // JUCE takes ownership of the mappings. They are removed again before the check, so later
    // tests are not translated; the label keeps the text it was given.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("\"Rating\" = \"Classement\"", false));
    rating.localisationChanged();
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    EXPECT_EQ (rating.getLabel().getText(), "Classement");
}
