// A button click comes through the message loop; the chooser is answered from a Timer.
#include "orva/core/media/orva_MediaInfo.h"
#include "orva/ui/media/orva_ArtworkEditorComponent.h"
#include "support/browser_BrowserFixtures.h"
#include "support/browser_TagEditFixtures.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/shell_DialogAnswerer.h"

using namespace orva;
using R = juce::Rectangle<int>;

namespace
{
// The chooser is a window: without this the first X error under Xvfb ends the test.
const orvatest::StandaloneForDisplay standalone;

class ArtworkEditorComponentTest : public browsertest::TagEditTest
{
protected:
    // Red above and blue below, so an upside-down copy can be told from an upright one.
    static juce::Image square (int side)
    {
        juce::Image image (juce::Image::RGB, side, side, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, side, side / 2);
        g.setColour (juce::Colours::blue);
        // The lower part takes the remainder, so an odd side is filled completely: 5 gives 2 red
        // rows and 3 blue ones.
        g.fillRect (0, side / 2, side, side - side / 2);
        return image;
    }

    // Declared before the editor, whose callback writes to it, so it exists for as long as the
    // editor does.
    int refreshes = 0;
    ArtworkEditorComponent editor { [this] { ++refreshes; } };
};
} // namespace

TEST_F (ArtworkEditorComponentTest, TheArtworkSitsOnTheMiddleWithItsMirrorBelow)
{
    // Each case is image side, editor width, editor height and expected area. A 300 image keeps
    // its size: x is (400 - 300) / 2 = 50, y is 400 - 150 = 250. A 1000 image in a 500 high editor
    // shrinks to 250, giving x 75 and y 125. The area is twice as high as the artwork, as it
    // includes the mirror, and may reach past the bottom edge.
    const std::tuple<int, int, int, R> cases[] = {
        { 300, 400, 800, R (50, 250, 300, 600) },
        { 1000, 400, 500, R (75, 125, 250, 500) },
    };

    for (auto& [side, w, h, expected] : cases)
    {
        auto artwork = square (side);
        editor.setSize (w, h);
        editor.setArtwork (&artwork);
        ASSERT_NE (editor.getReflectionImage(), nullptr);
        // The combined image keeps the artwork's own resolution; scaling to the editor shows up in
        // the area alone.
        EXPECT_EQ (editor.getReflectionImage()->getBounds(), R (0, 0, side, 2 * side));
        EXPECT_EQ (editor.getReflectionArea(), expected) << side;

        // The mirror: the bottom row (blue) next to the middle, faded to 0.4.
        const auto& reflection = *editor.getReflectionImage();
        EXPECT_EQ (reflection.getPixelAt (side / 2, 0), juce::Colours::red);
        const auto mirrored = reflection.getPixelAt (side / 2, side + 1);
        // Full blue at 0.4 over black is 255 * 0.4 = 102. The last row mirrors the artwork's top
        // row, so there red has that value.
        EXPECT_NEAR (mirrored.getBlue(), 102, 3);
        EXPECT_EQ (mirrored.getRed(), 0);
        EXPECT_NEAR (reflection.getPixelAt (side / 2, 2 * side - 1).getRed(), 102, 3);

        const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
        EXPECT_EQ (snapshot.getPixelAt (w / 2, expected.getY() + 2), juce::Colours::red);
    }

    // Buttons and the corner tab keep to the corner.
    editor.setSize (300, 200);
    // In a 300 by 200 editor both buttons end at the bottom edge, 185 + 15. Remove ends at 295,
    // five pixels from the right, and Change ends five pixels before Remove starts.
    EXPECT_EQ (editor.getChangeButton().getBounds(), R (270, 185, 10, 15));
    EXPECT_EQ (editor.getRemoveButton().getBounds(), R (285, 185, 10, 15));
    editor.setArtwork (nullptr);
    EXPECT_EQ (editor.getReflectionImage(), nullptr);
    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
    // With the artwork gone, what remains to be painted is the tab: nearly opaque at x 262, fully
    // transparent at x 200.
    EXPECT_GT (snapshot.getPixelAt (262, 195).getAlpha(), 180) << "the tab";
    EXPECT_EQ (snapshot.getPixelAt (200, 195).getAlpha(), 0);
}

TEST_F (ArtworkEditorComponentTest, TheButtonsWriteTheFileAndLetTheHostReadItAgain)
{
    const int id = add ("plain.mp3", "cover.mp3", 1);
    const auto png = tagfixtures::writeImage (library->file ("cover.png"), juce::Colours::green, true);
    MediaReference media (id);
    // Points the editor at the medium; its file decides the chooser's folder and is what the
    // buttons change.
    editor.mediaReferenceChanged (&media, nullptr);
    EXPECT_EQ (editor.getInitialArtworkDirectory(), fileOf (id).getParentDirectory());

    // Embeds a picture first, otherwise the file could lack one anyway and the removal would prove
    // nothing.
    ASSERT_TRUE (MediaInfo (fileOf (id).getFullPathName(), true).setArtwork (png));

    editor.getRemoveButton().triggerClick();
    // triggerClick() only posts the click, so the test must keep the message loop going until the
    // callback has counted one refresh.
    ASSERT_TRUE (browsertest::waitUntil ([this] { return refreshes == 1; }));
    // A newly made MediaInfo looks at the file again, so this checks the file's tags and not the
    // editor's own state.
    EXPECT_FALSE (MediaInfo (fileOf (id).getFullPathName(), true).getArtwork().isValid());

    // Without a medium's file, the chooser opens at home.
    ArtworkEditorComponent none;
    EXPECT_EQ (none.getInitialArtworkDirectory(), juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    // Without a medium there is no file to change, and the call reports that with false.
    EXPECT_FALSE (none.removeArtwork());
}

TEST_F (ArtworkEditorComponentTest, TheChooserOpensInTheFilesFolderAndItsImageIsEmbedded)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "the chooser is a window: it needs a display (run under Xvfb)";

    const int id = add ("plain.mp3", "chosen.mp3", 1);
    const auto png = tagfixtures::writeImage (library->file ("chosen.png"), juce::Colours::green, true);
    MediaReference media (id);
    editor.mediaReferenceChanged (&media, nullptr);
    EXPECT_EQ (editor.getInitialArtworkDirectory(), fileOf (id).getParentDirectory());

    {
        // The answer has to be queued before insertArtwork(), which does not return until the
        // chooser is done. The block ends this answerer before the next one is made.
        shelltest::DialogAnswerer answers;
        answers.then (shelltest::DialogAnswerer::choose (png));
        EXPECT_TRUE (editor.insertArtwork());
        ASSERT_EQ (answers.getShown().size(), 1);
        EXPECT_EQ (answers.getShown()[0], "chooser: Choose Artwork");
    }
    EXPECT_TRUE (MediaInfo (fileOf (id).getFullPathName(), true).getArtwork().isValid());

    shelltest::DialogAnswerer answers;
    answers.then (shelltest::DialogAnswerer::cancelChooser());
    // A cancelled chooser counts as nothing inserted, hence false.
    EXPECT_FALSE (editor.insertArtwork());
}
