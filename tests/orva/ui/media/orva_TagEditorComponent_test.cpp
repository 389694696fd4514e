/*
 * Checks the form that holds the tag fields, their captions and the stars. Its layout is compared
 * with exact positions at two widths, and the Tab order with the rows of that layout. A medium
 * given to the form is passed on to the fields, the stars and the added listeners, and an iTunes
 * medium disables the genre and key boxes, which Tab then skips. The captions are translated again
 * when the form is told of a language change.
 */
#include "orva/ui/media/orva_TagEditorComponent.h"
#include "orva/ui/media/orva_TagEditorComponentFocusTraverser.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/browser_TagEditFixtures.h"

using namespace orva;
using R = juce::Rectangle<int>;

namespace
{
class TagEditorComponentTest : public browsertest::TagEditTest
{
protected:
    TagEditorComponent editor;
};

// Stands beside the form's own fields as one more listener, to count the calls and keep the last
// medium.
class CountingListener : public TagEditorComponentListener
{
public:
    void setMediaReference (MediaReference* media) override
    {
        ++calls;
        last = media;
    }
    int calls = 0;
    MediaReference* last = nullptr;
};
} // namespace

// At 500 inner is 468: the name is 382 wide and ends at 398, and the year starts 16 later at 414
// with its fixed 70. At 400 the name shrinks to 282 while the year keeps its width. The artist,
// the album and the comments give way in the same manner.
TEST_F (TagEditorComponentTest, FieldsSitInTheirRowsAndOnlyTheFlexibleOnesShrink)
{
    for (int width : { 500, 400 })
    {
        editor.setSize (width, 450);
        const int inner = width - 32;
        const auto at = [this] (const juce::String& p) { return editor.getField (p)->getBounds(); };
        EXPECT_EQ (at (PropertyNames::name), R (16, 32, inner - 86, 16)) << width;
        EXPECT_EQ (at (PropertyNames::year), R (16 + inner - 70, 32, 70, 16)) << width;
        EXPECT_EQ (at (PropertyNames::artist), R (16, 80, inner - 152, 16)) << width;
        EXPECT_EQ (at (PropertyNames::bpm), R (16 + inner - 136, 80, 50, 16)) << width;
        EXPECT_EQ (at (PropertyNames::trackNumber), R (16 + inner - 70, 80, 70, 16)) << width;
        EXPECT_EQ (at (PropertyNames::album), R (16, 128, inner - 116, 16)) << width;
        EXPECT_EQ (at (PropertyNames::genre), R (16 + inner - 100, 128, 100, 16)) << width;
        EXPECT_EQ (editor.getStars().getBounds(), R (16 + (inner - 150) / 2, 160, 150, 16)) << width;
        // The height is fixed at 450 here, which leaves 138 rows for the comments, so they end at
        // 338.
        EXPECT_EQ (at (PropertyNames::comments), R (16, 200, inner, 450 - 32 - 280)) << width;
        EXPECT_EQ (at (PropertyNames::remixedBy).getY(), 370);
        EXPECT_EQ (at (PropertyNames::producer).getRight(), width - 16);
        EXPECT_EQ (at (PropertyNames::label).getPosition(), juce::Point<int> (16, 418));
        EXPECT_EQ (at (PropertyNames::grouping).getRight(), width - 16);
        // Three columns share the width less two gaps of 16. For 468 that is 145.33 each, so a
        // column may be off by 1.
        EXPECT_NEAR (at (PropertyNames::key).getWidth(), (inner - 32) / 3, 1);
    }

    // Captions above their fields, the rating's left of the stars, in bold 14.
    auto* track = editor.getCaption ("Track");
    ASSERT_NE (track, nullptr);
    EXPECT_EQ (track->getBottom(), editor.getField (PropertyNames::trackNumber)->getY());
    EXPECT_TRUE (track->getFont().isBold());
    EXPECT_EQ (track->getFont().getHeight(), 14.0f);
    EXPECT_EQ (editor.getCaption ("Remixed by")->getBottom(), editor.getField (PropertyNames::remixedBy)->getY());
    EXPECT_EQ (editor.getCaption ("Rating")->getRight(), editor.getStars().getX());
    EXPECT_EQ (editor.getStars().getStarsColour(), ksOrange());
    // The cast to a reference throws if the field is of another type, so it can't pass on a wrong
    // one.
    EXPECT_TRUE (dynamic_cast<TagEditor&> (*editor.getField (PropertyNames::comments)).isMultiLine());
}

// Each move names the start, the direction and the expected goal. The last field leads on to the
// first, and Shift+Tab from the first leads back to the last.
TEST_F (TagEditorComponentTest, TabGoesRowByRowAndWraps)
{
    editor.setSize (500, 450);
    const auto field = [this] (const juce::String& p) { return editor.getField (p); };
    const std::tuple<const juce::String*, bool, const juce::String*> moves[] = {
        { &PropertyNames::name, true, &PropertyNames::year },      { &PropertyNames::year, true, &PropertyNames::artist },
        { &PropertyNames::trackNumber, true, &PropertyNames::album }, { &PropertyNames::album, true, &PropertyNames::genre },
        { &PropertyNames::grouping, true, &PropertyNames::name },  { &PropertyNames::name, false, &PropertyNames::grouping },
        { &PropertyNames::artist, false, &PropertyNames::year },
    };
    for (auto& [from, forward, to] : moves)
        EXPECT_EQ (editor.moveFocus (field (*from), forward), field (*to)) << *from << (forward ? " Tab" : " Shift+Tab");

    // A disabled box is skipped: an iTunes medium disables both.
    juce::StringPairArray values;
    values.set (PropertyNames::artist, "Artist");
    const int id = add ("plain.mp3", "itunes.mp3", 1, values);
    ITunesMediaReference media (id);
    editor.mediaReferenceChanged (&media);
    EXPECT_FALSE (field (PropertyNames::genre)->isEnabled());
    // The genre lies between the album and the comments, and the key between the label and the
    // grouping; both are passed over.
    EXPECT_EQ (editor.moveFocus (field (PropertyNames::album), true), field (PropertyNames::comments));
    EXPECT_EQ (editor.moveFocus (field (PropertyNames::label), true), field (PropertyNames::grouping));

    // The framework's own traversal wraps through the list too.
    auto traverser = editor.createKeyboardFocusTraverser();
    // After the last field the traverser gives null. JUCE then takes the front of the whole list,
    // so the name has to be first there for the focus to wrap.
    EXPECT_EQ (traverser->getNextComponent (field (PropertyNames::grouping)), nullptr);
    EXPECT_EQ (traverser->getAllComponents (&editor).front(), field (PropertyNames::name));
}

TEST_F (TagEditorComponentTest, AMediumReachesEveryFieldAndTheStars)
{
    juce::StringPairArray values;
    values.set (PropertyNames::artist, "Artist");
    values.set (PropertyNames::genre, "Jpop");
    values.set (PropertyNames::year, "1999");
    values.set (PropertyNames::rating, "204");
    const int id = add ("plain.mp3", "shown.mp3", 1, values);
    MediaReference media (id);

    CountingListener extra;
    // Added twice, but called once for the medium below; the null is passed over.
    editor.addListener (&extra);
    editor.addListener (&extra);
    editor.addListener (nullptr);
    editor.mediaReferenceChanged (&media);
    EXPECT_EQ (extra.calls, 1);
    EXPECT_EQ (extra.last, &media);

    EXPECT_EQ (dynamic_cast<TagEditor&> (*editor.getField (PropertyNames::artist)).getText(), "Artist");
    EXPECT_EQ (dynamic_cast<TagEditor&> (*editor.getField (PropertyNames::year)).getText(), "1999");
    EXPECT_EQ (dynamic_cast<TagComboBox&> (*editor.getField (PropertyNames::genre)).getText(), "Jpop");
    // The stored 204 shows as 4 stars.
    EXPECT_EQ (juce::roundToInt (editor.getStars().getValue()), 4);
    EXPECT_TRUE (editor.getField (PropertyNames::key)->isEnabled());

    // The listener is a local that dies before the form, so it has to be off the list by the end
    // of the test. The second change must no longer reach it.
    editor.removeAllListeners();
    editor.mediaReferenceChanged (&media);
    EXPECT_EQ (extra.calls, 1);
}

// A caption is looked up by its English text even while it shows another language. Each
// translation therefore starts from the English word and not from the one on show, which is how
// "Piste" can turn back into "Track".
TEST_F (TagEditorComponentTest, CaptionsFollowTheLanguageAndComeBack)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("\"Track\" = \"Piste\"\n\"Remixed by\" = \"Remixe par\"", false));
    editor.localisationChanged();
    EXPECT_EQ (editor.getCaption ("Track")->getText(), "Piste");
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    // Clearing the mappings alone doesn't change the captions; the form has to be told again.
    editor.localisationChanged();
    EXPECT_EQ (editor.getCaption ("Track")->getText(), "Track");
    EXPECT_EQ (editor.getCaption ("Remixed by")->getText(), "Remixed by");
}
