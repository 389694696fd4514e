#include <gtest/gtest.h>

#include "orva/ui/components/orva_DigitsComponent.h"
#include "support/refresh_FrameWatcher.h"

#include <memory>
#include <vector>

using namespace orva;

namespace
{
// Naming the font keeps the measured widths from depending on the system's default one.
const juce::Font dejaVu ("DejaVu Sans", 10.0f, juce::Font::plain);

/** Stands in for a cell's image buffer: paints straight through and counts the
    invalidations, one per redraw the cell asks for. */
struct CountingCache : juce::CachedComponentImage
{
    explicit CountingCache (juce::Component& c) : owner (c) {}
    // The false keeps the component's own alpha in effect while painting.
    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    // Returning true lets the repaint go on to the parent, as it would without a cache.
    bool invalidateAll() override { ++invalidations; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++invalidations; return true; }
    void releaseResources() override {}

    juce::Component& owner;
    int invalidations = 0;
};

// Each cell takes ownership of the cache installed in it, so the returned pointers are valid just
// as long as the cells live and keep these caches. A shorter text deletes cells and would leave
// some of them dangling.
std::vector<CountingCache*> countRedraws (DigitsComponent& row)
{
    std::vector<CountingCache*> caches;
    for (int i = 0; i < row.getNumCellComponents(); ++i)
    {
        auto* cell = row.getCell (i);
        auto* cache = new CountingCache (*cell);
        cell->setCachedComponentImage (cache);
        cache->invalidations = 0; // installing it repaints
        caches.push_back (cache);
    }
    return caches;
}

std::vector<juce::Rectangle<int>> cellBounds (const DigitsComponent& row)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (int i = 0; i < row.getNumCellComponents(); ++i)
        bounds.push_back (row.getCell (i)->getBounds());
    return bounds;
}
} // namespace

TEST (DigitsComponent, HalfWidthCharactersAndCellCounts)
{
    // The cast is for the failure message, which would otherwise not show the wide character as a
    // letter.
    for (wchar_t c : { L':', L'.', L',', L';' })
        EXPECT_TRUE (DigitComponent::isHalfWidthDigit (c)) << (char) c;
    for (wchar_t c : { L'0', L'9', L'#', L' ', L'-', L'+', L'!' })
        EXPECT_FALSE (DigitComponent::isHalfWidthDigit (c)) << (char) c;

    EXPECT_EQ (DigitsComponent::getNumCellsFor ("12:34"), 4.5f);
    // A space takes a full cell like a digit: five full cells and one half cell make 5.5.
    EXPECT_EQ (DigitsComponent::getNumCellsFor (" 00:00"), 5.5f);
    EXPECT_EQ (DigitsComponent::getNumCellsFor (".,;:"), 2.0f);
    EXPECT_EQ (DigitsComponent::getNumCellsFor (""), 0.0f);
}

TEST (DigitsComponent, DigitWidthIsTheWidestOfHashAndTheDigits)
{
    for (float height : { 6.0f, 13.0f, 40.0f })
    {
        const auto font = dejaVu.withHeight (height);
        const int width = DigitsComponent::getDigitWidth (font);
        EXPECT_GE (width, font.getStringWidth ("#"));
        // The checks for at least each width show that nothing is wider than the result. This flag
        // shows that the result is itself one of the measured widths, so a value that is merely
        // too large fails as well.
        bool reached = width == font.getStringWidth ("#");
        for (char d = '0'; d <= '9'; ++d)
        {
            const float digit = font.getStringWidthFloat (juce::String::charToString (d));
            EXPECT_GE ((float) width, digit);
            reached = reached || (float) width == std::ceil (digit);
        }
        EXPECT_TRUE (reached) << "the width is one of the measured ones, at " << height;
    }
}

TEST (DigitsComponent, CellSizeAroundTheSmallestCellThreshold)
{
    // The pairs sit on both sides of each limit: 19 / 5 = 3 gives the smallest cell and 20 / 5 = 4
    // doesn't; a height of 5 does and 6 doesn't.
    struct Case { int width, height; bool smallest; };
    // Five cells for "12:34": W / 5 of 3 or less, or a height of 5 or less, gives 4 x 6.
    const Case cases[] = { { 19, 40, true }, { 20, 40, false }, { 100, 5, true }, { 100, 6, false },
                           { 15, 3, true }, { 200, 60, false }, { 0, 0, true } };
    for (const auto& c : cases)
    {
        DigitsComponent row;
        row.setFont (dejaVu);
        row.setDigits ("12:34");
        row.setSize (c.width, c.height);
        int w = 0, h = 0;
        row.findBestCellSize (row.getFont(), w, h);
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        if (c.smallest)
        {
            EXPECT_EQ (w, 4);
            EXPECT_EQ (h, 6);
            continue;
        }

        // The colon counts as a full cell here, so the division is by 5 although getNumCells gives
        // 4.5. A width of 100 allows cells of up to 20 pixels.
        const int widest = c.width / 5;
        // The width isn't chosen freely; it is the digit width measured at the height that was
        // found.
        EXPECT_EQ (w, DigitsComponent::getDigitWidth (dejaVu.withHeight ((float) h)));
        EXPECT_LE (w, widest);
        EXPECT_LE (h, c.height);
        // When height is left over, the width must be the limit: one pixel taller and a digit
        // would no longer fit its cell.
        if (h < c.height)
            EXPECT_GT (DigitsComponent::getDigitWidth (dejaVu.withHeight ((float) (h + 1))), widest)
                << "the tallest height that fits";
        if (c.width == 200)
        {
            EXPECT_EQ (row.getCellWidth(), w) << "resized applies it";
            EXPECT_EQ (row.getCellHeight(), h);
            EXPECT_EQ (row.getFont().getHeight(), (float) h);
        }
    }
}

TEST (DigitsComponent, TwelveThirtyFourIsFourFullAndOneHalfCellCentred)
{
    DigitsComponent row;
    row.setFont (dejaVu);
    row.setDigits ("12:34");
    row.setSize (300, 30);

    const int c = row.getCellWidth(), h = row.getCellHeight(), half = c / 2;
    // Whole-number division matters here. With a cell width of 13 the half is 6, the row counts as
    // 5 * 13 - 6 = 59 and starts at (300 - 59) / 2 = 120.
    const int rowWidth = 5 * c - half;
    const int x0 = (300 - rowWidth) / 2, y0 = (30 - h) / 2;
    const auto bounds = cellBounds (row);
    ASSERT_EQ (bounds.size(), 5u);
    const int widths[] = { c, c, half, c, c };
    int x = x0;
    for (size_t i = 0; i < bounds.size(); ++i)
    {
        EXPECT_EQ (bounds[i], juce::Rectangle<int> (x, y0, widths[i], h)) << i;
        x += widths[i];
    }
    // The real widths are added up here: for a cell width of 13 that is 4 * 13 + 6 = 58, one less
    // than the 59 used for centring.
    EXPECT_EQ (row.getDigitsBounds(), juce::Rectangle<int> (x0, y0, 4 * c + half, h));
    EXPECT_EQ (row.getNumCells(), 4.5f);

    row.setDigits ("12:");
    const auto last = row.getCell (2)->getBounds();
    EXPECT_EQ (last.getWidth(), half);
    // With a cell width of 13 the bounds are 39 wide, although the cells themselves end at 13 + 13
    // + 6 = 32.
    EXPECT_EQ (row.getDigitsBounds(), juce::Rectangle<int> (row.getCell (0)->getX(), y0, 2 * c + c, h))
        << "ends at the last cell's left edge plus a full cell, even a half one";
}

TEST (DigitsComponent, JustificationsPlaceTheRow)
{
    DigitsComponent row;
    row.setFont (dejaVu);
    row.setDigits ("1:2");
    row.setSize (200, 40);
    // The row's width takes half of c off per half cell, which is one pixel more than the
    // half cell's own width when c is odd.
    const int c = row.getCellWidth(), h = row.getCellHeight(), rowWidth = 3 * c - c / 2;

    row.setJustification (juce::Justification::bottomRight);
    // The row's right and bottom edges are the fixed ones, so the first cell's place depends on
    // the whole row width.
    EXPECT_EQ (row.getCell (0)->getPosition(), juce::Point<int> (200 - rowWidth, 40 - h));

    row.setJustification (juce::Justification::topLeft);
    EXPECT_EQ (row.getCell (0)->getPosition(), juce::Point<int> (0, 0));

    row.setJustification (juce::Justification (juce::Justification::horizontallyJustified | juce::Justification::top));
    // Three cells have two gaps between them, and the free width is shared out by whole-number
    // division. With a cell width of 13 the row is 33 wide and each gap is 83, so the cells start
    // at 0, 96 and 185.
    const int gap = (200 - rowWidth) / 2;
    EXPECT_EQ (row.getCell (1)->getX(), c + gap);
    EXPECT_EQ (row.getCell (2)->getX(), c + c / 2 + 2 * gap);
    EXPECT_EQ (row.getCell (1)->getWidth(), c / 2);
}

TEST (DigitsComponent, OnlyChangedCellsRedrawAndOnlyWidthChangesLayOut)
{
    refreshtest::FrameWatcher frames;
    DigitsComponent row;
    row.setFont (dejaVu);
    row.setDigits ("12:34");
    row.setSize (300, 30);
    // Lets the redraws asked for while building the row run out first, or they would be counted
    // below.
    ASSERT_TRUE (frames.runFrames (2));

    auto caches = countRedraws (row);
    const auto before = cellBounds (row);

    row.setDigits ("12:35");
    ASSERT_TRUE (frames.runFrames (2));
    EXPECT_EQ (cellBounds (row), before) << "no layout";
    // The counters are not reset between the steps, so later checks build on these numbers.
    const int afterOneChange[] = { 0, 0, 0, 0, 1 };
    for (size_t i = 0; i < caches.size(); ++i)
        EXPECT_EQ (caches[i]->invalidations, afterOneChange[i]) << "cell " << i;

    row.setDigits ("12.35");
    ASSERT_TRUE (frames.runFrames (2));
    EXPECT_EQ (cellBounds (row), before) << "':' and '.' are both half cells";
    EXPECT_EQ (caches[2]->invalidations, 1);
    // The last cell is left out of the sum because it still holds its 1 from the first change.
    EXPECT_EQ (caches[0]->invalidations + caches[1]->invalidations + caches[3]->invalidations, 0);

    row.setDigits ("12.35");
    ASSERT_TRUE (frames.runFrames (2));
    int total = 0;
    for (auto* cache : caches)
        total += cache->invalidations;
    // One from the last cell and one from the separator; a third would mean that setting an equal
    // text caused a redraw.
    EXPECT_EQ (total, 2) << "the same text asks for nothing";

    row.setDigits ("12345");
    // No frames are run before this check, so the layout has to happen within setDigits.
    EXPECT_EQ (row.getCell (2)->getWidth(), row.getCellWidth()) << "a full cell now: laid out";
    EXPECT_NE (cellBounds (row), before);
}

TEST (DigitsComponent, ShorterTextsDeleteCellsAndEmptyHasNoBounds)
{
    // Becomes null when its component is deleted, so it can be tested afterwards where a plain
    // pointer would dangle.
    juce::Component::SafePointer<juce::Component> last;
    DigitsComponent row;
    row.setSize (100, 20);
    row.setDigits ("1234");
    ASSERT_EQ (row.getNumChildComponents(), 4);
    last = row.getCell (3);

    row.setDigits ("12");
    EXPECT_EQ (row.getNumCellComponents(), 2);
    EXPECT_EQ (row.getNumChildComponents(), 2);
    EXPECT_EQ (last.getComponent(), nullptr) << "deleted";

    row.setDigits ("");
    EXPECT_EQ (row.getNumChildComponents(), 0);
    // With no cells there is no last cell to measure to, so the bounds must be an empty rectangle
    // at the origin.
    EXPECT_EQ (row.getDigitsBounds(), juce::Rectangle<int> (0, 0, 0, 0));
    EXPECT_EQ (row.getNumCells(), 0.0f);
}

TEST (DigitsComponent, NewCellsTakeTheRowsColourAndFontAndPaintTheirCharacter)
{
    DigitsComponent row;
    row.setFont (dejaVu);
    row.setColour (juce::Colours::yellow);
    row.setSize (120, 40);
    row.setDigits ("8");
    // Stays valid to the end of the test because the text, and with it the number of cells,
    // doesn't change again.
    auto* cell = row.getCell (0);
    EXPECT_EQ (cell->getDigitColour(), juce::Colours::yellow);
    EXPECT_EQ (cell->getDigitFont(), row.getFont());
    EXPECT_EQ (cell->getDigitText(), "8");

    const auto image = row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f);
    int yellow = 0, outside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                const auto p = image.getPixelAt (x, y);
                // Accepts darker edge pixels too: a little red is enough as long as there is
                // hardly any blue.
                yellow += p.getBlue() < 40 && p.getRed() > 100 ? 1 : 0;
                outside += cell->getBounds().contains (x, y) ? 0 : 1;
            }
    EXPECT_GT (yellow, 20) << "the digit is drawn in the row's colour";
    EXPECT_EQ (outside, 0) << "the row paints nothing itself";

    row.setColour (juce::Colours::blue);
    EXPECT_EQ (cell->getDigitColour(), juce::Colours::blue);
    // The height of 3 is dropped and the style is kept, since the cell size decides how tall the
    // digits are.
    row.setFont (juce::Font ("DejaVu Sans", 3.0f, juce::Font::bold));
    EXPECT_TRUE (row.getFont().isBold());
    EXPECT_EQ (row.getFont().getHeight(), (float) row.getCellHeight()) << "the height follows the cells";
}

TEST (DigitsComponent, ACellChangedWhileHiddenIsNotLeftWithItsOldPicture)
{
    refreshtest::FrameWatcher frames;
    auto makeRow = [] (const char* text)
    {
        auto row = std::make_unique<DigitsComponent>();
        row->setFont (dejaVu);
        row->setSize (150, 30);
        row->setDigits (text);
        return row;
    };
    auto snapshot = [] (DigitsComponent& row) { return row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f); };

    // Offscreen nothing is showing, as with a deck panel in a hidden tab.
    auto row = makeRow ("12:34");
    ASSERT_TRUE (frames.runFrames (2));
    snapshot (*row); // fills the cells' buffers
    // The cells now hold pictures of the old text. A cell that skipped its invalidation because it
    // isn't showing would go on drawing the 4.
    row->setDigits ("12:35");
    ASSERT_TRUE (frames.runFrames (2));

    // A new row has no earlier picture to reuse, so it shows what the changed row should look
    // like. Both rows have the same font and size, which lets the images be compared pixel by
    // pixel.
    auto reference = makeRow ("12:35");
    const auto shown = snapshot (*row), expected = snapshot (*reference);
    int differing = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            differing += shown.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}
