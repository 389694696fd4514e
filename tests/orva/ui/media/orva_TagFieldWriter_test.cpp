/*
 * Checks field edits against real audio files and a test collection, looking at both sides after
 * each write. Three outcomes are told apart: written changes the file and the collection,
 * collectionOnly stores the value in the collection and leaves the file's bytes alone, and failed
 * changes neither. File contents are judged through mutagen or a hash of the bytes, so the
 * writer's own reading plays no part. The recorder holds the change events, which is why it is
 * cleared between setup and write. The failure report and the common value of several media are
 * tested separately, without any file.
 */
#include "orva/ui/media/orva_TagFieldWriter.h"
#include "support/browser_TagEditFixtures.h"

using namespace orva;
using Result = TagFieldWriter::Result;

namespace
{
class TagFieldWriterTest : public browsertest::TagEditTest
{
};

// One write and what it must leave behind. The text is given as a user would type it, and the same
// text is expected back from the collection whatever the file ends up holding.
struct WriteCase
{
    const char* fixture;
    const juce::String* property;
    const char* text;
    Result result;
    const char* mutagenExpression; // null: the file must not change
    // Compared with the expression's printed result, so a missing tag reads "None" and a list
    // reads "[204]". Null together with the expression.
    const char* fileValue;
};
} // namespace

TEST_F (TagFieldWriterTest, EveryPropertyReachesTheFileItsFormatHoldsAndAlwaysTheCollection)
{
    // The file may hold less than the collection. The year "1999 remaster" is stored in the file
    // as 1999, and "abc" has no year to store, so the file ends up without a date, yet both count
    // as written. The collectionOnly rows are properties that the writer does not put into that
    // format: the same remixer that reaches TPE4 in an mp3 stays out of the ogg, m4a and wav.
    const WriteCase cases[] = {
        { "plain.mp3", &PropertyNames::name, "Title", Result::written, "f.tags['TIT2'].text[0]", "Title" },
        { "plain.mp3", &PropertyNames::artist, "Artist", Result::written, "f.tags['TPE1'].text[0]", "Artist" },
        { "plain.mp3", &PropertyNames::album, "Album", Result::written, "f.tags['TALB'].text[0]", "Album" },
        { "plain.mp3", &PropertyNames::year, "1999 remaster", Result::written, "str(f.tags['TDRC'].text[0])", "1999" },
        { "plain.mp3", &PropertyNames::year, "abc", Result::written, "f.tags and f.tags.get('TDRC')", "None" },
        { "plain.mp3", &PropertyNames::bpm, "128", Result::written, "f.tags['TBPM'].text[0]", "128" },
        { "plain.mp3", &PropertyNames::trackNumber, "7", Result::written, "f.tags['TRCK'].text[0]", "7" },
        { "plain.mp3", &PropertyNames::comments, "Note", Result::written, "f.tags.getall('COMM')[0].text[0]", "Note" },
        { "plain.mp3", &PropertyNames::genre, "Jpop", Result::written, "f.tags['TCON'].text[0]", "Jpop" },
        { "plain.mp3", &PropertyNames::genre, "Skweee", Result::written, "f.tags['TCON'].text[0]", "Skweee" },
        { "plain.mp3", &PropertyNames::remixedBy, "Remixer", Result::written, "f.tags['TPE4'].text[0]", "Remixer" },
        { "plain.mp3", &PropertyNames::producer, "Producer", Result::written, "f.tags['TCOM'].text[0]", "Producer" },
        { "plain.mp3", &PropertyNames::label, "Label", Result::written, "f.tags['TPUB'].text[0]", "Label" },
        { "plain.mp3", &PropertyNames::key, "G#m", Result::written, "f.tags['TKEY'].text[0]", "G#m" },
        { "plain.mp3", &PropertyNames::grouping, "Group", Result::written, "f.tags['TIT1'].text[0]", "Group" },
        { "plain.mp3", &PropertyNames::rating, "204", Result::written, "[p.rating for p in f.tags.getall('POPM')]", "[204]" },
        { "tone.ogg", &PropertyNames::genre, "Synthpop", Result::written, "f.tags['genre'][0]", "Synthpop" },
        { "tone.ogg", &PropertyNames::year, "abc", Result::written, "f.tags.get('date')", "None" },
        { "tone.ogg", &PropertyNames::remixedBy, "Remixer", Result::collectionOnly, nullptr, nullptr },
        { "tone.ogg", &PropertyNames::rating, "102", Result::collectionOnly, nullptr, nullptr },
        { "tone.flac", &PropertyNames::trackNumber, "4", Result::written, "f.tags['tracknumber'][0]", "4" },
        { "tone.flac", &PropertyNames::key, "Am", Result::collectionOnly, nullptr, nullptr },
        { "tagged.m4a", &PropertyNames::bpm, "126", Result::written, "f.tags['tmpo'][0]", "126" },
        { "tagged.m4a", &PropertyNames::remixedBy, "Remixer", Result::collectionOnly, nullptr, nullptr },
        { "tagged.m4a", &PropertyNames::label, "Label", Result::collectionOnly, nullptr, nullptr },
        { "tone.wav", &PropertyNames::remixedBy, "Remixer", Result::collectionOnly, nullptr, nullptr },
        { "tone.wav", &PropertyNames::artist, "Artist", Result::collectionOnly, nullptr, nullptr },
    };

    int id = 0;
    for (auto& c : cases)
    {
        const auto what = juce::String (c.fixture) + " " + *c.property + " " + c.text;
        ++id;
        // The id in the name gives each case its own copy, so no case sees tags written by an
        // earlier one. The extension comes with its dot, which substring (1) drops: the first case
        // becomes "1.mp3".
        const int media = add (c.fixture, juce::String (id) + "." + juce::File (c.fixture).getFileExtension().substring (1), id);
        // Taken before the write, as the reference for the rows whose file must stay as it was.
        const auto hash = fixtures::fileHash (fileOf (media));
        // Adding the medium may leave events of its own, so they are dropped here and the event
        // found below must come from the write.
        recorder.reset();

        EXPECT_EQ (TagFieldWriter::writeField (media, *c.property, c.text), c.result) << what;
        // The full text is expected here, for example "1999 remaster", even where the file keeps
        // only a part of it.
        EXPECT_EQ (valueOf (media, *c.property), c.text) << what;
        EXPECT_TRUE (recorder.events().contains ("mediaPropertiesChanged " + juce::String (media))) << what;

        // A collectionOnly row compares the whole file, so even a rewrite that kept the tags but
        // moved bytes would fail.
        if (c.mutagenExpression != nullptr)
            EXPECT_EQ (mutagen (fileOf (media), c.mutagenExpression), c.fileValue) << what;
        else
            EXPECT_EQ (fixtures::fileHash (fileOf (media)), hash) << what;
    }
}

TEST_F (TagFieldWriterTest, AFileThatRefusesKeepsItsBytesAndTheCollectionItsValue)
{
    // Known values for two of the properties tried below. Rating and key are not set, so the
    // refusal is also tested where the collection starts without a value from here.
    juce::StringPairArray values;
    values.set (PropertyNames::genre, "Rock");
    values.set (PropertyNames::year, "2001");
    const int id = add ("plain.mp3", "locked.mp3", 1, values);
    makeReadOnly (fileOf (id));
    const auto hash = fixtures::fileHash (fileOf (id));

    // "1984" would be a usable year, so its failure comes from the locked file and not from the
    // text.
    for (auto* property : { &PropertyNames::genre, &PropertyNames::year, &PropertyNames::rating, &PropertyNames::key })
    {
        recorder.reset();
        const auto before = valueOf (id, *property);
        EXPECT_EQ (TagFieldWriter::writeField (id, *property, "1984"), Result::failed) << *property;
        EXPECT_EQ (valueOf (id, *property), before) << *property;
        // A refused write must stay silent too, or listeners would refresh for a change that did
        // not happen.
        EXPECT_TRUE (recorder.events().isEmpty()) << *property;
    }
    EXPECT_EQ (fixtures::fileHash (fileOf (id)), hash);
    // Undone before the deletion below, since some platforms refuse to delete a read-only file.
    makeWritable (fileOf (id));

    // A missing file, and a medium the collection does not hold.
    ASSERT_TRUE (fileOf (id).deleteFile());
    EXPECT_EQ (TagFieldWriter::writeField (id, PropertyNames::artist, "X"), Result::failed);
    // No artist was set for this medium, so an empty value shows that "X" was not stored.
    EXPECT_EQ (valueOf (id, PropertyNames::artist), "");
    EXPECT_EQ (TagFieldWriter::writeField (999, PropertyNames::artist, "X"), Result::failed);
}

TEST_F (TagFieldWriterTest, TheReportNamesTheRefusedFilesOverTheWindowAndGoesWithItsOwner)
{
    juce::Component window;
    window.setSize (600, 400);
    juce::Component field;
    window.addAndMakeVisible (field);

    {
        // The inner scope ends the writer's life while the window and the field still exist, so
        // the last check sees what its destructor removes.
        TagFieldWriter writer;
        writer.reportFailure ({ "/music/a.mp3", "/music/b.mp3" }, field);
        EXPECT_EQ (writer.getReportText(), "Can't write the tag of /music/a.mp3, /music/b.mp3");
        // The field is the first child and the report the second, which puts it in front. The
        // check has to stop the test on failure, because the next line dereferences child 1.
        ASSERT_EQ (window.getNumChildComponents(), 2);
        EXPECT_TRUE (window.getChildComponent (1)->isVisible());

        // Nothing refused: no report.
        writer.reportFailure ({}, field);
        EXPECT_TRUE (writer.getReportText().isEmpty());
        writer.reportFailure ({ "/music/c.mp3" }, field);
        // A second report must not pile up beside the first: the window still has the field and
        // one report.
        EXPECT_EQ (window.getNumChildComponents(), 2);
    }
    EXPECT_EQ (window.getNumChildComponents(), 1);
}

TEST_F (TagFieldWriterTest, TheCommonValueIsEmptyWhenTheMediaDiffer)
{
    // The odd one out stands last in one case and first in another, so a comparison that skips
    // either end is caught. An empty selection gives an empty text as well.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        { { "A", "A", "B" }, "" }, { { "A", "A", "A" }, "A" }, { { "B", "A", "A" }, "" }, { { "A" }, "A" }, { {}, "" },
    };

    for (auto& [artists, common] : cases)
    {
        // Ids start again at 1 in each case, so the media of the previous case have to go first.
        emptyCollection();
        // Owns the references, while the array below holds bare pointers to them. Each one is
        // allocated separately, so its address stays valid when the vector grows.
        std::vector<std::unique_ptr<MediaReference>> references;
        juce::Array<MediaReference*> medias;
        int id = 0;
        for (auto* artist : artists)
        {
            juce::StringPairArray values;
            values.set (PropertyNames::artist, artist);
            ++id;
            insert ("/m/" + juce::String (id) + ".mp3", id, values);
            references.push_back (std::make_unique<MediaReference> (id));
            medias.add (references.back().get());
        }
        EXPECT_EQ (TagFieldWriter::commonValue (medias, PropertyNames::artist), common);
    }
}
