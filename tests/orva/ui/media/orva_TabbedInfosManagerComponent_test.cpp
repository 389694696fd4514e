/*
 * Drives the info pane through its manager, which shows the tabs for one focused medium and hides
 * them when nothing is focused. The tabs don't refresh within a focus change but leave one update
 * pending, so the tests call handleUpdateNowIfNeeded before they read the editors. Further tests
 * check the size limits of the editors inside their viewports, and what an image dropped on each
 * tab does to the file.
 */
#include "support/browser_InfoPaneFixtures.h"

using namespace orva;
using browsertest::InfosPaneTest;
using browsertest::ListCounter;
namespace N = orva::PropertyNames;

// Tells apart what happens at once, namely which component is visible, and what waits for the
// pending update, namely the medium and its texts.
TEST_F (InfosPaneTest, OneMediumShowsTheThreeTabsAndABurstOfFocusChangesGivesOneRefreshForTheLast)
{
    juce::StringPairArray values;
    values.set (N::artist, "First");
    auto* first = tableMedium ("plain.mp3", "a.mp3", 1, values);
    values.set (N::artist, "Second");
    auto* second = tableMedium ("plain.mp3", "b.mp3", 2, values);
    values.set (N::artist, "Third");
    auto* third = tableMedium ("tone.ogg", "c.ogg", 3, values);

    ASSERT_EQ (tabs().getNumTabs(), 3);
    EXPECT_EQ (tabs().getTabNames(), juce::StringArray ({ "Summary", "Info", "Artwork" }));
    EXPECT_EQ (tabs().getTabBackgroundColour (0), juce::Colours::darkgrey);
    EXPECT_EQ (tabs().getTabBackgroundColour (1), juce::Colour (31, 32, 34));
    EXPECT_EQ (tabs().getTabBackgroundColour (2), ksBlack());
    EXPECT_EQ (tabs().getTabbedButtonBar().getOrientation(), juce::TabbedButtonBar::TabsAtTop);
    EXPECT_FALSE (tabs().isOpaque());

    tabs().setCurrentTabIndex (TabbedInfosManagerComponent::infoTab);
    // No message loop runs between the three calls, so their updates fall together: the count of
    // refreshes is still 0 afterwards and goes to 1 when the update is run by hand.
    for (auto* medium : { first, second, third })
    {
        juce::Array<MediaReference*> one;
        one.add (medium);
        manager().focusedMediaChanged (one);
    }
    EXPECT_TRUE (tabs().isVisible());
    EXPECT_FALSE (manager().getMultipleMediaViewport().isVisible());
    EXPECT_TRUE (reload().isVisible());
    EXPECT_EQ (tabs().getNumRefreshes(), 0);
    tabs().handleUpdateNowIfNeeded();
    EXPECT_EQ (tabs().getNumRefreshes(), 1);
    EXPECT_EQ (tabs().getMediaReference(), third);
    EXPECT_EQ (textField (N::artist).getText(), "Third");
    EXPECT_EQ (tabs().getSummaryEditor().getMediaReference(), third);
    EXPECT_EQ (tabs().getArtworkEditor().getMediaReference(), third);
    EXPECT_EQ (tabs().getCurrentTabIndex(), TabbedInfosManagerComponent::infoTab) << "a focus change keeps the tab";

    // Any property change refreshes what is shown, even another medium's.
    collection->updateMediaProperties (first->getID());
    // The first medium was updated while the third is shown, and the count still rises from 1 to
    // 2.
    tabs().handleUpdateNowIfNeeded();
    EXPECT_EQ (tabs().getNumRefreshes(), 2);

    // An iTunes medium shows in the tabs without the button.
    ITunesMediaReference iTunes (first->getID());
    showOne (&iTunes);
    EXPECT_TRUE (tabs().isVisible());
    EXPECT_FALSE (reload().isVisible());
    EXPECT_EQ (tabs().getMediaReference(), &iTunes);

    // Hides the tabs without clearing them, so the reference they hold has to stay alive after the
    // focus is gone.
    manager().focusingNothing();
    EXPECT_FALSE (tabs().isVisible());
    EXPECT_EQ (tabs().getMediaReference(), &iTunes) << "the tabs keep their medium";
    showOne (second); // not left holding the local iTunes reference
}

// Tries a content larger than the editors' limits and one smaller. The summary stays between 450
// by 300 and 600 by 400. The tag editor follows the visible width but keeps at least 450 by 350.
TEST_F (InfosPaneTest, TheViewportsHoldTheirEditorsWithinTheirLimits)
{
    showOne (tableMedium ("plain.mp3", "a.mp3", 1));
    // Gives an editor's area in the viewport's coordinates, whatever components lie between the
    // two.
    const auto inViewport = [] (OrvaViewport& viewport, juce::Component& editor) {
        return viewport.getLocalArea (&editor, editor.getLocalBounds());
    };

    // The pane's header takes 28 rows and the border 2 columns on each side.
    const auto sizeContent = [this] (int w, int h) { pane->setSize (w + 4, h + 30); };
    // Above the upper limit the summary stops at 600 by 400 and is centred in the space left over.
    sizeContent (900, 700);
    ASSERT_EQ (manager().getWidth(), 900);
    auto& summary = tabs().getSummaryEditor();
    auto& summaryViewport = tabs().getSummaryViewport();
    EXPECT_EQ (summary.getWidth(), 600);
    EXPECT_EQ (summary.getHeight(), 400);
    const auto centred = inViewport (summaryViewport, summary);
    // Halving an odd width or height loses half a pixel, hence the tolerance of 1.
    EXPECT_NEAR (centred.getCentreX(), summaryViewport.getWidth() / 2, 1);
    EXPECT_NEAR (centred.getCentreY(), summaryViewport.getHeight() / 2, 1);
    EXPECT_GE (tabs().getTagEditor().getHeight(), 350);
    EXPECT_EQ (tabs().getTagEditor().getWidth(), tabs().getInfoViewport().getMaximumVisibleWidth());

    // 420 is below the least width of 450, so the editors become wider than the pane.
    sizeContent (420, 300);
    EXPECT_EQ (summary.getWidth(), 450);
    EXPECT_EQ (summary.getHeight(), 300);
    EXPECT_EQ (tabs().getTagEditor().getWidth(), 450);
    EXPECT_EQ (tabs().getTagEditor().getHeight(), 350);

    juce::Array<MediaReference*> none;
    // An empty list must still leave the editor for several media at its least size, in a viewport
    // that fills the same area as the tabs.
    manager().focusedMediaChanged (none);
    EXPECT_EQ (multi().getWidth(), 450);
    EXPECT_EQ (multi().getHeight(), 350);
    EXPECT_EQ (manager().getMultipleMediaViewport().getBounds(), manager().getLocalBounds());
    EXPECT_EQ (tabs().getBounds(), manager().getLocalBounds());
}

// The three pictures differ in size, so the size found later tells which one was taken: 40 by 30
// is the first.
TEST_F (InfosPaneTest, ImagesDroppedOnTheArtworkTabEmbedTheFirstAndElsewhereNothing)
{
    auto* medium = tableMedium ("plain.mp3", "art.mp3", 1);
    const auto file = fileOf (medium->getID());
    const juce::StringArray images { writeJpeg (file.getParentDirectory(), "first.jpg", 40, 30).getFullPathName(),
                                     writeJpeg (file.getParentDirectory(), "second.jpg", 50, 50).getFullPathName(),
                                     writeJpeg (file.getParentDirectory(), "third.jpg", 60, 20).getFullPathName() };
    showOne (medium);
    EXPECT_EQ (tabs().getArtwork(), nullptr);
    EXPECT_TRUE (tabs().isInterestedInFileDrag (images));

    juce::MemoryBlock original;
    // The bytes from before the drops; the other two tabs must leave them exactly as they are.
    file.loadFileAsData (original);
    for (int tab : { TabbedInfosManagerComponent::summaryTab, TabbedInfosManagerComponent::infoTab })
    {
        tabs().setCurrentTabIndex (tab);
        tabs().filesDropped (images, 10, 10);
        juce::MemoryBlock now;
        file.loadFileAsData (now);
        EXPECT_EQ (now, original) << "tab " << tab;
        EXPECT_EQ (tabs().getArtwork(), nullptr);
    }

    tabs().setCurrentTabIndex (TabbedInfosManagerComponent::artworkTab);
    tabs().filesDropped (images, 10, 10);
    ASSERT_NE (tabs().getArtwork(), nullptr);
    EXPECT_EQ (tabs().getArtwork()->getWidth(), 40);
    EXPECT_EQ (tabs().getArtwork()->getHeight(), 30);
    EXPECT_NE (tabs().getArtworkEditor().getReflectionImage(), nullptr);
    // One APIC frame in the file shows that the second and third picture weren't added behind the
    // first.
    EXPECT_EQ (mutagen (file, "len(f.tags.getall('APIC'))"), "1");
    // Read again from the file, so this checks what was written and not the picture the tabs hold
    // in memory.
    const auto embedded = MediaInfo (file.getFullPathName(), true).getArtwork();
    EXPECT_EQ (embedded.getWidth(), 40);
    EXPECT_EQ (embedded.getHeight(), 30);
}
