/*
 * Checks the box for tags with a fixed choice, genre and key, from its lists to the file. A picked
 * or typed text is written to the tag and the collection as soon as the box is notified, and
 * becomes the loaded value. If the file can't be written the stored text is shown again. The box
 * is enabled only for a medium that may be changed, so not for null or an iTunes one.
 */
#include "orva/ui/media/orva_TagComboBox.h"
#include "orva/ui/media/orva_TagLists.h"
#include "support/browser_TagEditFixtures.h"

using namespace orva;

namespace
{
class TagComboBoxTest : public browsertest::TagEditTest
{
};
} // namespace

TEST (TagLists, GenresAreNumberedAsInTheTagsAndKeysStartOff)
{
    ASSERT_EQ (genres.size(), 148);
    // The index is the genre's number, so the order must not change and doubles must stay: Fusion
    // is both 30 and 84.
    const std::pair<int, const char*> named[] = { { 0, "Blues" },      { 14, "R&B" },          { 30, "Fusion" },
                                                  { 40, "Alternative Rock" }, { 67, "Psychedelic" }, { 78, "Rock & Roll" },
                                                  { 79, "Hard Rock" }, { 80, "Folk" },          { 81, "Folk/Rock" },
                                                  { 84, "Fusion" },    { 123, "A Cappella" },   { 132, "BritPop" },
                                                  { 146, "Jpop" },     { 147, "Synthpop" } };
    for (auto& [index, name] : named)
        EXPECT_EQ (genres[index], name) << index;

    ASSERT_EQ (keys.size(), 35);
    EXPECT_EQ (keys[0], "off");
    EXPECT_EQ (keys[1], "Ab");
    EXPECT_EQ (keys[17], "G#");
    EXPECT_EQ (keys[18], "Abm");
    EXPECT_EQ (keys[34], "G#m");

    TagComboBox key ("Key", PropertyNames::key);
    EXPECT_EQ (key.getNumItems(), 35);
    // Item ids are the list index plus 1, because 0 means no selection in a juce::ComboBox. Thus
    // "off" at index 0 has id 1 and "G#m" at index 34 has id 35.
    EXPECT_EQ (key.getItemText (key.indexOfItemId (1)), "off");
    EXPECT_EQ (key.getItemText (key.indexOfItemId (35)), "G#m");
    EXPECT_TRUE (key.isTextEditable());
    TagComboBox genre ("Genre", PropertyNames::genre);
    EXPECT_EQ (genre.getItemText (genre.indexOfItemId (147)), "Jpop");
}

TEST_F (TagComboBoxTest, APickedOrTypedGenreIsWrittenAsText)
{
    juce::StringPairArray values;
    values.set (PropertyNames::genre, "Rock");
    const int id = add ("plain.mp3", "genre.mp3", 1, values);
    MediaReference media (id);
    TagComboBox box ("Genre", PropertyNames::genre);
    box.setMediaReference (&media);
    EXPECT_TRUE (box.isEnabled());
    EXPECT_EQ (box.getText(), "Rock");
    // Rock is at index 17, hence id 18.
    EXPECT_EQ (box.getSelectedId(), 18);

    // Notified synchronously, so the file is already written when the call returns.
    box.setSelectedId (147, juce::sendNotificationSync);
    EXPECT_EQ (mutagen (fileOf (id), "f.tags['TCON'].text[0]"), "Jpop");
    EXPECT_EQ (valueOf (id, PropertyNames::genre), "Jpop");
    EXPECT_EQ (box.getLoadedValue(), "Jpop");

    // A text that isn't in the list is accepted and written as typed.
    box.setText ("Skweee", juce::sendNotificationSync);
    EXPECT_EQ (mutagen (fileOf (id), "f.tags['TCON'].text[0]"), "Skweee");
    EXPECT_EQ (valueOf (id, PropertyNames::genre), "Skweee");

    // The same text again writes nothing.
    const auto hash = fixtures::fileHash (fileOf (id));
    // Emptied after the two writes above, so an event found below could only come from the
    // repeated text.
    recorder.reset();
    box.setText ("Skweee", juce::sendNotificationSync);
    EXPECT_EQ (fixtures::fileHash (fileOf (id)), hash);
    EXPECT_TRUE (recorder.events().isEmpty());
}

TEST_F (TagComboBoxTest, AKeyTheFileRefusesIsShownAgainAndNoMediumDisablesTheBox)
{
    juce::StringPairArray values;
    values.set (PropertyNames::key, "Am");
    const int id = add ("plain.mp3", "key.mp3", 1, values);
    makeReadOnly (fileOf (id));
    juce::Component window;
    window.setSize (400, 300);
    MediaReference media (id);
    TagComboBox box ("Key", PropertyNames::key);
    window.addAndMakeVisible (box);
    box.setMediaReference (&media);

    // Picks "G#m", which the read-only file refuses; neither the collection nor the box may keep
    // it.
    box.setSelectedId (35, juce::sendNotificationSync);
    EXPECT_EQ (valueOf (id, PropertyNames::key), "Am");
    EXPECT_EQ (box.getText(), "Am");
    EXPECT_TRUE (box.getFailureReport().contains (fileOf (id).getFullPathName()));
    makeWritable (fileOf (id));

    box.setMediaReference (nullptr);
    EXPECT_FALSE (box.isEnabled());
    EXPECT_EQ (box.getText(), "");
    EXPECT_EQ (box.getLoadedValue(), "");

    ITunesMediaReference fromITunes (id);
    box.setMediaReference (&fromITunes);
    EXPECT_FALSE (box.isEnabled());
}
