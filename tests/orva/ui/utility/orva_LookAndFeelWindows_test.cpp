/*
 * Calls the drawing and layout methods of the dark look and of the iTunes look derived from it,
 * and checks selected pixels, pixel counts, colours or component bounds. Drawing goes straight to
 * a plain image, with the sizes and states passed as arguments, so the components involved mostly
 * just supply colours, text or state and are not painted themselves. Tests that build an alert
 * window first ask for a display and skip without one. The iTunes tests concentrate on where that
 * look departs from the dark one.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "orva/ui/utility/orva_ITunesLookAndFeel.h"
#include "support/ProgressWindowTestSupport.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

using namespace orva;

namespace
{
// The Graphics is a temporary that ends with its statement, so the image is complete when it is
// returned.
juce::Image canvas (int w, int h, juce::Colour fill = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (fill);
    return image;
}

// Limits instead of one exact colour accept different shades of red. White and grey fail on green
// and blue, and an empty pixel fails on red.
bool isDarkRed (juce::Colour c)
{
    return c.getRed() > 100 && c.getGreen() < 40 && c.getBlue() < 40;
}

// Runs of consecutive rows (top..bottom, columns x0..x1) that differ from the reference row.
int differingRuns (const juce::Image& image, int referenceRow, int top, int bottom, int x0, int x1)
{
    int runs = 0;
    bool inRun = false;
    for (int y = top; y < bottom; ++y)
    {
        bool differs = false;
        for (int x = x0; x < x1 && ! differs; ++x)
            differs = image.getPixelAt (x, y) != image.getPixelAt (x, referenceRow);
        // Adds 1 at the first differing row of a run only. Two differing rows, a matching one and
        // another differing one make 2.
        runs += (differs && ! inRun) ? 1 : 0;
        inRun = differs;
    }
    return runs;
}

// An alert window needs a display to exist at all in JUCE 7.
bool skipWithoutDisplay()
{
    if (! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return false;
    // Where the environment promises a display, a silent skip would hide that these tests no
    // longer run. The failure is recorded, and the test is still left before it creates a window.
    if (std::getenv ("ORVA_TEST_EXPECT_DISPLAY") != nullptr)
        ADD_FAILURE() << "no display although one was expected";
    return true;
}

// Constructed during static initialisation, ahead of the tests, and kept until the program ends.
const orvatest::StandaloneForDisplay standalone;
} // namespace

TEST (LookAndFeelWindows, SimpleSizesAndSilentAlerts)
{
    OrvaLookAndFeel look;
    EXPECT_EQ (look.getDefaultScrollbarWidth(), 16);
    EXPECT_EQ (look.getDefaultMenuBarHeight(), 22);
    EXPECT_EQ (look.getPopupMenuFont().getHeight(), 15.0f);
    EXPECT_FALSE (look.getPopupMenuFont().isBold());
    look.playAlertSound(); // silent: nothing to observe but that it returns

    ITunesLookAndFeel itunes;
    EXPECT_EQ (itunes.getDefaultScrollbarWidth(), 14);
}

TEST (LookAndFeelWindows, OnlyThumbsLongerThan16PixelsHaveGrips)
{
    OrvaLookAndFeel look;
    juce::ScrollBar bar (true);
    // Set on the bar itself, so that the grips are judged against known colours and not against
    // the look's defaults.
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::darkblue);
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::orange);

    struct Case
    {
        int thumbSize, gripRows;
    };
    // 16 is the longest thumb without grips and 17 shows them already. The one of 40 shows that a
    // longer thumb gets no more of them.
    for (const auto& c : { Case { 16, 0 }, Case { 17, 3 }, Case { 40, 3 } })
    {
        auto image = canvas (16, 200);
        juce::Graphics g (image);
        look.drawScrollbar (g, bar, 0, 0, 16, 200, true, 50, c.thumbSize, false, false);
        // Rows inside the thumb, away from its outline, compared with its second row.
        EXPECT_EQ (differingRuns (image, 52, 52, 50 + c.thumbSize - 2, 3, 10), c.gripRows) << c.thumbSize;
    }
}

TEST (LookAndFeelWindows, TheAlertIconGrowsWithTheWindow)
{
    if (skipWithoutDisplay())
        GTEST_SKIP() << "no display";
    OrvaLookAndFeel look;
    struct Case
    {
        int height;
        bool redAt66;
    };
    // A 60-pixel window gets an 80-pixel icon at (-10, -10), a 200-pixel one 128 at (-14, -14):
    // at row 55 only the larger triangle reaches column 66.
    for (const auto& c : { Case { 60, false }, Case { 200, true } })
    {
        juce::AlertWindow alert ("Title", {}, juce::MessageBoxIconType::WarningIcon);
        // Replaces the size that the window worked out from its text, because the icon's size
        // follows from the height.
        alert.setSize (300, c.height);
        auto image = canvas (300, c.height);
        juce::Graphics g (image);
        // Left empty, so that no message text can cover the sampled pixels.
        juce::TextLayout layout;
        look.drawAlertBox (g, alert, { 10, 10, 280, 30 }, layout);
        EXPECT_TRUE (isDarkRed (image.getPixelAt (20, 55))) << c.height; // clear of the "!"
        EXPECT_EQ (isDarkRed (image.getPixelAt (66, 55)), c.redAt66) << c.height;
        // Just past the icon's right edge, which is at -10 + 80 = 70 in the low window and at -14
        // + 128 = 114 in the tall one.
        EXPECT_FALSE (isDarkRed (image.getPixelAt (c.height == 60 ? 72 : 116, 55))) << c.height;
    }
}

TEST (LookAndFeelWindows, AlertTextIsIndentedBesideAnIcon)
{
    if (skipWithoutDisplay())
        GTEST_SKIP() << "no display";
    OrvaLookAndFeel look;
    for (auto icon : { juce::MessageBoxIconType::QuestionIcon, juce::MessageBoxIconType::NoIcon })
    {
        juce::AlertWindow alert ("Title", "WWWW", icon);
        alert.setSize (400, 200);
        auto image = canvas (400, 200);
        juce::Graphics g (image);
        // The window's own layout of its message, as JUCE hands it over.
        juce::AttributedString text;
        text.setJustification (icon == juce::MessageBoxIconType::NoIcon ? juce::Justification::centredTop : juce::Justification::topLeft);
        text.append ("WWWW", juce::Font (15.0f), juce::Colours::white);
        juce::TextLayout layout;
        // Lines may use the width beside the icon: 400 - 78 = 322 pixels, or all 400 without one.
        layout.createLayout (text, 400.0f - (icon == juce::MessageBoxIconType::NoIcon ? 0.0f : 78.0f));
        look.drawAlertBox (g, alert, { 0, 150, 400, 30 }, layout);

        // Starts one past the last column, so that each dark pixel found further left lowers it.
        int firstDark = 400;
        // Rows 150 to 179 are the text area passed in. The first and last columns are left out so
        // that a line along the window's edge is not taken for text.
        for (int y = 150; y < 180; ++y)
            for (int x = 1; x < 399; ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.25f)
                    firstDark = juce::jmin (firstDark, x);
        // The short text is centred in 400 columns and so begins well to the right of 120, while
        // with an icon it begins directly at the indent.
        if (icon == juce::MessageBoxIconType::NoIcon)
            EXPECT_GT (firstDark, 120) << "centred without an icon";
        else
            EXPECT_TRUE (firstDark >= 78 && firstDark < 90) << "indented by 78: " << firstDark;
    }
}

TEST (LookAndFeelWindows, WideFileRowsShowSizeAndDate)
{
    OrvaLookAndFeel look;
    // The thread is not started and no directory is set: the list exists only because
    // drawFileBrowserRow asks for one.
    juce::TimeSliceThread thread ("file list");
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);

    // The two sides of the limit: the columns need more than 450 pixels.
    for (int width : { 450, 451 })
    {
        auto image = canvas (width, 20);
        juce::Graphics g (image);
        look.drawFileBrowserRow (g, width, 20, {}, "a", nullptr, "12 MB", "today", false, false, 0, list);
        // Visible pixels are counted on either side of 70 percent of the width, which is column
        // 315 of 450 and 316 of 451. The name has to stay left of it and size and date right of
        // it. Pixels with an alpha of 64 or less are ignored as faint edges.
        int right = 0, name = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < width; ++x)
                (x >= juce::roundToInt (width * 0.7) ? right : name) += image.getPixelAt (x, y).getAlpha() > 64 ? 1 : 0;
        EXPECT_GT (name, 10) << width;
        if (width > 450)
            EXPECT_GT (right, 20) << "size and date columns";
        else
            EXPECT_EQ (right, 0) << "the name alone";
    }
}

TEST (LookAndFeelWindows, AnInactiveTitleBarDrawsItsIconDimmed)
{
    OrvaLookAndFeel look;
    // The last argument keeps the window off the desktop, so it has no native window and cannot
    // become active.
    juce::DocumentWindow window ("Tarsk", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    // The dimming depends on this, so the test stops here if it does not hold.
    ASSERT_FALSE (window.isActiveWindow());
    juce::Image icon (juce::Image::ARGB, 16, 16, false);
    icon.clear (icon.getBounds(), juce::Colours::red);

    auto image = canvas (300, 24);
    juce::Graphics g (image);
    look.drawDocumentWindowTitleBar (window, g, 300, 24, 0, 300, &icon, true);
    // Taken in the same row as the icon's pixel, so that a background shaded from top to bottom
    // has the same value at both places.
    const auto background = image.getPixelAt (0, 12);
    const auto mixed = image.getPixelAt (8, 12); // within the icon, drawn left
    EXPECT_GT (mixed.getRed(), mixed.getGreen() + 60) << "the icon is there";
    // The icon's pure red has no green of its own, so at opacity 0.6 the remaining 0.4 of the
    // background's green is all that is left.
    EXPECT_NEAR (mixed.getGreen(), background.getGreen() * 0.4, 6) << "at opacity 0.6";
}

TEST (LookAndFeelWindows, AComboBoxPictureHidesTheText)
{
    OrvaLookAndFeel look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.addItem ("One", 1);
    box.setSelectedItemIndex (0, juce::dontSendNotification);
    box.setSize (100, 20);

    // Half as wide and half as high as the box, so that blue near the far corner proves stretching
    // and not mere placing.
    juce::Image picture (juce::Image::ARGB, 50, 10, false);
    picture.clear (picture.getBounds(), juce::Colours::blue);
    look.setImage (OrvaLookAndFeel::comboBoxItem, picture);

    auto image = canvas (100, 20);
    {
        juce::Graphics g (image);
        look.drawComboBox (g, 100, 20, false, 80, 0, 20, 20, box);
    }
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (juce::Colours::blue)) << "stretched over the box";
    EXPECT_EQ (image.getPixelAt (95, 18), juce::Colour (juce::Colours::blue));
    // Drawing has a side effect on the box: its text colour is made transparent, so that the
    // selected item's text does not appear on top of the picture.
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colours::transparentBlack);

    look.setImage (OrvaLookAndFeel::comboBoxItem, {});
    {
        juce::Graphics g (image);
        look.drawComboBox (g, 100, 20, false, 80, 0, 20, 20, box);
    }
    // Drawing without a picture has to undo the transparent colour left on the box by the earlier
    // call, or the text would stay invisible.
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), look.findColour (juce::ComboBox::textColourId));
    EXPECT_NE (image.getPixelAt (10, 10), juce::Colour (juce::Colours::blue));
    box.setLookAndFeel (nullptr);
}

TEST (ITunesLookAndFeel, ScrollBarInsetsFollowItsThickness)
{
    ITunesLookAndFeel look;
    juce::ScrollBar bar (true);
    struct Case
    {
        int width;
        bool trackFlush;
    };
    // Row 100 crosses the track: with the small insets it reaches the bar's last column
    // but one (inset 0, from the 1-pixel background line), with the large ones it does not.
    for (const auto& c : { Case { 15, true }, Case { 16, false } })
    {
        auto image = canvas (c.width, 200);
        juce::Graphics g (image);
        look.drawScrollbar (g, bar, 0, 0, c.width, 200, true, 0, 0, false, false);
        const auto edge = image.getPixelAt (c.width - 1, 100);
        const auto background = juce::Colour (171, 171, 171);
        // More than 6 steps from the background's grey means that the track reaches the last
        // column.
        const bool differsFromBackground = std::abs (edge.getRed() - background.getRed()) > 6;
        EXPECT_EQ (differsFromBackground, c.trackFlush) << c.width;
    }
}

TEST (ITunesLookAndFeel, AThumbOfZeroDrawsTheTrackOnly)
{
    ITunesLookAndFeel look;
    juce::ScrollBar bar (true);
    auto track = canvas (16, 200), withThumb = canvas (16, 200);
    {
        juce::Graphics g (track);
        look.drawScrollbar (g, bar, 0, 0, 16, 200, true, 40, 0, false, false);
    }
    {
        juce::Graphics g (withThumb);
        look.drawScrollbar (g, bar, 0, 0, 16, 200, true, 40, 60, false, false);
    }
    // Row 70 is the middle of the thumb, which covers rows 40 to 99. In the other image the same
    // point is bare track.
    const auto thumbColour = withThumb.getPixelAt (12, 70);
    // Grey has equal channels, so blue minus red tells the tinted thumb from the track whatever
    // their brightness.
    EXPECT_GT (thumbColour.getBlue(), thumbColour.getRed() + 20) << "the grey-blue thumb";
    EXPECT_LT (std::abs (track.getPixelAt (12, 70).getBlue() - track.getPixelAt (12, 70).getRed()), 8) << "grey track only";
}

TEST (ITunesLookAndFeel, TextEditorsHaveNoOutline)
{
    ITunesLookAndFeel look;
    juce::TextEditor editor;
    auto image = canvas (100, 20);
    juce::Graphics g (image);
    look.drawTextEditorOutline (g, 100, 20, editor);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);

    // Draws into the same image, which the loop above has shown to be empty, so what is found now
    // comes from the dark look.
    OrvaLookAndFeel dark;
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::white);
    dark.drawTextEditorOutline (g, 100, 20, editor);
    int lit = 0;
    for (int x = 0; x < 100; ++x)
        lit += image.getPixelAt (x, 0).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (lit, 50) << "the dark look keeps its outline";
}

TEST (LookAndFeelWindows, TheFileBrowserLeavesTheRefreshStripEmpty)
{
    OrvaLookAndFeel look;
    juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                        juce::File::getSpecialLocation (juce::File::tempDirectory), nullptr, nullptr);
    browser.setLookAndFeel (&look);
    browser.setSize (600, 400);

    juce::ComboBox path;
    juce::TextButton up;
    juce::TextEditor name;
    juce::Component listHolder;
    // The file list and the preview are passed as null; only the path box, the name editor and the
    // button could be placed.
    look.layoutFileBrowserComponent (browser, nullptr, nullptr, &path, &name, &up);
    EXPECT_EQ (up.getBounds(), juce::Rectangle<int> (0, 4, 40, 22));
    // Starts 4 pixels after the 40-pixel button and is 522 wide, so it ends at 566 and leaves the
    // last 34 columns of the browser free.
    EXPECT_EQ (path.getBounds(), juce::Rectangle<int> (44, 4, 600 - 78, 22));
    // An empty rectangle is what a component has before it is given bounds.
    EXPECT_EQ (name.getBounds(), juce::Rectangle<int>()) << "the name editor is not placed";
    browser.setLookAndFeel (nullptr);
}

TEST (LookAndFeelWindows, SortedColumnsShowTheirMark)
{
    OrvaLookAndFeel dark;
    ITunesLookAndFeel itunes;
    juce::TableHeaderComponent header;
    // Holds a pointer to the base class, so that both looks can go through the same loop.
    struct Case
    {
        OrvaLookAndFeel* look;
        juce::Colour mark;
    };
    for (const auto& c : { Case { &dark, ksLightGrey() }, Case { &itunes, juce::Colour (0xFF555555) } })
    {
        // The casts give the list a single element type, which a braced list in a range-based for
        // needs.
        for (int flags : { 0, (int) juce::TableHeaderComponent::sortedForwards, (int) juce::TableHeaderComponent::sortedBackwards })
        {
            auto image = canvas (200, 20);
            juce::Graphics g (image);
            // The empty column name keeps text away from the sampled pixel.
            c.look->drawTableHeaderColumn (g, header, {}, 1, 200, 20, false, false, flags);
            // The triangle's middle: tx = 196 - 12.5, its centre column at tx + 5.
            const auto middle = image.getPixelAt (188, 10);
            // 183.5 + 5 = 188.5 lies in pixel column 188, which the triangle covers whether it
            // points up or down. Without a sort flag nothing at all is drawn there.
            if (flags == 0)
                EXPECT_EQ (middle.getAlpha(), 0);
            else
                EXPECT_EQ (middle, c.mark) << flags;
        }
    }
}

TEST (ITunesLookAndFeel, HeadersAndBarsInTheirGreys)
{
    ITunesLookAndFeel look;
    juce::TableHeaderComponent header;
    // The columns stand side by side, 0 to 99 and 100 to 179, so their boundary falls between
    // pixels 99 and 100 and each side has its own grey.
    header.addColumn ("Name", 1, 100);
    header.addColumn ("Artist", 2, 80);
    header.setSize (300, 20);

    auto image = canvas (300, 20);
    {
        juce::Graphics g (image);
        look.drawTableHeaderBackground (g, header);
    }
    EXPECT_EQ (image.getPixelAt (150, 19), juce::Colour (64, 64, 64)) << "the bottom row";
    EXPECT_EQ (image.getPixelAt (99, 10), juce::Colour (168, 168, 168)) << "the first column's right edge";
    EXPECT_EQ (image.getPixelAt (100, 10), juce::Colour (221, 221, 221)) << "the second column's left edge";

    auto bar = canvas (6, 100);
    {
        juce::Graphics g (bar);
        look.drawStretchableLayoutResizerBar (g, 6, 100, true, true, false);
    }
    EXPECT_EQ (bar.getPixelAt (3, 50), juce::Colour (64, 64, 64));
}

TEST (LookAndFeelWindows, TheRefreshButtonShowsTheReloadPicture)
{
    OrvaLookAndFeel look;
    // The look hands over a new button that the caller has to delete.
    std::unique_ptr<juce::Button> button (look.createFileBrowserRefreshButton());
    auto* image = dynamic_cast<juce::ImageButton*> (button.get());
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getName(), "refreshButton");
    ASSERT_TRUE (image->getNormalImage().isValid());
    // An image can be valid and still be next to nothing, so a minimum width is asked for as well.
    EXPECT_GT (image->getNormalImage().getWidth(), 4);

    std::unique_ptr<juce::Button> browse (look.createFilenameComponentBrowseButton ("..."));
    EXPECT_EQ (browse->getButtonText(), "...");
    EXPECT_TRUE (browse->getTooltip().isEmpty());
}

TEST (LookAndFeelWindows, TabTextContrastsWithItsTab)
{
    OrvaLookAndFeel look;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel (&look);
    bar.addTab ("WWWW", juce::Colours::white, -1);
    bar.setSize (200, 30);
    auto* tab = bar.getTabButton (0);
    // Set by hand to match the canvas, whatever size the bar gave the tab. The bar keeps ownership
    // of it.
    tab->setSize (100, 30);

    // The method draws the text alone, so the white of the tab has to come from the canvas.
    auto image = canvas (100, 30, juce::Colours::white);
    {
        juce::Graphics g (image);
        look.drawTabButtonText (*tab, g, false, false);
    }
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            dark += image.getPixelAt (x, y).getBrightness() < 0.4f ? 1 : 0;
    // Text in white would leave no dark pixel on this canvas, so a fair number of them shows that
    // the colour was chosen against the tab.
    EXPECT_GT (dark, 20) << "black on a white tab";
    bar.setLookAndFeel (nullptr);
}

TEST (LookAndFeelWindows, MenusTipsAndBarsInTheDarkLook)
{
    OrvaLookAndFeel look;
    // Set on the look, because the menu and tooltip methods are given no component to take colours
    // from.
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::darkblue);
    look.setColour (juce::TooltipWindow::backgroundColourId, juce::Colours::orange);
    look.setColour (juce::TooltipWindow::outlineColourId, juce::Colours::black);

    auto menu = canvas (100, 100);
    {
        juce::Graphics g (menu);
        look.drawPopupMenuBackground (g, 100, 100);
    }
    EXPECT_GT (menu.getPixelAt (50, 5).getBrightness(), menu.getPixelAt (50, 95).getBrightness()) << "brighter at the top";
    // Both pixels lie in the same row, so the shading from top to bottom cannot cause the
    // difference.
    EXPECT_NE (menu.getPixelAt (0, 50), menu.getPixelAt (1, 50)) << "the outline";

    auto tip = canvas (120, 24);
    {
        juce::Graphics g (tip);
        look.drawTooltip (g, "Tip", 120, 24);
    }
    EXPECT_EQ (tip.getPixelAt (0, 10), juce::Colour (juce::Colours::black));
    EXPECT_EQ (tip.getPixelAt (5, 5), juce::Colour (juce::Colours::orange));

    auto bar = canvas (200, 8);
    {
        juce::Graphics g (bar);
        look.drawStretchableLayoutResizerBar (g, 200, 8, false, false, false);
    }
    EXPECT_EQ (bar.getPixelAt (10, 0), juce::Colour (juce::Colours::black));
    EXPECT_EQ (bar.getPixelAt (10, 7), juce::Colour (juce::Colours::black));
    // Again two points of one row, so that only the dot in the middle can make the first one
    // brighter.
    EXPECT_GT (bar.getPixelAt (100, 4).getBrightness(), bar.getPixelAt (10, 4).getBrightness()) << "the dot";

    juce::ScrollBar scrollBar (true);
    for (bool pressed : { false, true })
    {
        auto button = canvas (16, 16);
        juce::Graphics g (button);
        // The direction 2 means down; JUCE counts 0 up, 1 right, 2 down and 3 left.
        look.drawScrollbarButton (g, scrollBar, 16, 16, 2, true, false, pressed);
        const auto inside = button.getPixelAt (7, 6); // within the downward triangle
        EXPECT_EQ (inside == juce::Colour (juce::Colours::white), pressed);
        // Makes sure that the triangle is drawn in both states, so that not being white when
        // released does not simply mean empty.
        EXPECT_GT (inside.getAlpha(), 60);
    }
}

TEST (ITunesLookAndFeel, DisclosureTrianglesStayInTheirArea)
{
    ITunesLookAndFeel look;
    for (bool open : { false, true })
    {
        auto image = canvas (60, 60);
        juce::Graphics g (image);
        look.drawTreeviewPlusMinusBox (g, { 10.0f, 10.0f, 40.0f, 40.0f }, juce::Colours::white, open, false);
        int inside = 0, outside = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
            {
                const bool inArea = x >= 10 && x < 50 && y >= 10 && y < 50;
                (inArea ? inside : outside) += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            }
        // Counts any pixel that is not fully transparent, so even a soft edge reaching out of the
        // area would fail the check for outside.
        EXPECT_GT (inside, 100) << open;
        EXPECT_EQ (outside, 0) << open;
        // The triangle may be partly transparent, so alpha is set to full and only the colour is
        // compared.
        EXPECT_EQ (image.getPixelAt (22, 30).withAlpha (1.0f), juce::Colour (48, 53, 61)) << "inside either triangle";
        // Near (0.21 w, 0.59 h) only the right-pointing one, near (0.46 w, 0.61 h) only the downward one.
        EXPECT_EQ (image.getPixelAt (18, 33).getAlpha() > 128, ! open);
        EXPECT_EQ (image.getPixelAt (28, 34).getAlpha() > 128, open);
    }
}
