// The text editor tells its listeners through messages: the tests run the loop until
// those have come after typing and after each key.
#include "orva/ui/media/orva_MultipleMediasTagEditor.h"
#include "support/browser_BrowserFixtures.h"
#include "support/browser_TagEditFixtures.h"
#include "support/orvatest_MessageWaits.h"

using namespace orva;

namespace
{
// Holds one artist field over three tracks. It sits in a parent component that is not on the
// desktop, so the tests call the text editor directly instead of relying on keyboard focus.
class MultipleMediasTagEditorTest : public browsertest::TagEditTest
{
protected:
    /** Three MP3s with these artists, listed in the field. */
    void listThree (const std::array<const char*, 3>& artists)
    {
        for (int i = 0; i < 3; ++i)
        {
            juce::StringPairArray values;
            values.set (PropertyNames::artist, artists[(size_t) i]);
            ids[(size_t) i] = add ("plain.mp3", "m" + juce::String (i) + ".mp3", i + 1, values);
            references[(size_t) i] = std::make_unique<MediaReference> (ids[(size_t) i]);
        }
        // Called after all three tracks exist, because the field works out the common value from
        // the list it gets here.
        field.setMediaReferences ({ references[0].get(), references[1].get(), references[2].get() });
    }

    /** Typing, then a key, as the editor hears them (its listeners are told through the loop). */
    void type (const juce::String& text)
    {
        // The second argument asks for a change notice, which is what turns the tick on. The
        // notice is posted, so the loop has to run before the tick can be checked. A failed ASSERT
        // leaves only this helper, not the test that called it.
        field.getEditor().setText (text, true);
        ASSERT_TRUE (orvatest::deliverPosted()) << "the editor's notices never came";
    }

    void press (int key)
    {
        field.getEditor().keyPressed (juce::KeyPress (key));
        ASSERT_TRUE (orvatest::deliverPosted()) << "the editor's notices never came";
    }

    std::array<int, 3> ids {};
    // Declared before the field, and so destroyed after it, since the field is given bare pointers
    // to these.
    std::array<std::unique_ptr<MediaReference>, 3> references;
    juce::Component window;
    MultipleMediasTagEditor field { "Artist", PropertyNames::artist };

    void SetUp() override
    {
        // The base class goes first, because the tests need its collection before they add tracks.
        TagEditTest::SetUp();
        window.setSize (500, 400);
        window.addAndMakeVisible (field);
        field.setBounds (10, 10, 200, 45);
    }
};
} // namespace

TEST_F (MultipleMediasTagEditorTest, DifferingMediaShowNothingAndReturnWritesTheTypedTextToAll)
{
    listThree ({ "A", "A", "B" });
    // A, A and B have no common value, so the field starts empty with its tick off.
    EXPECT_EQ (field.getEditor().getText(), "");
    EXPECT_FALSE (field.getTick().getToggleState());

    // Typing alone switches the tick on, and Return then saves to the listed media.
    type ("C");
    EXPECT_TRUE (field.getTick().getToggleState());
    press (juce::KeyPress::returnKey);

    for (int id : ids)
    {
        EXPECT_EQ (valueOf (id, PropertyNames::artist), "C") << id;
        // TPE1 is the ID3 frame for the artist; reading it with mutagen shows that the file was
        // written and not just the collection.
        EXPECT_EQ (mutagen (fileOf (id), "f.tags['TPE1'].text[0]"), "C") << id;
    }
    // After the save the three media agree, so the field shows "C" as their common value, and the
    // tick is off again.
    EXPECT_EQ (field.getEditor().getText(), "C");
    EXPECT_EQ (field.getShownValue(), "C");
    EXPECT_FALSE (field.getTick().getToggleState());
}

TEST_F (MultipleMediasTagEditorTest, TheCommonValueUnchangedWritesNothingAndEscapeRestores)
{
    listThree ({ "A", "A", "A" });
    EXPECT_EQ (field.getEditor().getText(), "A");
    // Hashes of the whole files, so that even a rewrite with identical tags could show up as a
    // change.
    std::array<juce::String, 3> hashes;
    for (size_t i = 0; i < 3; ++i)
        hashes[i] = fixtures::fileHash (fileOf (ids[i]));

    // The tick is set by hand, so it is not a missing tick that holds the write back, but the text
    // being equal to the common value "A".
    field.getTick().setToggleState (true, juce::dontSendNotification);
    recorder.reset();
    press (juce::KeyPress::returnKey);
    EXPECT_TRUE (recorder.events().isEmpty());
    // Nothing was saved, so the tick is left as it was; a real save turns it off.
    EXPECT_TRUE (field.getTick().getToggleState());

    // Escape brings back the common value and drops the tick, so the saveTag that follows finds
    // nothing to write.
    type ("Z");
    press (juce::KeyPress::escapeKey);
    EXPECT_EQ (field.getEditor().getText(), "A");
    EXPECT_FALSE (field.getTick().getToggleState());
    field.saveTag();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (fixtures::fileHash (fileOf (ids[i])), hashes[i]);
    EXPECT_TRUE (recorder.events().isEmpty());
}

TEST_F (MultipleMediasTagEditorTest, WithTheTickOnAnEmptiedFieldClearsItEverywhere)
{
    // Three different artists, so the field is empty from the start. Typing X and removing it
    // leaves the same empty text, but now with the tick on, and that is what makes Return write
    // the empty value to all three.
    listThree ({ "A", "B", "C" });
    type ("X");
    type ("");
    EXPECT_TRUE (field.getTick().getToggleState());
    press (juce::KeyPress::returnKey);
    for (int id : ids)
        EXPECT_EQ (valueOf (id, PropertyNames::artist), "") << id;
}

TEST_F (MultipleMediasTagEditorTest, ARefusedFileKeepsItsValueAndIsNamed)
{
    listThree ({ "A", "A", "A" });
    // The second of three files refuses the write, which shows that the third is still reached
    // after a failure.
    makeReadOnly (fileOf (ids[1]));
    const auto hash = fixtures::fileHash (fileOf (ids[1]));

    type ("B");
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (valueOf (ids[0], PropertyNames::artist), "B");
    // The collection keeps the old artist for the refused file, so the entry and its tag still
    // agree.
    EXPECT_EQ (valueOf (ids[1], PropertyNames::artist), "A");
    EXPECT_EQ (valueOf (ids[2], PropertyNames::artist), "B");
    EXPECT_EQ (fixtures::fileHash (fileOf (ids[1])), hash);
    // The artists are now B, A, B, so no common value is left to show.
    EXPECT_EQ (field.getEditor().getText(), "") << "the media now differ";
    EXPECT_EQ (field.getFailureReport(), "Can't write the tag of " + fileOf (ids[1]).getFullPathName());
    // An EXPECT does not end the test, so this line is reached even if a check above fails.
    makeWritable (fileOf (ids[1]));
}

TEST_F (MultipleMediasTagEditorTest, AYearWithoutDigitsWritesZeroToTheFilesAndTheTextToTheCollection)
{
    listThree ({ "A", "A", "A" });
    MultipleMediasTagEditor year ("Year", PropertyNames::year);
    year.setMediaReferences ({ references[0].get(), references[1].get(), references[2].get() });
    // Set without a notice, so the tick does not follow and is switched on by hand before the
    // direct call to saveTag.
    year.getEditor().setText ("abc", false);
    year.getTick().setToggleState (true, juce::dontSendNotification);
    year.saveTag();
    for (int id : ids)
    {
        EXPECT_EQ (valueOf (id, PropertyNames::year), "abc");
        // The file ends up without a TDRC frame, the ID3v2.4 recording time, while the collection
        // keeps the typed "abc". The expression also gives None when the file has no tag at all.
        EXPECT_EQ (mutagen (fileOf (id), "f.tags and f.tags.get('TDRC')"), "None");
    }
}

TEST_F (MultipleMediasTagEditorTest, AnEmptyListOrAnITunesFirstMediumCannotBeEdited)
{
    listThree ({ "A", "A", "A" });
    field.setMediaReferences ({});
    EXPECT_TRUE (field.getEditor().isReadOnly());
    EXPECT_FALSE (field.getTick().isEnabled());
    EXPECT_EQ (field.getEditor().getText(), "A") << "the last text stays";

    // Has the same id as the first ordinary reference. It is the kind of the reference, not the
    // track, that makes the field read-only.
    ITunesMediaReference fromITunes (ids[0]);
    field.setMediaReferences ({ &fromITunes, references[1].get() });
    EXPECT_TRUE (field.getEditor().isReadOnly());
    // The tick and the text are forced past the read-only controls, to show that saveTag itself
    // refuses when the first medium comes from iTunes. The ordinary second medium keeps its "A"
    // too.
    field.getTick().setToggleState (true, juce::dontSendNotification);
    field.getEditor().setText ("Q", false);
    field.saveTag();
    EXPECT_EQ (valueOf (ids[1], PropertyNames::artist), "A");

    // An iTunes medium further down the list is skipped.
    field.setMediaReferences ({ references[0].get(), &fromITunes });
    EXPECT_FALSE (field.getEditor().isReadOnly());
    field.getEditor().setText ("Q", false);
    field.getTick().setToggleState (true, juce::dontSendNotification);
    field.saveTag();
    EXPECT_EQ (valueOf (ids[0], PropertyNames::artist), "Q");
}

TEST_F (MultipleMediasTagEditorTest, LayoutAndCaption)
{
    field.setBounds (0, 0, 200, 45);
    EXPECT_EQ (field.getTick().getBounds(), juce::Rectangle<int> (2, 24, 20, 20));
    // The editor starts after the tick and a gap, 2 + 20 + 2 = 24, and ends 2 pixels before the
    // right edge: 24 + 174 = 198.
    EXPECT_EQ (field.getEditor().getBounds(), juce::Rectangle<int> (24, 24, 174, 19));
    EXPECT_EQ (field.getLabel().getText(), "Artist");
    EXPECT_TRUE (field.getLabel().getFont().isBold());
    // Without keyboard focus the tick is no stop for the Tab key.
    EXPECT_FALSE (field.getTick().getWantsKeyboardFocus());

    MultipleMediasTagEditor comments ("Comments", PropertyNames::comments);
    EXPECT_TRUE (comments.getEditor().isMultiLine());
    // Several lines can be shown, but Return adds none, which leaves the key free for saving as in
    // the other fields.
    EXPECT_FALSE (comments.getEditor().getReturnKeyStartsNewLine());

    MultipleMediasTagEditor track ("Track", PropertyNames::trackNumber);
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("\"Track\" = \"Piste\"", false));
    track.localisationChanged();
    // The mappings are global, so they are removed before the check. The label keeps "Piste"
    // because it only changes when localisationChanged runs.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    EXPECT_EQ (track.getLabel().getText(), "Piste");
}
