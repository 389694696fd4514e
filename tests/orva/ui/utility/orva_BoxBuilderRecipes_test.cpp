/*
 * Checks the layout recipes as a group: which slots each tree has, where they land at given sizes
 * and what the trees paint. A table drives the slot test by building each recipe through a stored
 * function and comparing its names and leaf count. The other tests build single recipes, size them
 * and read areas from the root, or fill the empty slots, take a snapshot and compare its pixels
 * with the embedded pictures. The window test puts several recipes together, inserting mixer and
 * decks into the session and the beat matcher into the bar.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "OrvaImages.h"
#include "orva/ui/components/orva_DeviceComponent.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_DrawableSlicedImage.h"
#include "orva/ui/utility/orva_LookAndFeel.h"
#include "support/ui_RecipeTools.h"

using namespace orva;
using juce::Rectangle;

namespace
{
// The slot list also names the slots that only hold further boxes, so it can be longer than the
// leaf count. The horizontal device has six slots and three leaves.
struct RecipeCase
{
    const char* recipe;
    // Makes a new tree at each call and hands it over as a raw pointer, which the caller must
    // delete.
    std::function<ComponentBox*()> build;
    int leaves; // what getSlots lists: slots that hold no subtree
    juce::StringArray slots;
};

juce::StringArray names (std::initializer_list<const char*> list)
{
    juce::StringArray result;
    for (auto* name : list)
        result.add (name);
    return result;
}

// Shared by both deck layouts. Of its 30 names 26 are leaves; the other four hold a subtree.
const juce::StringArray deckSlots = names ({ "headerSection", "waveSection", "pitchSection", "peakview", "seekBackward",
    "seekForward", "seekLength", "elapsedTime", "remainingTime", "bpmDisplay", "pitchDisplay", "playPauseSlot",
    "cuePlaySlot", "cuePauseSlot", "scratchMode", "resetSlot", "infoSlot", "pitchMode", "waveform", "waveformControls",
    "zoomIn", "zoomReset", "zoomOut", "scrollMode", "bendDown", "finePitchDown", "pitchReset", "finePitchUp", "bendUp",
    "pitchSlider" });

const juce::StringArray orvanSlots = names ({ "loopSection", "miscSection", "locsSection", "autoLoop", "manualLoop",
    "loopIn", "loopOut", "loopOnOff", "autoLoopDecrementButton", "beatButtons", "autoLoopIncrementButton", "syncSection",
    "reverseSection", "pitchRangeSection", "match", "sync", "reverse", "pitchRangeSelector", "locator1", "locator2",
    "locator3", "delocator1", "delocator2", "delocator3" });

// Of these 21 names 16 are leaves, since header, body, footer and the two gain cells hold boxes of
// their own.
const juce::StringArray compactMixerSlots = names ({ "mixerHeader", "mixerBody", "mixerFooter", "cueSwitchA",
    "masterVolume", "cueVolume", "cueSwitchB", "inputModeSelectorAComponent", "gainA", "meterAView", "faderA",
    "masterMeterView", "faderB", "inputModeSelectorBComponent", "gainB", "meterBView", "muteA", "gainKnobA", "muteB",
    "gainKnobB", "crossfader" });

// Starts from a copy of the compact list, so the full mixer is held to having each compact slot
// too. The equaliser adds six cells with a kill button and a knob each: 18 more names, 12 of them
// leaves, which takes 16 leaves to 28.
juce::StringArray fullMixerSlots()
{
    auto all = compactMixerSlots;
    all.addArray (names ({ "trebleA", "midA", "bassA", "trebleB", "midB", "bassB", "trebleKillA", "trebleKnobA",
        "midKillA", "midKnobA", "bassKillA", "bassKnobA", "trebleKillB", "trebleKnobB", "midKillB", "midKnobB",
        "bassKillB", "bassKnobB" }));
    return all;
}

const juce::StringArray summarySlots = names ({ "title", "artist", "album", "artwork", "typeK", "sizeK", "createdK",
    "modifiedK", "lastPlayK", "typeV", "sizeV", "createdV", "modifiedV", "lastPlayV", "sRateK", "channelsK", "bitrateK",
    "id3K", "counterK", "sRateV", "channelsV", "bitrateV", "id3V", "counterV", "locationK", "locationV" });

const juce::Colour orange = juce::Colours::orange;

// A slot added to or removed from a recipe has to be entered here twice, in its name list and in
// its leaf count.
std::vector<RecipeCase> recipeCases()
{
    return {
        { "session", [] { return BoxBuilder::createSession(); }, 3, names ({ "playerA", "mixer", "playerB" }) },
        { "bar", [] { return BoxBuilder::createBeatMatcherBar(); }, 3, names ({ "logoComponent", "beatMatcher", "systemMonitor" }) },
        { "beat matcher", [] { return BoxBuilder::createBeatMatcher (orange); }, 3, names ({ "waveFormA", "waveFormB", "zoomSelector" }) },
        { "regular deck", [] { return BoxBuilder::createPlayer (orange, true); }, 26, deckSlots },
        { "mirrored deck", [] { return BoxBuilder::createPlayer (orange, false); }, 26, deckSlots },
        { "regular controller section", [] { return BoxBuilder::createOrvan (orange, true); }, 16, orvanSlots },
        { "mirrored controller section", [] { return BoxBuilder::createOrvan (orange, false); }, 16, orvanSlots },
        { "full mixer", [] { return BoxBuilder::createMixer (false); }, 28, fullMixerSlots() },
        { "compact mixer", [] { return BoxBuilder::createMixer (true); }, 16, compactMixerSlots },
        { "centre zone with recorder", [] { return BoxBuilder::createCenterZone (false, true); }, 2, names ({ "recordZone", "mixerZone" }) },
        { "compact centre zone without", [] { return BoxBuilder::createCenterZone (true, false); }, 1, names ({ "mixerZone" }) },
        { "recorder", [] { return BoxBuilder::createRecorder(); }, 6,
          names ({ "recordA", "recordB", "recordMix", "recordTime", "recordFormat", "toggleRecord" }) },
        { "automatic playlist", [] { return BoxBuilder::createAutoPlaylist(); }, 8,
          names ({ "autoPlayMode", "repeat", "shuffle", "previous", "playPause", "next", "fadeLabel", "fadeSlider" }) },
        { "summary", [] { return BoxBuilder::createInfoSummary(); }, 26, summarySlots },
        { "standard device", [] { return BoxBuilder::createStandardDevice (orange, "Dev"); }, 4,
          names ({ "contentSlot", "infoSlot", "labelSlot", "resetSlot" }) },
        { "horizontal device", [] { return BoxBuilder::createHorizontalDevice (orange, "Dev"); }, 3,
          names ({ "body", "header", "footer", "labelSlot", "customSlot", "contentSlot" }) },
    };
}
} // namespace

TEST (LayoutRecipes, EachTreeHasExactlyItsSlotsOnceEachAndListsItsEmptyLeaves)
{
    for (const auto& c : recipeCases())
    {
        std::unique_ptr<ComponentBox> root (c.build());
        ASSERT_NE (root, nullptr) << c.recipe;
        // Maps each slot name to how often it occurs. The number of different names must equal the
        // list's, and each listed name must occur once; together this rules out extra, absent and
        // doubled slots.
        const auto counts = uitest::slotCounts (*root);
        EXPECT_EQ ((int) counts.size(), c.slots.size()) << c.recipe << ": no other slot";
        for (const auto& name : c.slots)
        {
            EXPECT_NE (root->findSlot (name), nullptr) << c.recipe << " lacks " << name;
            const auto found = counts.find (name);
            EXPECT_TRUE (found != counts.end() && found->second == 1) << c.recipe << ": " << name << " once";
        }
        // A slot that a recipe fills with a plain widget still counts as a leaf: the standard
        // device puts its label into labelSlot and yet lists four of four.
        const auto leaves = root->getSlots();
        EXPECT_EQ (leaves.size(), c.leaves) << c.recipe;
        for (const auto& leaf : leaves)
            EXPECT_TRUE (c.slots.contains (leaf)) << c.recipe << ": " << leaf;
    }
}

TEST (LayoutRecipes, TwoCallsGiveIndependentTreesAndTheDeviceLabelsSitInTheirSlots)
{
    std::unique_ptr<ComponentBox> a (BoxBuilder::createBeatMatcher (orange));
    std::unique_ptr<ComponentBox> b (BoxBuilder::createBeatMatcher (orange));
    // Compares addresses. Two trees sharing one look and feel would also share its images.
    ASSERT_NE (&a->getLookAndFeel(), &b->getLookAndFeel()) << "one look and feel per call";
    for (auto* root : { a.get(), b.get() })
    {
        auto* lookAndFeel = dynamic_cast<OrvaLookAndFeel*> (&root->getLookAndFeel());
        ASSERT_NE (lookAndFeel, nullptr);
        // Image 3 has the same size as the zoomSelector slot checked below, 20 x 67, so it fits
        // there without scaling.
        const struct { int slot; int w, h; } images[] = { { 3, 20, 67 }, { 4, 18, 11 }, { 5, 18, 11 } };
        for (const auto& image : images)
        {
            EXPECT_EQ (lookAndFeel->getImage (image.slot).getWidth(), image.w) << image.slot;
            EXPECT_EQ (lookAndFeel->getImage (image.slot).getHeight(), image.h) << image.slot;
        }
        root->setSize (600, 200);
        // The two waveforms share what a margin of 4 leaves: 592 wide and (200 - 8) / 2 = 96 high
        // each. The zoom selector lies over the right end of the upper one, ending 8 short of the
        // edge: 600 - 8 - 20 = 572.
        EXPECT_EQ (uitest::slotArea (*root, "zoomSelector"), Rectangle<int> (572, 4, 20, 67));
        EXPECT_EQ (uitest::slotArea (*root, "waveFormA"), Rectangle<int> (4, 4, 592, 96));
        EXPECT_EQ (uitest::slotArea (*root, "waveFormB"), Rectangle<int> (4, 100, 592, 96));
    }
    // The look and feel outlives the trees (deleted at shutdown): nothing draws with a dead one.
    a.reset();
    EXPECT_EQ (dynamic_cast<OrvaLookAndFeel*> (&b->getLookAndFeel())->getImage (3).getWidth(), 20);

    std::unique_ptr<ComponentBox> standard (BoxBuilder::createStandardDevice (orange, "Standard"));
    // The recipe itself inserts the label. The cast also gives null when the slot is empty, so the
    // ASSERT covers both cases.
    auto* label = dynamic_cast<DeviceLabelComponent*> (standard->findComponent ("labelSlot"));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Standard");
    EXPECT_FALSE (label->isVertical());
    EXPECT_NE (label->getCachedComponentImage(), nullptr) << "buffered to an image";

    std::unique_ptr<ComponentBox> horizontal (BoxBuilder::createHorizontalDevice (orange, "Side"));
    auto* header = horizontal->findComponent ("header");
    ASSERT_NE (header, nullptr);
    // Looked up from the root although the label sits inside the header, because the search goes
    // down into nested boxes.
    auto* vertical = dynamic_cast<DeviceLabelComponent*> (horizontal->findComponent ("labelSlot"));
    ASSERT_NE (vertical, nullptr) << "the label reaches the header inserted before it";
    EXPECT_TRUE (vertical->isVertical());
    EXPECT_TRUE (header->isParentOf (vertical));
    horizontal->setSize (400, 300);
    EXPECT_EQ (uitest::slotArea (*horizontal, "labelSlot"), Rectangle<int> (8, 30, 18, 42));
    EXPECT_EQ (uitest::slotArea (*horizontal, "contentSlot"), Rectangle<int> (43, 8, 312, 284));
    EXPECT_EQ (uitest::slotArea (*horizontal, "customSlot"), Rectangle<int> (371, 17, 19, 257));
}

TEST (LayoutRecipes, SessionKeepsTheMixerAt286AndCentresDecksOfAtMost800By400AtTheTop)
{
    // At 2000 each side gets (2000 - 286) / 2 = 857. A deck takes at most 800 of it, and the 57
    // left over put 28 before it, so deck B starts at 857 + 286 + 28 = 1171. At 1286 each side is
    // exactly 500 and the decks fill it. The mixer is limited to a height of 400 as well.
    const struct { int w, h; Rectangle<int> a, mixer, b; } cases[] = {
        { 2000, 500, { 28, 0, 800, 400 }, { 857, 0, 286, 400 }, { 1171, 0, 800, 400 } },
        { 1286, 300, { 0, 0, 500, 300 }, { 500, 0, 286, 300 }, { 786, 0, 500, 300 } },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<ComponentBox> root (BoxBuilder::createSession());
        root->setSize (c.w, c.h);
        // The first child must be the butterfly box itself. Wrapping it in another box would fail
        // here even if the areas stayed right.
        auto* butterfly = dynamic_cast<ButterflyBox*> (root->getChildComponent (0));
        ASSERT_NE (butterfly, nullptr);
        EXPECT_EQ (butterfly->getName(), "sessionButterfly");
        EXPECT_EQ (uitest::slotArea (*root, "playerA"), c.a) << c.w;
        EXPECT_EQ (uitest::slotArea (*root, "mixer"), c.mixer) << c.w;
        EXPECT_EQ (uitest::slotArea (*root, "playerB"), c.b) << c.w;
    }
}

TEST (LayoutRecipes, TheBarsMiddlePartIs202NarrowerAndItsPicturesStretchOnlyAtColumn16)
{
    std::unique_ptr<ComponentBox> bar (BoxBuilder::createBeatMatcherBar());
    // The same tree is resized, so the second width also shows that nothing stays behind from the
    // first layout.
    for (int width : { 1281, 1600 })
    {
        bar->setSize (width, 98);
        EXPECT_EQ (uitest::slotArea (*bar, "logoComponent"), Rectangle<int> (0, 0, 101, 98));
        EXPECT_EQ (uitest::slotArea (*bar, "beatMatcher"), Rectangle<int> (101, 0, width - 202, 98));
        EXPECT_EQ (uitest::slotArea (*bar, "systemMonitor"), Rectangle<int> (width - 101, 0, 101, 98));
    }

    // Painted: away from column 16 the middle background shows the picture's own columns.
    const int width = 1600;
    bar->setSize (width, 98);
    const auto top = juce::ImageCache::getFromMemory (OrvaResources::matcher_top_png, OrvaResources::matcher_top_pngSize);
    const auto bottom = juce::ImageCache::getFromMemory (OrvaResources::matcher_bottom_png, OrvaResources::matcher_bottom_pngSize);
    const auto logoTop = juce::ImageCache::getFromMemory (OrvaResources::logo_back_top_png, OrvaResources::logo_back_top_pngSize);
    // Slots are empty: they would paint their names; fill them with nothing.
    uitest::fillEmptySlots (*bar);
    const auto snapshot = bar->createComponentSnapshot (bar->getLocalBounds(), true, 1.0f);
    // The number of columns added by stretching. Picture columns up to 16 keep their place, and
    // those after it move right by this amount.
    const int middle = width - 202, stretch = middle - top.getWidth();
    // Rows 0 and 48 are the first and last of the upper half. The lower picture starts at 49, and
    // so the same rows reach down to 97, the last of the bar's 98.
    for (int y : { 0, 1, 20, 48 })
    {
        for (int x : { 0, 1, 15, 16 })
            EXPECT_EQ (snapshot.getPixelAt (101 + x, y).getARGB(), top.getPixelAt (x, y).getARGB()) << x << "," << y;
        // The largest k reads picture column 16 + 1062 = 1078, so the picture has to be at least
        // 1079 columns wide.
        for (int k : { 1, 2, 500, 1062 }) // columns after 16, moved right by the stretch
            EXPECT_EQ (snapshot.getPixelAt (101 + stretch + k + 16, y).getARGB(), top.getPixelAt (16 + k, y).getARGB()) << k;
        // The middle of the stretched band, which must repeat column 16.
        EXPECT_EQ (snapshot.getPixelAt (101 + 16 + stretch / 2, y).getARGB(), top.getPixelAt (16, y).getARGB());
        EXPECT_EQ (snapshot.getPixelAt (101 + 3, 49 + y).getARGB(), bottom.getPixelAt (3, y).getARGB());
        EXPECT_EQ (snapshot.getPixelAt (7, y).getARGB(), logoTop.getPixelAt (7, y).getARGB());
        // The right end of the bar uses the same picture as the left, not a mirrored one, so
        // column 7 is compared with column 7 again.
        EXPECT_EQ (snapshot.getPixelAt (width - 101 + 7, y).getARGB(), logoTop.getPixelAt (7, y).getARGB());
    }
}

TEST (LayoutRecipes, TheBrowserPanelsKeepTheirGroupsCentredAndTheirBands)
{
    std::unique_ptr<ComponentBox> playlist (BoxBuilder::createAutoPlaylist());
    // The size is chosen to give whole margins: the group is 423 x 54, and (623 - 423) / 2 = 100
    // and (154 - 54) / 2 = 50. The fade cells end its width at 443 + 80 = 523.
    playlist->setSize (623, 154); // the group at (100, 50)
    const struct { const char* slot; Rectangle<int> area; } cells[] = {
        { "autoPlayMode", { 104, 66, 79, 21 } }, { "repeat", { 213, 53, 91, 21 } }, { "shuffle", { 316, 53, 97, 21 } },
        { "previous", { 213, 79, 53, 23 } }, { "playPause", { 287, 79, 53, 23 } }, { "next", { 360, 79, 53, 23 } },
        { "fadeLabel", { 443, 50, 80, 21 } }, { "fadeSlider", { 443, 71, 80, 23 } },
    };
    for (const auto& cell : cells)
        EXPECT_EQ (uitest::slotArea (*playlist, cell.slot), cell.area) << cell.slot;

    std::unique_ptr<ComponentBox> summary (BoxBuilder::createInfoSummary());
    summary->setSize (420, 400);
    // The artwork keeps 10 pixels to the right edge, 420 - 10 - 100 = 310, and the location row
    // ends the panel at 360 + 40 = 400.
    EXPECT_EQ (uitest::slotArea (*summary, "artwork"), Rectangle<int> (310, 20, 100, 140));
    EXPECT_EQ (uitest::slotArea (*summary, "title").getHeight(), 46);
    EXPECT_EQ (uitest::slotArea (*summary, "typeK"), Rectangle<int> (15, 180, 126, 32));
    EXPECT_EQ (uitest::slotArea (*summary, "locationK"), Rectangle<int> (10, 360, 100, 40));
}

TEST (LayoutRecipes, TheWindowFrameRendersTheBarTheDecksAndTheMixerAtItsRealSize)
{
    // The bar above the session, as the main component stacks them.
    juce::Component window;
    // Declared after the window, so the two trees are destroyed first and leave a parent that
    // still exists.
    std::unique_ptr<ComponentBox> bar (BoxBuilder::createBeatMatcherBar());
    std::unique_ptr<ComponentBox> session (BoxBuilder::createSession());
    auto* matcher = BoxBuilder::createBeatMatcher (orange);
    // Filled before it goes into the bar; the later call on the bar takes care of the slots still
    // empty there. A slot left empty would paint its name over the pixels compared below.
    uitest::fillEmptySlots (*matcher);
    bar->insertComponent (matcher, "beatMatcher");
    uitest::fillEmptySlots (*bar);
    auto* mixer = BoxBuilder::createMixer (false);
    uitest::fillEmptySlots (*mixer);
    session->insertComponent (mixer, "mixer");
    // The left deck is the regular one and the right deck the mirrored one.
    for (auto [slot, regular] : { std::pair { "playerA", true }, std::pair { "playerB", false } })
    {
        auto* deck = BoxBuilder::createPlayer (orange, regular);
        uitest::fillEmptySlots (*deck);
        session->insertComponent (deck, slot);
    }
    window.addAndMakeVisible (*bar);
    window.addAndMakeVisible (*session);
    window.setSize (1280, 500);
    bar->setBounds (0, 0, 1280, 98);
    // Two pixels higher than the decks' limit of 400, which leaves the rows 498 and 499 free for
    // the last check.
    session->setBounds (0, 98, 1280, 402);

    const auto snapshot = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    const auto picture = [] (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); };
    const auto mixerBack = picture (OrvaResources::mixer_png, OrvaResources::mixer_pngSize);
    const auto logoTop = picture (OrvaResources::logo_back_top_png, OrvaResources::logo_back_top_pngSize);
    const auto songTop = picture (OrvaResources::song_top_png, OrvaResources::song_top_pngSize);
    // Decks of (1280 - 286) / 2 = 497 at 0 and 783, the mixer between them; 400 high.
    const auto mixerArea = uitest::areaIn (window, *mixer);
    EXPECT_EQ (mixerArea, Rectangle<int> (497, 98, 286, 400));
    EXPECT_EQ (snapshot.getPixelAt (497, 98), mixerBack.getPixelAt (0, 0));
    // The mixer is 4 wider and 100 higher than its picture, yet its last pixel must be the
    // picture's last, (281, 299), because only the middle is stretched.
    EXPECT_EQ (snapshot.getPixelAt (497 + 285, 98 + 399), mixerBack.getPixelAt (281, 299));
    EXPECT_EQ (snapshot.getPixelAt (3, 3), logoTop.getPixelAt (3, 3));
    EXPECT_EQ (snapshot.getPixelAt (2, 98 + 352), songTop.getPixelAt (0, 0)) << "deck A's song area";
    // The mirrored song area starts 222 into the deck, and its pictures leave their 36 free pixels
    // on the left instead of the right: 783 + 222 + 36 = 1041.
    EXPECT_EQ (snapshot.getPixelAt (783 + 222 + 36, 98 + 352), songTop.getPixelAt (0, 0)) << "deck B's, mirrored";
    // Column 640 lies within the mixer, which spans 497 to 782, so this also shows that the mixer
    // ends at 400.
    EXPECT_EQ (snapshot.getPixelAt (640, 499).getAlpha(), 0) << "below the 400-pixel decks nothing is drawn";
}

TEST (LayoutRecipes, TheZoomSliderDrawsWithTheBeatMatchersOwnPictures)
{
    std::unique_ptr<ComponentBox> matcher (BoxBuilder::createBeatMatcher (orange));
    auto* slider = new OrvaSlider ("zoom");
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->setRange (0.0, 1.0);
    // The range is set first, because a slider clips its value to the range it has.
    slider->setValue (0.0); // the thumb at the bottom
    // A failed insert deletes the slider, so the test has to stop here.
    ASSERT_TRUE (matcher->insertComponent (slider, "zoomSelector"));
    uitest::fillEmptySlots (*matcher);
    matcher->setSize (600, 200);
    const auto snapshot = matcher->createComponentSnapshot (matcher->getLocalBounds(), true, 1.0f);
    const auto track = juce::ImageCache::getFromMemory (OrvaResources::slider_matcherzoom_png, OrvaResources::slider_matcherzoom_pngSize);
    const auto icon = juce::ImageCache::getFromMemory (OrvaResources::wave_zoom_icon_png, OrvaResources::wave_zoom_icon_pngSize);
    int trackPixels = 0;
    // Rows 4 to 19 of the slot lie well above the thumb. Only opaque track pixels are counted, as
    // a transparent one shows the background and says nothing about the track. Of the 320 pixels
    // looked at, more than 20 have to match, which leaves room for whatever the slider draws over
    // the picture.
    for (int y = 4; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            trackPixels += snapshot.getPixelAt (572 + x, 4 + y) == track.getPixelAt (x, y) && track.getPixelAt (x, y).getAlpha() == 255;
    EXPECT_GT (trackPixels, 20) << "the groove of the track picture above the thumb";
    // The slot ends at 4 + 67 = 71 and the icon starts at 74, so the pixel compared lies outside
    // the slider and comes from the recipe's own picture.
    EXPECT_EQ (snapshot.getPixelAt (572 + 10, 74 + 10), icon.getPixelAt (10, 10)) << "the zoom icon below the slider";
}
