// The editor's refresh is an AsyncUpdater: the tests run the message loop for it.
#include "orva/ui/media/orva_MultipleMediaTagEditorComponent.h"
#include "orva/ui/media/orva_MultipleMediasTagComboBox.h"
#include "orva/ui/media/orva_MultipleMediasTagEditor.h"
#include "orva/ui/media/orva_MultipleMediasTagRating.h"
#include "orva/ui/media/orva_TagEditorComponentFocusTraverser.h"
#include "support/browser_BrowserFixtures.h"
#include "support/browser_TagEditFixtures.h"

using namespace orva;
using R = juce::Rectangle<int>;

namespace
{
// The fields get raw MediaReference pointers, while the objects themselves belong to this fixture.
// The text fields, the genre box and the rating field are looked up through the editor by property
// name, so the tests see the same controls as the user.
class MultipleMediaTagEditorComponentTest : public browsertest::TagEditTest
{
protected:
    // Adds three tracks with ids 1 to 3, all on the album "Same", with the artist and rating taken
    // by index from the arguments. The ids are fixed, so a test calls this once and keeps the list
    // if it needs it again.
    juce::Array<MediaReference*> three (std::array<const char*, 3> artists, std::array<const char*, 3> ratings)
    {
        juce::Array<MediaReference*> list;
        for (int i = 0; i < 3; ++i)
        {
            juce::StringPairArray values;
            values.set (PropertyNames::artist, artists[(size_t) i]);
            values.set (PropertyNames::album, "Same");
            values.set (PropertyNames::rating, ratings[(size_t) i]);
            add ("plain.mp3", "t" + juce::String (i) + ".mp3", i + 1, values);
            references.push_back (std::make_unique<MediaReference> (i + 1));
            list.add (references.back().get());
        }
        return list;
    }

    // Declared before the editor, so it is destroyed after it and the listed media outlive the
    // component that was given them. Each reference sits on the heap, so the pointers in the list
    // stay valid when the vector grows.
    std::vector<std::unique_ptr<MediaReference>> references;
    MultipleMediaTagEditorComponent editor;
};
} // namespace

TEST_F (MultipleMediaTagEditorComponentTest, RowsOf45AroundACommentsFieldThatTakesTheRest)
{
    for (auto [width, height] : { std::pair { 450, 350 }, { 600, 400 } })
    {
        editor.setSize (width, height);
        // 12 pixels are left free on each side: a width of 450 gives an inner width of 426, and
        // 600 gives 576.
        const int inner = width - 24;
        const auto at = [this] (const juce::String& p) { return editor.getField (p)->getBounds(); };
        EXPECT_EQ (at (PropertyNames::name), R (12, 3, inner - 86, 45));
        EXPECT_EQ (at (PropertyNames::year), R (12 + inner - 80, 3, 80, 45));
        // The 192 taken off is BPM (80), Track (100) and two gaps of 6. At 450 the artist runs
        // from 12 to 246, BPM from 252 to 332 and Track from 338 to 438.
        EXPECT_EQ (at (PropertyNames::artist), R (12, 54, inner - 192, 45));
        EXPECT_EQ (at (PropertyNames::bpm), R (12 + inner - 186, 54, 80, 45));
        EXPECT_EQ (at (PropertyNames::trackNumber), R (12 + inner - 100, 54, 100, 45));
        EXPECT_EQ (at (PropertyNames::album), R (12, 105, inner - 106, 45));
        EXPECT_EQ (at (PropertyNames::genre), R (12 + inner - 100, 105, 100, 45));
        EXPECT_EQ (at (PropertyNames::rating), R (12, 156, inner, 16));
        // What the fixed parts leave: margins of 3 above and below, three rows of 45 + 6, the
        // stars' 16, then two more rows of 45, each with a gap of 6 before it. At a height of 350
        // that is 350 - 277 = 73.
        EXPECT_EQ (at (PropertyNames::comments), R (12, 172, inner, height - 6 - 153 - 16 - 6 - 45 - 6 - 45));
        EXPECT_EQ (at (PropertyNames::remixedBy).getY(), height - 3 - 45 - 6 - 45);
        EXPECT_EQ (at (PropertyNames::producer).getRight(), width - 12);
        // The bottom row is three equal fields with two gaps of 6: (426 - 12) / 3 = 138 at a width
        // of 450.
        EXPECT_EQ (at (PropertyNames::label), R (12, height - 48, (inner - 12) / 3, 45));
        EXPECT_EQ (at (PropertyNames::grouping).getRight(), width - 12);
    }
    editor.setSize (450, 350);
    EXPECT_EQ (editor.getField (PropertyNames::comments)->getHeight(), 73);
    EXPECT_EQ (editor.getRatingField().getStars().getWidth(), 160);

    // The backdrop: a grey gradient, light in the middle, at 0.9 alpha.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    // x = 5 lies in the free margin left of the fields, and 175 is half the height, where the
    // gradient is lightest. An alpha of 0.9 is about 230 of 255.
    const auto margin = image.getPixelAt (5, 175);
    const auto corner = image.getPixelAt (1, 1);
    EXPECT_NEAR (margin.getAlpha(), 230, 2);
    EXPECT_GT (margin.getRed(), corner.getRed());
    EXPECT_GT (margin.getRed(), juce::Colours::darkgrey.getRed());
    EXPECT_LT (margin.getRed(), juce::Colours::lightgrey.getRed());
}

TEST_F (MultipleMediaTagEditorComponentTest, ThreeMediaShowTheirCommonValuesAndNoneMakesEverythingReadOnly)
{
    // Only the album is common to all three. The artists and the ratings differ, so their fields
    // show an empty text and no stars instead of the first medium's value.
    editor.setMediaReferences (three ({ "A", "A", "B" }, { "153", "153", "204" }));
    EXPECT_EQ (editor.getMediaReferences().size(), 3);
    EXPECT_EQ (editor.getTextField (PropertyNames::artist)->getEditor().getText(), "");
    EXPECT_EQ (editor.getTextField (PropertyNames::album)->getEditor().getText(), "Same");
    EXPECT_EQ (editor.getRatingField().getStars().getValue(), 0.0);
    EXPECT_FALSE (editor.getTextField (PropertyNames::album)->getEditor().isReadOnly());

    editor.setMediaReferences ({});
    EXPECT_TRUE (editor.getTextField (PropertyNames::album)->getEditor().isReadOnly());
    EXPECT_FALSE (editor.getTextField (PropertyNames::album)->getTick().isEnabled());
    EXPECT_FALSE (editor.getComboBoxField (PropertyNames::genre)->getComboBox().isEnabled());
    EXPECT_EQ (editor.getRatingField().getStars().getValue(), 0.0);
}

TEST_F (MultipleMediaTagEditorComponentTest, ABurstOfChangesRefreshesTheFieldsOnce)
{
    const auto list = three ({ "A", "A", "A" }, { "0", "0", "0" });
    editor.setMediaReferences (list);
    // Changed in the collection, behind the editor's back: the artists are now Z, A, A, so the
    // refreshed field has to go empty.
    collection->setPropertyValue (1, PropertyNames::artist, "Z");
    for (int i = 0; i < 5; ++i)
        editor.updateContent();
    ASSERT_TRUE (browsertest::waitUntil ([this] { return editor.getNumRefreshes() > 0; }));
    // The loop runs on after the first refresh, so that a second one, if the five calls had queued
    // it, would be counted before the check.
    browsertest::pump (20);
    EXPECT_EQ (editor.getNumRefreshes(), 1);
    EXPECT_EQ (editor.getTextField (PropertyNames::artist)->getEditor().getText(), "");

    // With no media listed, updateContent leads to no refresh, so the count stays at 1.
    editor.setMediaReferences ({});
    editor.updateContent();
    browsertest::pump (20);
    EXPECT_EQ (editor.getNumRefreshes(), 1);
}

TEST_F (MultipleMediaTagEditorComponentTest, TabGoesInReadingOrderAndSkipsTheTicks)
{
    editor.setSize (450, 350);
    editor.setMediaReferences (three ({ "A", "A", "A" }, { "0", "0", "0" }));
    TagEditorComponentFocusTraverser traverser (&editor);

    juce::StringArray order;
    for (auto* c : traverser.getFocusList())
    {
        // An input sits inside its field, and the field carries the name. A control placed
        // directly on the editor gives its own name instead.
        auto* field = c->getParentComponent();
        order.add (field == &editor ? c->getName() : field->getName());
    }
    EXPECT_EQ (order.joinIntoString (","), "Name,Year,Artist,BPM,Track,Album,Genre,Comments,Remixed by,Producer,Label,Key,Grouping");

    // Grouping is last in the list, so going forward from it wraps round to Name.
    auto* grouping = &editor.getTextField (PropertyNames::grouping)->getEditor();
    EXPECT_EQ (traverser.following (grouping, true), &editor.getTextField (PropertyNames::name)->getEditor());
    EXPECT_EQ (traverser.following (&editor.getTextField (PropertyNames::year)->getEditor(), true),
               &editor.getTextField (PropertyNames::artist)->getEditor());
}
