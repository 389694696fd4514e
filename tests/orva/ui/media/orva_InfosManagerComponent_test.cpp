/*
 * Drives the info pane through its manager: lists of focused media go in, and the result is read
 * from the tabs, the multiple editor, the reload button and the pixels of a snapshot. Refreshes
 * are delivered later as messages, so the tests count them and either wait or force a pending one
 * with handleUpdateNowIfNeeded(). The media references belong to the collection table's model,
 * which frees them when a medium is removed. The later tests therefore delete media by several
 * routes while fields still hold them, and check that nothing is kept, refreshed or saved
 * afterwards.
 */
#include <functional>

#include "support/browser_InfoPaneFixtures.h"

using namespace orva;
using browsertest::InfosPaneTest;
using browsertest::ListCounter;
namespace N = orva::PropertyNames;

TEST_F (InfosPaneTest, WithNothingFocusedTheBannerFillsTheInsideOfTheMarginKeepingItsProportions)
{
    const auto* banner = manager().getBanner();
    ASSERT_NE (banner, nullptr);
    const auto drawn = banner->getDrawableBounds();
    ASSERT_FALSE (drawn.isEmpty());
    EXPECT_FALSE (tabs().isVisible());
    EXPECT_FALSE (manager().getMultipleMediaViewport().isVisible());

    // Less the margin of 20 on each side, the three sizes leave 600x400, 360x360 and 860x160, so
    // the banner is fitted into wide, square and very flat areas.
    for (auto [w, h] : { std::pair { 640, 440 }, { 400, 400 }, { 900, 200 } })
    {
        manager().setSize (w, h);
        const auto area = manager().getBannerArea();
        const juce::Rectangle<float> inside (20.0f, 20.0f, (float) w - 40.0f, (float) h - 40.0f);
        // The small expansion only absorbs float rounding at the edges.
        EXPECT_TRUE (inside.expanded (0.01f).contains (area)) << w << "x" << h;
        // At least one side has to fill the space inside the margin. Without this, a banner drawn
        // far too small would still pass the containment check above.
        EXPECT_TRUE (std::abs (area.getWidth() - inside.getWidth()) < 0.5f || std::abs (area.getHeight() - inside.getHeight()) < 0.5f)
            << "scaled to fit " << w << "x" << h;
        EXPECT_NEAR (area.getCentreX(), w / 2.0f, 0.5f);
        EXPECT_NEAR (area.getCentreY(), h / 2.0f, 0.5f);
        EXPECT_NEAR (area.getWidth() / area.getHeight(), drawn.getWidth() / drawn.getHeight(), 0.01f);

        // The platters' orange hubs sit a sixth of the width in from each side, half-way down.
        const auto image = snapshot();
        // Converts the drawing's own units into pixels. The proportions are kept, so this one
        // factor serves both directions.
        const float scale = area.getWidth() / drawn.getWidth();
        for (float hubX : { 100.0f, 500.0f })
        {
            // The drawing's origin is taken off before scaling and the area's is added after. With
            // a drawing 600 wide starting at 0 and an area 600 wide starting at 20, hubX 100 is
            // sampled at 20 + 115 = 135.
            const int x = juce::roundToInt (area.getX() + (hubX - drawn.getX() + 15.0f) * scale);
            const int y = juce::roundToInt (area.getY() + (100.0f - drawn.getY()) * scale);
            EXPECT_TRUE (isOrange (image.getPixelAt (x, y))) << w << "x" << h << " at " << x << "," << y << " "
                                                             << image.getPixelAt (x, y).toDisplayString (true);
        }
        // An alpha of 0 shows that the pane paints nothing at all there, not even a background
        // colour.
        EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0) << "nothing in the margin";
        EXPECT_EQ (image.getPixelAt (w - 5, h - 5).getAlpha(), 0);
    }
}

TEST_F (InfosPaneTest, TheBannerIsAnSvgOfShapesOnly)
{
    const auto text = juce::String::createStringFromData (OrvaResources::kestrunebanner_svg, OrvaResources::kestrunebanner_svgSize);
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("svg"));
    const juce::StringArray shapes { "svg", "g", "rect", "circle", "ellipse", "path", "polygon", "polyline", "line" };
    // A std::function held by name lets the check call itself for each child, so an element such
    // as text or image fails at whatever depth it sits.
    std::function<void (const juce::XmlElement&)> check = [&] (const juce::XmlElement& e) {
        EXPECT_TRUE (shapes.contains (e.getTagName())) << e.getTagName();
        // Runs of plain text between the tags appear as children too but have no tag name to
        // check, so they are passed over.
        for (auto* child : e.getChildIterator())
            if (! child->isTextElement())
                check (*child);
    };
    check (*xml);
}

TEST_F (InfosPaneTest, TheSummaryTabShowsTheGradientAndTheArtworkTabItsOwnColour)
{
    showOne (tableMedium ("plain.mp3", "a.mp3", 1));
    manager().setSize (800, 600);
    // The samples are taken relative to the depth of the tab bar, so they fall on the tab's
    // content and not on the bar.
    const int depth = tabs().getTabBarDepth();

    auto image = snapshot();
    const auto corner = image.getPixelAt (4, depth + 6);
    const auto nearer = image.getPixelAt (40, 300);
    // Equal red, green and blue mean a pure grey, so from here on comparing the red channel is
    // enough.
    EXPECT_EQ (corner.getRed(), corner.getGreen());
    EXPECT_EQ (corner.getGreen(), corner.getBlue());
    EXPECT_LT (corner.getRed(), nearer.getRed()) << "lighter towards the middle";
    EXPECT_NEAR (corner.getRed(), juce::Colours::darkgrey.getRed(), 24);
    EXPECT_EQ (image.getPixelAt (300, depth).getRed(), ksBlack().getRed()) << "the line under the tab bar";

    tabs().setCurrentTabIndex (TabbedInfosManagerComponent::artworkTab);
    image = snapshot();
    EXPECT_EQ (image.getPixelAt (40, 300), ksBlack()) << "the framework's fill in the tab colour";
    // Two distant points with the same colour show that this tab has a flat fill, where the
    // summary tab differed between the same two points.
    EXPECT_EQ (image.getPixelAt (40, 300), image.getPixelAt (4, depth + 6));

    tabs().setCurrentTabIndex (TabbedInfosManagerComponent::infoTab);
    EXPECT_NE (snapshot().getPixelAt (40, 300).getRed(), nearer.getRed()) << "no gradient behind the info tab";
}

TEST_F (InfosPaneTest, SeveralMediaShowTheMultipleEditorAndTheButtonFollowsTheFirst)
{
    auto* a = tableMedium ("plain.mp3", "a.mp3", 1);
    auto* b = tableMedium ("plain.mp3", "b.mp3", 2);
    // Shares b's id but is a reference of the iTunes kind, so the button can only be reacting to
    // the kind of reference.
    ITunesMediaReference iTunes (b->getID());

    const auto show = [this] (std::initializer_list<MediaReference*> media) {
        juce::Array<MediaReference*> list;
        for (auto* m : media)
            list.add (m);
        manager().focusedMediaChanged (list);
    };

    show ({ a, b });
    EXPECT_FALSE (tabs().isVisible());
    EXPECT_EQ (tabs().getMediaReference(), nullptr);
    EXPECT_TRUE (manager().getMultipleMediaViewport().isVisible());
    EXPECT_EQ (multi().getMediaReferences().size(), 2);
    EXPECT_TRUE (reload().isVisible());

    // The same two references are given in both orders, which shows that the first one alone
    // decides.
    show ({ &iTunes, a });
    EXPECT_FALSE (reload().isVisible()) << "the first is an iTunes one";
    show ({ a, &iTunes });
    EXPECT_TRUE (reload().isVisible()) << "the first is a collection one";
    // An empty list empties the editor but keeps it on view. Only the button goes, since there is
    // nothing to re-read.
    show ({});
    EXPECT_TRUE (manager().getMultipleMediaViewport().isVisible());
    EXPECT_FALSE (reload().isVisible());
    EXPECT_TRUE (multi().getMediaReferences().isEmpty());

    // A property change reloads the editor's fields.
    show ({ a, b });
    const int before = multi().getNumRefreshes();
    // The id belongs to neither shown medium, so the editor refreshes for a change to whichever
    // medium. The refresh arrives as a message and has to be waited for.
    manager().mediaPropertiesChanged (12345);
    ASSERT_TRUE (browsertest::waitUntil ([&] { return multi().getNumRefreshes() == before + 1; }));
    // The tabs are hidden and hold no medium, so the same change must not cost them a refresh.
    EXPECT_EQ (tabs().getNumRefreshes(), 0);
}

TEST_F (InfosPaneTest, ReloadRereadsTheShownMediumInOneRefresh)
{
    juce::StringPairArray values;
    // This artist exists only in the collection and not in the file, so its disappearance proves
    // that the file was read again.
    values.set (N::artist, "Typed in the collection only");
    auto* medium = tableMedium ("plain.mp3", "a.mp3", 1, values);
    showOne (medium);
    const int before = tabs().getNumRefreshes();
    const auto fromFile = MediaInfo (fileOf (medium->getID()).getFullPathName(), true);
    ASSERT_EQ (textField (N::artist).getText(), "Typed in the collection only");

    // The click comes as a message; its handler re-reads the file into the collection.
    reload().triggerClick();
    ASSERT_TRUE (browsertest::waitUntil ([&] { return valueOf (medium->getID(), N::artist) != "Typed in the collection only"; }))
        << "the click re-read the file";
    // Runs a refresh that is still pending, and does nothing if the wait above has already
    // delivered it. Either way the count must have risen by exactly one.
    tabs().handleUpdateNowIfNeeded();
    EXPECT_EQ (tabs().getNumRefreshes(), before + 1) << "the collection's notice and the click merge";
    EXPECT_NE (valueOf (medium->getID(), N::artist), "Typed in the collection only");
    EXPECT_EQ (textField (N::artist).getText(), valueOf (medium->getID(), N::artist));
}

TEST_F (InfosPaneTest, TheShownMediumDeletedByTheMenusIsDroppedWithItsPendingRefresh)
{
    juce::StringPairArray values;
    values.set (N::artist, "Before");
    auto* medium = tableMedium ("plain.mp3", "gone.mp3", 1, values);
    const int id = medium->getID();
    const auto file = fileOf (id);
    showOne (medium);
    ASSERT_EQ (textField (N::artist).getMediaReference(), medium);

    // Typed, not yet saved, and a refresh waiting when the medium goes.
    textField (N::artist).setText ("Typed for a deleted track", false);
    // Queues a refresh without running it, as no messages are pumped before the medium is removed.
    collection->updateMediaProperties (id);
    const int refreshes = tabs().getNumRefreshes();
    juce::MemoryBlock original;
    // The file's bytes are kept so that the end of the test can show that nothing was written to
    // it.
    file.loadFileAsData (original);

    Vector<int> ids;
    ids.add (id);
    collection->removeMedias (ids); // frees the table's reference
    ASSERT_EQ (model->getMediaReference (id), nullptr);

    // Had the refresh survived the deletion, it would run here against a freed reference and raise
    // the count.
    tabs().handleUpdateNowIfNeeded();
    EXPECT_EQ (tabs().getNumRefreshes(), refreshes) << "the pending refresh is dropped";
    EXPECT_EQ (tabs().getMediaReference(), nullptr);
    EXPECT_EQ (tabs().getSummaryEditor().getMediaReference(), nullptr);
    EXPECT_EQ (tabs().getSummaryEditor().getSlotText ("title"), "");
    EXPECT_EQ (tabs().getArtworkEditor().getMediaReference(), nullptr);
    EXPECT_EQ (tabs().getTagEditor().getStars().media, nullptr);
    for (auto* property : { &N::name, &N::artist, &N::year, &N::comments, &N::grouping })
        EXPECT_EQ (textField (*property).getMediaReference(), nullptr) << *property;
    // Genre is edited in a combo box and not a text field, so it is checked apart from the loop.
    // The cast to a reference throws if the field is of another type.
    EXPECT_EQ (dynamic_cast<TagComboBox&> (*tabs().getTagEditor().getField (N::genre)).getMediaReference(), nullptr);
    EXPECT_FALSE (reload().isVisible()) << "nothing left to re-read";

    // The focus leaving the field saves nothing, and Reload does nothing.
    textField (N::artist).setText ("Typed after", false);
    textField (N::artist).focusLost (juce::Component::focusChangedByMouseClick);
    // A click on the stars is another way to save a value, and without a medium it must write
    // nothing either.
    tabs().getTagEditor().getStars().mouseUp (uitest::mouseEvent (tabs().getTagEditor().getStars(), { 5.0f, 5.0f }, { 5.0f, 5.0f }, 1, false));
    // The button is hidden by now, so its handler is called directly to show that it copes with
    // having no medium.
    manager().buttonClicked (&reload());
    tabs().updateContent();
    tabs().handleUpdateNowIfNeeded();
    EXPECT_EQ (tabs().getNumRefreshes(), refreshes);
    juce::MemoryBlock now;
    file.loadFileAsData (now);
    EXPECT_EQ (now, original);

    // A later medium shows as before.
    showOne (tableMedium ("plain.mp3", "next.mp3", 2));
    // Exactly one more refresh shows that the dropped one was not merely put off until the next
    // medium.
    EXPECT_EQ (tabs().getNumRefreshes(), refreshes + 1);
    EXPECT_TRUE (reload().isVisible());
}

TEST_F (InfosPaneTest, TheShownMediumDeletedByTheDeleteKeyIsDropped)
{
    auto table = std::make_unique<CollectionTableComponent> (model);
    table->setBounds (0, 0, 800, 300);
    table->setVisible (true);
    auto* medium = tableMedium ("plain.mp3", "gone.mp3", 1);
    ASSERT_TRUE (browsertest::waitUntil ([&] { return model->getNumRows() == 1; }));
    showOne (medium);
    // The artwork tab is brought to the front, so the deletion meets a different editor from the
    // one in the test before.
    tabs().setCurrentTabIndex (TabbedInfosManagerComponent::artworkTab);
    tabs().updateContent();

    table->updateContent();
    table->selectRow (0);
    ASSERT_EQ (table->getNumSelectedRows(), 1);
    // Goes through the table's own key handler, so the deletion takes the path of a user pressing
    // Delete on the selected row.
    table->deleteKeyPressed (0);
    EXPECT_EQ (collection->getMediaCount(), 0);
    EXPECT_EQ (tabs().getMediaReference(), nullptr);
    EXPECT_EQ (tabs().getArtworkEditor().getMediaReference(), nullptr);

    // The table's "nothing focused" comes later; until then the tabs show nothing.
    const int refreshes = tabs().getNumRefreshes();
    browsertest::pump (50);
    // A file dropped on the tabs in the meantime finds no medium to apply to and must not start a
    // refresh.
    tabs().filesDropped ({ "/nonexistent.jpg" }, 1, 1);
    EXPECT_EQ (tabs().getNumRefreshes(), refreshes);
    // The table's own report arrives as a message, and only then do the tabs give way.
    EXPECT_TRUE (browsertest::waitUntil ([&] { return ! tabs().isVisible(); }));
}

TEST_F (InfosPaneTest, TheShownMediumDeletedThroughTheMissingMediaManagerIsDropped)
{
    auto* medium = tableMedium ("plain.mp3", "missing.mp3", 1);
    auto* kept = tableMedium ("plain.mp3", "kept.mp3", 2);
    showOne (medium);
    textField (N::album).setText ("Typed", false);
    // With its file gone, this is the one medium the missing media manager lists. The kept one
    // still has its file and must survive.
    ASSERT_TRUE (fileOf (medium->getID()).deleteFile());
    collection->updateMediaProperties (medium->getID()); // a refresh waiting

    MissingMediaManager missing;
    missing.initialize();
    ASSERT_EQ (missing.getTable()->getSnooperModel()->getNumRows(), 1);
    missing.getTable()->selectRow (0);
    missing.buttonClicked (missing.getDeleteButton());
    // The id is written out because medium was freed by the deletion and can't be asked any more.
    EXPECT_FALSE (collection->mediaExists (1));
    EXPECT_TRUE (collection->mediaExists (kept->getID()));

    const int refreshes = tabs().getNumRefreshes();
    tabs().handleUpdateNowIfNeeded();
    EXPECT_EQ (tabs().getNumRefreshes(), refreshes);
    EXPECT_EQ (textField (N::album).getMediaReference(), nullptr);
    // The typed album was never saved, and leaving the field would normally save it. With the
    // reference gone there is nothing to save it to.
    textField (N::album).focusLost (juce::Component::focusChangedByTabKey);
    EXPECT_EQ (tabs().getSummaryEditor().getMediaReference(), nullptr);
}

TEST_F (InfosPaneTest, DeletionsDropExactlyTheListedMediaAndAnEmptiedListCannotReloadTheCollection)
{
    auto* a = tableMedium ("plain.mp3", "a.mp3", 1);
    auto* b = tableMedium ("plain.mp3", "b.mp3", 2);
    auto* c = tableMedium ("plain.mp3", "c.mp3", 3);
    juce::StringPairArray values;
    values.set (N::artist, "Only in the collection");
    auto* other = tableMedium ("plain.mp3", "other.mp3", 4, values);
    const int otherId = other->getID();

    juce::Array<MediaReference*> list;
    list.add (a);
    list.add (b);
    list.add (c);
    manager().focusedMediaChanged (list);
    ListCounter counter;
    multi().addListener (&counter);

    // An id that is not in the list must not even notify the listener, so the editor doesn't
    // rebuild for deletions elsewhere.
    Vector<int> unlisted;
    unlisted.add (otherId + 1000);
    manager().mediasDeleted (unlisted);
    EXPECT_EQ (counter.calls, 0) << "untouched";

    // The ids are copied out now, because the references are freed by the removal further down.
    const int ids[] = { a->getID(), b->getID(), c->getID() };
    // The notice is handed to the manager alone, so b leaves the list while it is still in the
    // collection. The two that remain keep their order.
    manager().mediaDeleted (ids[1]);
    EXPECT_EQ (counter.calls, 1);
    ASSERT_EQ (multi().getMediaReferences().size(), 2);
    EXPECT_EQ (multi().getMediaReferences()[0], a);
    EXPECT_EQ (multi().getMediaReferences()[1], c);
    EXPECT_TRUE (reload().isVisible());

    // All three deleted through the collection (their references freed on the way).
    collection->removeMedias (test::idList ({ ids[0], ids[1], ids[2] }));
    EXPECT_TRUE (multi().getMediaReferences().isEmpty());
    EXPECT_FALSE (reload().isVisible());
    EXPECT_TRUE (manager().getMultipleMediaViewport().isVisible());

    // The recorder is cleared so that it holds only what the button's handler causes.
    recorder.reset();
    manager().buttonClicked (&reload());
    // The medium that was never listed serves as the probe: had the handler read its file again,
    // the artist typed into the collection would be gone.
    EXPECT_EQ (valueOf (otherId, N::artist), "Only in the collection") << "the collection was not re-read";
    EXPECT_FALSE (recorder.events().contains ("mediaPropertiesChanged 0"));
}

TEST_F (InfosPaneTest, AClosedSessionAndAPendingReportOfDeletedMediaLeaveNothingHeld)
{
    auto* shown = tableMedium ("plain.mp3", "shown.mp3", 1);
    auto* a = tableMedium ("plain.mp3", "a.mp3", 2);
    auto* b = tableMedium ("plain.mp3", "b.mp3", 3);
    showOne (shown);
    // Leaves a refresh of the shown medium waiting while the focus changes below.
    collection->updateMediaProperties (shown->getID());

    // A selection reported through the broadcaster, then deleted before it is delivered.
    FocusedMedia::getInstance()->sendListenerFocusedMediaChanged ({ a, b });
    // The report still waiting names a and b, so it has to lose them before delivery or it would
    // hand out freed references. What arrives is an empty selection, which hides the tabs.
    collection->removeMedias (test::idList ({ a->getID(), b->getID() }));
    ASSERT_TRUE (browsertest::waitUntil ([&] { return ! tabs().isVisible(); }));
    EXPECT_FALSE (manager().getMultipleMediaViewport().isVisible()) << "nothing focused";
    // Hiding the tabs doesn't clear them: they still hold the shown medium, so closing the session
    // has to reach them as well.
    EXPECT_EQ (tabs().getMediaReference(), shown);

    juce::Array<MediaReference*> several;
    several.add (shown);
    several.add (tableMedium ("plain.mp3", "c.mp3", 4));
    manager().focusedMediaChanged (several);
    ASSERT_TRUE (reload().isVisible());

    // Closing the session frees every reference of the collection table.
    collection->sendListenerSessionClosed();
    // The notice comes before the clearing, so the pane can let go of its references while they
    // still exist.
    collection->clear();
    EXPECT_TRUE (multi().getMediaReferences().isEmpty());
    EXPECT_FALSE (reload().isVisible());
    EXPECT_EQ (tabs().getTagEditor().getStars().media, nullptr);
    EXPECT_EQ (textField (N::name).getMediaReference(), nullptr);
    // These last two calls have no value to compare. They pass by running to the end without using
    // a reference that was freed.
    manager().buttonClicked (&reload());
    tabs().handleUpdateNowIfNeeded();
}
