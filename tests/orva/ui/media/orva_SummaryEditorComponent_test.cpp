/*
 * Checks how a medium's stored properties turn into the texts and the picture of the summary. The
 * two formatting functions are tried alone, without a fixture. The other tests use a summary that
 * is new for each of them: a medium is stored under an id, a reference with that id is handed to
 * the summary, and the texts are read back by slot name. Language and artwork are set directly,
 * without a stored medium.
 */
#include "orva/ui/media/orva_SummaryEditorComponent.h"
#include "support/browser_TagEditFixtures.h"

using namespace orva;
using R = juce::Rectangle<int>;

namespace
{
class SummaryEditorComponentTest : public browsertest::TagEditTest
{
protected:
    // All properties are stored as text, as the summary reads them. juce::Time counts months from
    // 0, so month 2 is March and the date shows as 03/09/24. The creation time of "0" stands for
    // no date and must give an empty slot.
    int addFile (const juce::String& location, int id, const juce::String& extension, const juce::String& bitrate = "192")
    {
        juce::StringPairArray values;
        values.set (PropertyNames::name, "Song");
        values.set (PropertyNames::artist, "Singer");
        values.set (PropertyNames::album, "Record");
        values.set (PropertyNames::size, "4250000");
        values.set (PropertyNames::addTime, juce::String (juce::Time (2024, 2, 9, 12, 0).toMilliseconds()));
        values.set (PropertyNames::creationTime, "0");
        values.set (PropertyNames::sampleRate, "44100");
        values.set (PropertyNames::extension, extension);
        values.set (PropertyNames::bitrate, bitrate);
        values.set (PropertyNames::id3Version, "2.3");
        values.set (PropertyNames::counter, "7");
        return insert (location, id, values);
    }

    SummaryEditorComponent summary;
};
} // namespace

TEST (SummaryFormats, SizesInMegabytesAndDatesAsMonthDayYear)
{
    // A megabyte is 1,000,000 bytes here, rounded to one decimal: 4250000 gives 4.25 and shows as
    // 4.3, while one byte less shows as 4.2. An empty size counts as 0.
    EXPECT_EQ (SummaryEditorComponent::formatSize ("4250000"), "4.3 Mo");
    EXPECT_EQ (SummaryEditorComponent::formatSize ("4249999"), "4.2 Mo");
    EXPECT_EQ (SummaryEditorComponent::formatSize (""), "0.0 Mo");
    EXPECT_EQ (SummaryEditorComponent::formatDate ("0"), "");
    EXPECT_EQ (SummaryEditorComponent::formatDate (""), "");
    EXPECT_EQ (SummaryEditorComponent::formatDate (juce::String (juce::Time (2024, 2, 9, 12, 0).toMilliseconds())), "03/09/24");
}

// One property serves two facts: it is shown as a bitrate in kbps for most codes, but as a bit
// depth for 3 and 4. Each medium carries an ID3 version, yet only code 1 shows that row.
TEST_F (SummaryEditorComponentTest, FactsOfEachFormat)
{
    // Extension codes: 1 MP3, 2 M4A/AAC/MP4, 3 WAV, 4 AIFF, 7 Ogg, 8 FLAC.
    const std::tuple<const char*, const char*, const char*, const char*, bool> cases[] = {
        { "1", "Bitrate :", "192 kbps", "mp3", true },  { "2", "Bitrate :", "192 kbps", "m4a", false },
        { "7", "Bitrate :", "192 kbps", "ogg", false }, { "8", "Bitrate :", "192 kbps", "flac", false },
        { "3", "Bit Depth :", "16 bits", "wav", false }, { "4", "Bit Depth :", "16 bits", "aiff", false },
    };

    int id = 0;
    for (auto& [code, key, value, extension, id3] : cases)
    {
        ++id;
        const auto location = "/music/" + juce::String (id) + "." + extension;
        // The number stored is the expected text up to its space, so "192 kbps" stores 192 and "16
        // bits" stores 16.
        addFile (location, id, code, juce::String (value).upToFirstOccurrenceOf (" ", false, false));
        MediaReference media (id);
        summary.mediaReferenceChanged (&media, nullptr);
        EXPECT_EQ (summary.getSlotText ("bitrateK"), key) << extension;
        EXPECT_EQ (summary.getSlotText ("bitrateV"), value) << extension;
        EXPECT_EQ (summary.findSlotComponent ("id3K")->isVisible(), id3) << extension;
        EXPECT_EQ (summary.findSlotComponent ("id3V")->isVisible(), id3) << extension;
        EXPECT_EQ (summary.getSlotText ("title"), "Song");
        EXPECT_EQ (summary.getSlotText ("sizeV"), "4.3 Mo");
        EXPECT_EQ (summary.getSlotText ("modifiedV"), "03/09/24");
        EXPECT_EQ (summary.getSlotText ("createdV"), "");
        EXPECT_EQ (summary.getSlotText ("sRateV"), "44100 Hz");
        EXPECT_EQ (summary.getSlotText ("counterV"), "7");
        EXPECT_EQ (summary.getSlotText ("locationV"), location);
        EXPECT_EQ (summary.getSlotText ("counterK"), "Play counter :");
    }
}

TEST_F (SummaryEditorComponentTest, BeforeAnyMediumAndAfterALanguageChange)
{
    // With no medium the title slot holds a placeholder, and the caption is the one for bit depth.
    EXPECT_EQ (summary.getSlotText ("title"), "Title");
    EXPECT_EQ (summary.getSlotText ("bitrateK"), "Bit Depth :");
    EXPECT_EQ (summary.getSlotText ("typeV"), "");

    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("\"Size\" = \"Taille\"\n\"Title\" = \"Titre\"", false));
    // The mappings are needed only during this call. The captions keep the translated words after
    // the mappings are gone.
    summary.localisationChanged();
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    // The word is translated without its colon, which is added afterwards. The title slot stays as
    // it was although the mappings hold a word for it.
    EXPECT_EQ (summary.getSlotText ("sizeK"), "Taille :");
    EXPECT_EQ (summary.getSlotText ("title"), "Title");
}

TEST_F (SummaryEditorComponentTest, ArtworkShrinksToTheSlotAndNoArtworkFitsASquare)
{
    summary.setSize (450, 300);
    auto& display = summary.getArtworkDisplay();
    const auto slot = display.getLocalBounds();
    // The numbers below are worked out from a slot 100 wide, so the test stops here if it isn't.
    ASSERT_EQ (slot.getWidth(), 100);

    // No artwork: a square of at most 100 centred, framed.
    const auto noArtwork = display.getImageArea();
    // The shorter side of the slot limits the square. In a slot 60 high it would be 60 wide and
    // start at x 20.
    const int side = juce::jmin (100, slot.getHeight());
    EXPECT_EQ (noArtwork, R (juce::roundToInt ((100 - side) / 2.0), juce::roundToInt ((slot.getHeight() - side) / 2.0), side, side));

    juce::Image wide (juce::Image::RGB, 400, 100, true);
    wide.clear (wide.getBounds(), juce::Colours::red);
    summary.setArtwork (&wide);
    // 400 by 100 is divided by 4 to fit the width, giving 100 by 25, centred in the height.
    EXPECT_EQ (display.getImageArea(), R (0, juce::roundToInt ((slot.getHeight() - 25) / 2.0), 100, 25));

    juce::Image small (juce::Image::RGB, 20, 10, true);
    small.clear (small.getBounds(), juce::Colours::green);
    summary.setArtwork (&small);
    // A picture smaller than the slot isn't enlarged: 20 wide, it starts at (100 - 20) / 2 = 40.
    EXPECT_EQ (display.getImageArea(), R (40, juce::roundToInt ((slot.getHeight() - 10) / 2.0), 20, 10));
    const auto image = display.createComponentSnapshot (display.getLocalBounds());
    // x 50 is the middle of the picture, which spans 40 to 60.
    EXPECT_EQ (image.getPixelAt (50, slot.getHeight() / 2), juce::Colours::green);
}
