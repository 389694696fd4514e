/*
 * Checks the text field for one tag. It loads the medium's value and, when the focus leaves it,
 * compares and writes: first to the file, then to the collection, if the text has changed. A file
 * that refuses brings the old value back and is named in the report. A tag that isn't written to
 * the file's format is kept in the collection alone, and an iTunes medium is never written.
 */
#include "orva/ui/media/orva_TagEditor.h"
#include "support/browser_TagEditFixtures.h"

using namespace orva;

namespace
{
class TagEditorTest : public browsertest::TagEditTest
{
protected:
    int addWithArtist (const char* name, int id, const juce::String& artist)
    {
        juce::StringPairArray values;
        values.set (PropertyNames::artist, artist);
        return add ("plain.mp3", name, id, values);
    }

    // Calls the handler directly, so no window or real focus is needed, and the writing is done
    // when it returns.
    static void leave (TagEditor& field) { field.focusLost (juce::Component::focusChangedByMouseClick); }
};
} // namespace

TEST_F (TagEditorTest, AChangedTextReachesTheFileAndTheCollectionWhenTheFieldIsLeft)
{
    const int id = addWithArtist ("artist.mp3", 1, "Before");
    MediaReference media (id);
    TagEditor field ("Artist", PropertyNames::artist);
    field.setMediaReference (&media);
    EXPECT_EQ (field.getText(), "Before");
    EXPECT_EQ (field.getLoadedValue(), "Before");
    EXPECT_FALSE (field.isReadOnly());

    // Left unchanged: nothing is written.
    const auto hash = fixtures::fileHash (fileOf (id));
    // Taken after loading the medium, so only what leaving the field does can show up in the
    // events.
    recorder.reset();
    leave (field);
    EXPECT_EQ (fixtures::fileHash (fileOf (id)), hash);
    EXPECT_TRUE (recorder.events().isEmpty());

    // With false the field sends no change message, so the write can only come from leaving it.
    field.setText ("After", false);
    leave (field);
    EXPECT_EQ (mutagen (fileOf (id), "f.tags['TPE1'].text[0]"), "After");
    EXPECT_EQ (valueOf (id, PropertyNames::artist), "After");
    EXPECT_EQ (field.getLoadedValue(), "After");
    EXPECT_TRUE (recorder.events().contains ("mediaPropertiesChanged " + juce::String (id)));
    EXPECT_TRUE (recorder.events().contains ("mediaLibraryChanged"));
    EXPECT_TRUE (field.getFailureReport().isEmpty());

    // A year without digits: 0 to the file, the text to the collection.
    TagEditor year ("Year", PropertyNames::year);
    year.setMediaReference (&media);
    year.setText ("abc", false);
    leave (year);
    // Without a TDRC frame get returns None: the file holds no year, although the collection keeps
    // "abc".
    EXPECT_EQ (mutagen (fileOf (id), "f.tags.get('TDRC')"), "None");
    EXPECT_EQ (valueOf (id, PropertyNames::year), "abc");
}

TEST_F (TagEditorTest, AFileThatRefusesShowsItsValueAgainAndIsNamed)
{
    const int id = addWithArtist ("locked.mp3", 1, "Kept");
    makeReadOnly (fileOf (id));
    const auto hash = fixtures::fileHash (fileOf (id));

    juce::Component window;
    window.setSize (500, 400);
    MediaReference media (id);
    TagEditor field ("Artist", PropertyNames::artist);
    window.addAndMakeVisible (field);
    field.setMediaReference (&media);

    // The refused text must vanish everywhere: the file's hash, the collection and the field are
    // each checked against the state before.
    field.setText ("Lost", false);
    leave (field);
    EXPECT_EQ (fixtures::fileHash (fileOf (id)), hash);
    EXPECT_EQ (valueOf (id, PropertyNames::artist), "Kept");
    EXPECT_EQ (field.getText(), "Kept");
    EXPECT_EQ (field.getFailureReport(), "Can't write the tag of " + fileOf (id).getFullPathName());
    makeWritable (fileOf (id));
}

// The difference from a refusal is the empty report: the file stays untouched, yet the text is
// kept and nothing counts as failed.
TEST_F (TagEditorTest, AWaveKeepsARemixerInTheCollectionOnly)
{
    const int id = add ("tone.wav", "tone.wav", 1);
    const auto hash = fixtures::fileHash (fileOf (id));
    MediaReference media (id);
    TagEditor field ("Remixed by", PropertyNames::remixedBy);
    field.setMediaReference (&media);
    field.setText ("Remixer", false);
    leave (field);
    EXPECT_EQ (valueOf (id, PropertyNames::remixedBy), "Remixer");
    EXPECT_EQ (fixtures::fileHash (fileOf (id)), hash);
    EXPECT_TRUE (field.getFailureReport().isEmpty());
}

TEST_F (TagEditorTest, AnITunesMediumIsShownButNeverChanged)
{
    const int id = addWithArtist ("itunes.mp3", 1, "Shown");
    const auto hash = fixtures::fileHash (fileOf (id));
    ITunesMediaReference media (id);
    TagEditor field ("Artist", PropertyNames::artist);
    field.setMediaReference (&media);
    EXPECT_TRUE (field.isReadOnly());

    // Read-only stops the user's typing but not setText, so here the field really holds another
    // text when it is left. It is the writing itself that has to hold back for an iTunes medium.
    field.setText ("Changed", false);
    leave (field);
    EXPECT_EQ (valueOf (id, PropertyNames::artist), "Shown");
    EXPECT_EQ (fixtures::fileHash (fileOf (id)), hash);
}
