// The iTunes tables: the 19 columns as laid out for iTunes lists, 17-pixel rows under an
// 18-pixel header, the stripes behind the rows painted offscreen, and the table that
// owns its list's model.

#include <gtest/gtest.h>

#include "orva/core/media/iTunes/orva_ITunesMediaLibrary.h"
#include "orva/engine/media/orva_ITunesPlaylistModel.h"
#include "orva/ui/media/iTunes/orva_ITunesPlaylistComponent.h"
#include "orva/ui/utility/orva_ITunesLookAndFeel.h"
#include "support/analysis_SettingsEnvironment.h"

// Registered during static initialisation, before any test runs; GoogleTest takes ownership and
// deletes the environment.
static const auto* const environment = testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment);

using namespace orva;

namespace
{
// What one column should look like; its id is not stored but follows from its place in the table
// below.
struct Column
{
    const char* title;
    int width, maximum;
    bool resizable, draggable, onMenu, sortable;
};

// Marks a column without an upper limit; the test then asks for more than 10000 instead of an
// exact width.
constexpr int noMaximum = std::numeric_limits<int>::max();

// The order matters: entry i describes column id i + 1, so Name is 2 and Date added is 19. The
// untitled first entry is the one left off the header's menu.
const Column expected[] = {
    { "", 30, noMaximum, false, false, false, false },
    { "Name", 160, noMaximum, true, true, true, true },
    { "Artist", 120, noMaximum, true, true, true, true },
    { "Album", 120, noMaximum, true, true, true, true },
    { "Duration", 70, noMaximum, false, true, true, true },
    { "Genre", 90, noMaximum, true, true, true, true },
    { "Comments", 100, noMaximum, true, true, true, true },
    { "Year", 50, noMaximum, false, true, true, true },
    { "Rating", 90, noMaximum, false, true, true, true },
    { "BPM", 50, 70, true, true, true, true },
    { "Track", 40, noMaximum, true, true, true, true },
    { "Bitrate", 60, noMaximum, true, true, true, true },
    { "Remixed by", 120, noMaximum, true, true, true, true },
    { "Producer", 120, noMaximum, true, true, true, true },
    { "Label", 120, noMaximum, true, true, true, true },
    { "Key", 50, 70, true, true, true, true },
    { "Grouping", 120, noMaximum, true, true, true, true },
    { "File Type", 120, noMaximum, true, true, true, true },
    { "Date added", 120, noMaximum, true, true, true, true },
};

/** Reads a column's limits by dragging its width past them. */
juce::Range<int> limitsOf (juce::TableHeaderComponent& header, int id)
{
    const int width = header.getColumnWidth (id);
    // The header clamps a requested width to the column's limits, so asking for 1 yields the
    // minimum and asking for 100000 the maximum. BPM, for example, gives 30 and 70.
    header.setColumnWidth (id, 1);
    const int minimum = header.getColumnWidth (id);
    header.setColumnWidth (id, 100000);
    const int maximum = header.getColumnWidth (id);
    // Puts the old width back, so that measuring leaves the header as it was.
    header.setColumnWidth (id, width);
    return { minimum, maximum };
}
} // namespace

TEST (ITunesTableComponent, HasTheNineteenITunesColumnsInIdOrder)
{
    ITunesPlaylistComponent table (new ITunesPlaylistModel ("List", {}));
    auto& header = table.getHeader();
    ASSERT_EQ (header.getNumColumns (false), 19);
    EXPECT_EQ (ITunesMediaLibrary::getInstance()->getStandardMediaPropertyCount(), 19);

    for (int i = 0; i < 19; ++i)
    {
        const auto& c = expected[i];
        const int id = i + 1;
        SCOPED_TRACE (c.title);
        EXPECT_EQ (header.getColumnIdOfIndex (i, false), id);
        EXPECT_EQ (header.getColumnName (id), c.title);
        EXPECT_EQ (header.getColumnWidth (id), c.width);
        EXPECT_TRUE (header.isColumnVisible (id));
        const auto limits = limitsOf (header, id);
        EXPECT_EQ (limits.getStart(), 30);
        if (c.maximum != noMaximum)
            EXPECT_EQ (limits.getEnd(), c.maximum);
        else
            EXPECT_GT (limits.getEnd(), 10000);
    }

    // The flags the header keeps for the user's resizing, reordering, menu and sorting.
    juce::PopupMenu menu;
    // The second argument is the column taken as clicked, here Name.
    header.addMenuItems (menu, 2);
    int onMenu = 0;
    // Counts items whose id is a column id, 1 to 19. Separators have id 0 and drop out, as would
    // further entries with other ids.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        onMenu += it.getItem().itemID > 0 && it.getItem().itemID <= 19 ? 1 : 0;
    EXPECT_EQ (onMenu, 18) << "all but State";

    EXPECT_EQ (table.getRowHeight(), 17);
    EXPECT_EQ (table.getHeaderHeight(), 18);
    EXPECT_EQ (table.getName(), "iTunesTableComponent");
    // The link runs both ways: the model given to the table must also know that table.
    EXPECT_EQ (table.getTableModel()->getTable(), &table);
}

TEST (ITunesTableComponent, PaintsWhiteAndPaleBlueStripesOneRowHighFromTheTop)
{
    ITunesLookAndFeel look;
    ITunesPlaylistComponent table (new ITunesPlaylistModel ("Empty", {}));
    table.setLookAndFeel (&look);
    table.setBounds (0, 0, 600, 200);

    // Paints into an image as large as the table, calling paint() directly so that no child, such
    // as the header, covers the stripes.
    juce::Image image (juce::Image::RGB, 600, 200, true);
    {
        juce::Graphics g (image);
        table.paint (g);
    }
    const juce::Colour stripe (241, 245, 250);
    struct Probe
    {
        int y;
        juce::Colour colour;
    };
    // A stripe's number is y / 17, and odd ones are tinted: 16 / 17 is 0, white; 17 and 33 give 1,
    // tinted; 34 gives 2, white; 51 gives 3 and 199 gives 11, both tinted. The probes sit on the
    // edges to catch a shift by one pixel.
    for (auto p : { Probe { 0, juce::Colours::white }, Probe { 16, juce::Colours::white }, Probe { 17, stripe },
                    Probe { 33, stripe }, Probe { 34, juce::Colours::white }, Probe { 51, stripe }, Probe { 199, stripe } })
        EXPECT_EQ (image.getPixelAt (300, p.y), p.colour) << p.y;

    // Whole: the stripes show below the header where no row is.
    const auto shot = table.createComponentSnapshot (table.getLocalBounds(), false);
    // The stripes count from the table's top, not from below the header: y is 18 + 34 + 5 = 57,
    // and 57 / 17 is 3, tinted. The next probe is at 74, stripe 4, white.
    EXPECT_EQ (shot.getPixelAt (300, 18 + 17 * 2 + 5), stripe) << "the fourth stripe";
    EXPECT_EQ (shot.getPixelAt (300, 18 + 17 * 3 + 5), juce::Colours::white);
    // Detached before the look and feel is destroyed, as JUCE requires of a component still using
    // it.
    table.setLookAndFeel (nullptr);
}

TEST (ITunesTableComponent, ALanguageChangeRetitlesTheColumns)
{
    ITunesPlaylistComponent table (new ITunesPlaylistModel ("List", {}));
    // The titles are read straight after the call, so an existing table must have retitled itself
    // by the time the setting is stored.
    getSettingsManager()->setValueOf (Localisation::languageSettingId, Localisation::german, true);
    EXPECT_EQ (table.getHeader().getColumnName (3), "Interpret");
    EXPECT_EQ (table.getHeader().getColumnName (19), juce::String::fromUTF8 ("Hinzugef\xc3\xbcgt am"));
    // Checks the way back and also leaves the shared setting on English for tests that run later
    // in the same process.
    getSettingsManager()->setValueOf (Localisation::languageSettingId, Localisation::english, true);
    EXPECT_EQ (table.getHeader().getColumnName (3), "Artist");
    EXPECT_EQ (table.getHeader().getColumnName (19), "Date added");
}
