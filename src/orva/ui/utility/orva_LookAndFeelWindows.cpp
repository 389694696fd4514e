// The dark look of the framework's own components: alert boxes, scroll bars, file rows,
// combo boxes and window title bars.

#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

#include "OrvaImages.h"

namespace orva
{
namespace
{
// These colours are fixed and not looked up by id, so setting colours on the look doesn't change
// what is painted with them.
const juce::Colour frameworkLightGrey (0xFFD3D3D3);
const juce::Colour frameworkDarkGrey (0xFF555555);
const juce::Colour frameworkDarkRed (0xFF8B0000);

// The graphics context keeps this colour and font after the call, so later drawing has to set its
// own.
void drawIconGlyph (juce::Graphics& g, const juce::String& glyph, juce::Rectangle<int> area, float height, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (juce::Font (height, juce::Font::bold));
    g.drawText (glyph, area, juce::Justification::centred, false);
}
} // namespace

void OrvaLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                    juce::TextLayout& textLayout)
{
    const float height = static_cast<float> (alert.getHeight());
    g.setGradientFill (juce::ColourGradient (frameworkLightGrey.brighter (0.2f), 0.0f, 0.0f, frameworkLightGrey.darker (0.5f),
                                             0.0f, height, false));
    g.fillAll();

    // The icon grows with the box up to 128: a height of 100 gives 120. Extra components or more
    // than two buttons tie it to the text as well, so it doesn't spread behind them: text 40 high
    // limits it to 90.
    int size = juce::jmin (alert.getHeight() + 20, 128);
    if (alert.getNumCustomComponents() > 0 || alert.getNumButtons() > 2)
        size = juce::jmin (size, textArea.getHeight() + 50);
    // The icon starts outside the top left corner and is cut off there: at size 128 it begins at
    // -14 in both directions.
    const juce::Rectangle<int> icon (-size / 10 - 2, -size / 10 - 2, size, size);

    const auto type = alert.getAlertType();
    int indent = 0;
    if (type != juce::MessageBoxIconType::NoIcon)
    {
        // The text moves by this fixed amount whatever the icon's size, so it can lie over the
        // icon, which is painted first.
        indent = 78;
        const float glyphHeight = icon.getHeight() * 0.9f;
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            juce::Path triangle;
            triangle.addTriangle (icon.getX() + icon.getWidth() * 0.5f, (float) icon.getY(), (float) icon.getRight(),
                                  (float) icon.getBottom(), (float) icon.getX(), (float) icon.getBottom());
            g.setColour (frameworkDarkRed);
            g.fillPath (triangle.createPathWithRoundedCorners (5.0f));
            // The glyph's area is an eighth taller than the triangle, which moves the mark down
            // into the wider part: for 128 the area is 144 high and its centre 8 lower.
            drawIconGlyph (g, "!", icon.withHeight (icon.getHeight() + icon.getHeight() / 8), glyphHeight, juce::Colours::white);
        }
        else
        {
            // Each type other than warning and question gets the "i".
            drawIconGlyph (g, type == juce::MessageBoxIconType::QuestionIcon ? "?" : "i", icon, glyphHeight, juce::Colours::black);
        }
    }

    // JUCE 7 keeps the message to itself and hands over its layout, already justified for
    // the icon (left) or none (centred): it is recoloured black and drawn indented.
    for (int i = 0; i < textLayout.getNumLines(); ++i)
        for (auto* run : textLayout.getLine (i).runs)
            run->colour = juce::Colours::black;
    // Trimming the area moves the finished lines but doesn't wrap them again. The recolouring
    // above changes the caller's layout itself, not a copy.
    textLayout.draw (g, textArea.withTrimmedLeft (indent).toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}

void OrvaLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                     bool isScrollbarVertical, int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));
    // Without a thumb there is nothing to scroll, and only the background is shown.
    if (thumbSize <= 0)
        return;

    const bool hot = isMouseOver || isMouseDown;
    const auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);

    // The alpha is set outright here and for the thumb, so any transparency in the thumb colour
    // itself is lost.
    g.setColour (thumb.withAlpha (hot ? 0.4f : 0.15f));
    // The groove takes about the middle 30 percent of the bar's thickness: for a width of 16 it
    // starts 5 in and is 4 wide.
    if (isScrollbarVertical)
        g.fillRect (x + juce::roundToInt (0.35 * (width - 2)), y, juce::roundToInt (0.3 * (width - 2)), height);
    else
        g.fillRect (x, y + juce::roundToInt (0.35 * (height - 2)), width, juce::roundToInt (0.3 * (height - 2)));

    // The thumb sits 1 pixel in from the near edge and is 4 narrower than the bar: a width of 16
    // gives 12. Its start is already a position in the bar, so x or y is added only across it.
    const auto thumbArea = isScrollbarVertical ? juce::Rectangle<int> (x + 1, thumbStart, width - 4, thumbSize)
                                               : juce::Rectangle<int> (thumbStart, y + 1, thumbSize, height - 4);
    g.setColour (thumb.withAlpha (hot ? 0.95f : 0.7f));
    g.fillRect (thumbArea);
    g.setColour (ksBlack().withAlpha (hot ? 0.4f : 0.25f));
    g.drawRect (thumbArea, 1);

    // A thumb this short has no room for the grip lines, which need 8 pixels between the outer
    // two.
    if (thumbSize <= 16)
        return;

    const float o = static_cast<float> (isScrollbarVertical ? width - 2 : height - 2);
    for (int n : { 1, 0, -1 })
    {
        // The three lines lie 4 apart about the middle: a thumb from 20 with a length of 40 has
        // them at 44, 40 and 36.
        const float p = static_cast<float> (thumbStart + thumbSize / 2 + 4 * n);
        g.setColour (ksBlack().withAlpha (0.15f));
        if (isScrollbarVertical)
            g.drawLine (x + 0.2f * o, p, 0.8f * o, p);
        else
            g.drawLine (p, 0.2f * o, p, 0.8f * o);
        // A light line one pixel before each dark one makes the grip look engraved.
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        if (isScrollbarVertical)
            g.drawLine (0.2f * o, p - 1.0f, 0.8f * o, p - 1.0f);
        else
            g.drawLine (p - 1.0f, 0.2f * o, p - 1.0f, 0.8f * o);
    }
}

void OrvaLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                          const juce::String& filename, juce::Image*, const juce::String& sizeText,
                                          const juce::String& dateText, bool isDirectory, bool isItemSelected, int,
                                          juce::DirectoryContentsDisplayComponent&)
{
    // Other rows are not filled, so whatever lies behind them shows through.
    if (isItemSelected)
        g.fillAll (findColour (juce::DirectoryContentsDisplayComponent::highlightColourId));

    // The look's default pictures are used, not the image passed for the file. The picture keeps
    // to the columns from 2 to 30, clear of the name at 32, and is only ever shrunk. With no
    // default picture the row has just its text.
    if (auto* image = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        image->drawWithin (g, juce::Rectangle<float> (2.0f, 2.0f, 28.0f, height - 4.0f),
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    g.setColour (findColour (juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (juce::Font (height * 0.7f, juce::Font::plain));

    // Size and date need a wide row and make no sense for a folder, so a narrow row or a folder
    // gives the name the full width.
    if (width > 450 && ! isDirectory)
    {
        // In a row 500 wide, a is 350 and b is 400: the name runs from 32 to 350, the size ends at
        // 392 and the date at 492, each leaving 8 pixels free on its right.
        const int a = juce::roundToInt (width * 0.7);
        const int b = juce::roundToInt (width * 0.8);
        g.drawFittedText (filename, 32, 0, a - 32, height, juce::Justification::centredLeft, 1, 0.7f);

        g.setFont (juce::Font (height * 0.5f, juce::Font::plain));
        g.setColour (frameworkDarkGrey);
        g.drawFittedText (sizeText, a, 0, b - a - 8, height, juce::Justification::centredRight, 1, 0.7f);
        g.drawFittedText (dateText, b, 0, width - b - 8, height, juce::Justification::centredRight, 1, 0.7f);
    }
    else
    {
        g.drawFittedText (filename, 32, 0, width - 32, height, juce::Justification::centredLeft, 1, 0.7f);
    }
}

void OrvaLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                                    int buttonW, int buttonH, juce::ComboBox& box)
{
    // The mouse test includes the box's children, since its text label covers part of it and would
    // otherwise end the hover. With nothing selected the index is -1.
    const auto picture = getComboBoxImage (box.getSelectedItemIndex(), box.isMouseOver (true));
    if (picture.isValid())
    {
        // The picture carries the text.
        box.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
        g.drawImage (picture, 0, 0, width, height, 0, 0, picture.getWidth(), picture.getHeight());
        return;
    }

    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    // An earlier paint with a picture may have made the text transparent, so the look's colour is
    // put back. This also overwrites a text colour that was set on the box itself.
    box.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
    // The focus test leaves out children, so the thick outline shows only while the box itself has
    // the focus.
    if (box.isEnabled() && box.hasKeyboardFocus (false))
    {
        g.setColour (box.findColour (juce::ComboBox::focusedOutlineColourId));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRect (0, 0, width, height, 1);
    }

    // The button area is held back by a pixel at the top, bottom and right to leave the outline
    // visible.
    const juce::Rectangle<float> area ((float) buttonX, (float) buttonY + 1.0f, (float) buttonW - 1.0f, (float) buttonH - 2.0f);
    const auto base = box.findColour (juce::ComboBox::buttonColourId);
    g.setGradientFill (juce::ColourGradient (base.overlaidWith (juce::Colours::black.withAlpha (0.1f)), area.getTopLeft(),
                                             base.overlaidWith (juce::Colours::black.withAlpha (0.5f)), area.getBottomRight(), true));
    g.fillRect (area);

    // A pressed button gets an inner outline with half the alpha of the button colour, so it fades
    // along with a translucent button.
    if (isButtonDown && box.isEnabled())
    {
        g.setColour (ksGrey().withAlpha (0.5f * base.getFloatAlpha()));
        g.drawRect (area, 1.0f);
    }

    // A disabled box has no arrow at all.
    if (box.isEnabled())
    {
        const float a = area.getWidth(), e = area.getHeight();
        juce::Path arrow;
        // The arrow points down, with its tip at 60 percent of the height and its base at 40: in
        // an area of 20 x 20 the tip is at 10, 12 and the base runs from 5 to 15 at height 8.
        arrow.addTriangle (area.getX() + 0.5f * a, area.getY() + 0.6f * e, area.getX() + 0.75f * a, area.getY() + 0.4f * e,
                           area.getX() + 0.25f * a, area.getY() + 0.4f * e);
        g.setGradientFill (juce::ColourGradient (ksLightGrey(), area.getX() + 0.25f * a, area.getY() + 0.4f * e,
                                                 ksLightGrey().darker (0.5f), area.getX() + 0.75f * a, area.getY() + 0.6f * e, true));
        g.fillPath (arrow);
    }
}

void OrvaLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                  int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                                  bool drawTitleTextOnLeft)
{
    const bool active = window.isActiveWindow();
    const auto base = frameworkLightGrey;
    g.setGradientFill (juce::ColourGradient (base, 0.0f, 0.0f, base.contrasting (active ? 0.15f : 0.05f), 0.0f, (float) h, false));
    g.fillAll();

    const juce::Font font (h * 0.65f, juce::Font::bold);
    g.setFont (font);
    int textW = font.getStringWidth (window.getName());
    int iconW = 0;
    // The icon is scaled to the font height, plus 4 pixels of space: with a font of 16.9 a square
    // icon takes 20. Multiplying before dividing keeps the integer result accurate, and the height
    // test prevents division by zero.
    if (icon != nullptr && icon->getHeight() > 0)
        iconW = static_cast<int> (font.getHeight()) * icon->getWidth() / icon->getHeight() + 4;
    // From here textW covers icon and name together, until the icon's share is taken off again
    // below.
    textW = juce::jmin (textW + iconW, titleSpaceW);

    // The title is centred on the whole window and then moved into the space between the buttons.
    // With w 400, a space from 60 to 260 and a title of 180, it would start at 110 and end at 290,
    // so it moves to 80.
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (icon != nullptr)
    {
        g.setOpacity (active ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - static_cast<int> (font.getHeight())) / 2, iconW, static_cast<int> (font.getHeight()),
                           juce::RectanglePlacement::centred, false);
        // The name continues after the icon with what is left of the width, and is cut with an
        // ellipsis if it doesn't fit.
        textX += iconW;
        textW -= iconW;
    }

    g.setColour (base.contrasting (active ? 0.7f : 0.4f));
    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

void OrvaLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height, int direction,
                                           bool isScrollbarVertical, bool isMouseOver, bool isButtonDown)
{
    // Two pixels are taken off across the bar, not along it, and the arrow's points are fractions
    // of what remains.
    const float w = static_cast<float> (isScrollbarVertical ? width - 2 : width);
    const float h = static_cast<float> (isScrollbarVertical ? height : height - 2);
    juce::Path arrow;
    // The arrow points up for 0, right for 1, down for 2 and left for anything else.
    switch (direction)
    {
        case 0: arrow.addTriangle (0.5f * w, 0.2f * h, 0.1f * w, 0.7f * h, 0.9f * w, 0.7f * h); break;
        case 1: arrow.addTriangle (0.8f * w, 0.5f * h, 0.3f * w, 0.1f * h, 0.3f * w, 0.9f * h); break;
        case 2: arrow.addTriangle (0.5f * w, 0.8f * h, 0.1f * w, 0.3f * h, 0.9f * w, 0.3f * h); break;
        default: arrow.addTriangle (0.2f * w, 0.5f * h, 0.7f * w, 0.1f * h, 0.7f * w, 0.9f * h); break;
    }
    // Pressed goes before hover, so a held button is fully white although the mouse is also over
    // it.
    g.setColour (isButtonDown ? juce::Colours::white
                 : isMouseOver ? juce::Colours::white.withAlpha (0.7f)
                               : bar.findColour (juce::ScrollBar::thumbColourId).withAlpha (0.5f));
    g.fillPath (arrow);
    g.setColour (ksBlack().withAlpha (0.5f));
    g.strokePath (arrow, juce::PathStrokeType (0.5f));
}

void OrvaLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.setGradientFill (juce::ColourGradient (background.brighter (0.1f), 0.0f, 0.0f, background, 0.0f, (float) height, false));
    g.fillAll();
    // The border is derived from the text colour, so it stands out from the background wherever
    // the text does.
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void OrvaLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // The colours are looked up here and passed on, which leaves the shared box painter free of
    // colour ids.
    drawTooltipBox (g, text, width, height, findColour (juce::TooltipWindow::backgroundColourId),
                    findColour (juce::TooltipWindow::outlineColourId), findColour (juce::TooltipWindow::textColourId));
}

void OrvaLookAndFeel::drawTooltipBox (juce::Graphics& g, const juce::String& text, int width, int height,
                                      juce::Colour background, juce::Colour outline, juce::Colour textColour)
{
    g.setColour (background);
    g.fillRect (0, 0, width, height);
    g.setColour (outline);
    g.drawRect (0, 0, width, height);

    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centredLeft);
    // The text uses the font the graphics context has on entry, so a caller that wants another one
    // must set it first.
    attributed.append (text, g.getCurrentFont(), textColour);
    juce::TextLayout layout;
    // Lines break at 400 pixels at most and are balanced, which avoids a long line followed by a
    // single word.
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
    // Centred as a block within the tip.
    const juce::Rectangle<float> block (0.0f, 0.0f, layout.getWidth(), layout.getHeight());
    // The lines are flush left within the block, and the block as a whole is centred: a layout of
    // 100 x 16 in a tip of 120 x 30 starts at 10, 7.
    layout.draw (g, block.withCentre ({ width * 0.5f, height * 0.5f }));
}

void OrvaLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool isVerticalBar, bool isMouseOver,
                                                       bool isMouseDragging)
{
    const float cx = w / 2, cy = h / 2; // whole pixels, as the bar's centre
    // A bar that isn't vertical has one small grip and reacts to the mouse; the vertical one below
    // has three and looks the same in each mouse state.
    if (! isVerticalBar)
    {
        const float r = 0.3f * juce::jmin (w, h);
        auto c = ksBlack();
        if (isMouseOver || isMouseDragging)
            c = c.brighter (0.4f);
        g.setGradientFill (juce::ColourGradient (c.brighter (0.2f), 0.0f, 0.0f, c.darker (0.5f), 0.0f, (float) h, false));
        g.fillAll();
        g.setColour (juce::Colours::black);
        g.drawHorizontalLine (0, 0.0f, (float) w);
        // The last row is h - 1; a line at h would fall outside the bar.
        g.drawHorizontalLine (h - 1, 0.0f, (float) w);
        g.setGradientFill (juce::ColourGradient (c.brighter (0.8f), cx + 0.1f * r, cy + r, c.darker (0.5f), cx, cy - 4.0f * r, true));
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        return;
    }

    // The grips fill the narrower side here: a bar 8 wide has a radius of 4, against 2.4 for one 8
    // high above.
    const float r = 0.5f * juce::jmin (w, h);
    g.setGradientFill (juce::ColourGradient (ksGrey(), cx, cy, ksBlack(), 0.0f, 0.0f, true));
    g.fillAll();
    // One grip sits in the middle, with one 10 pixels to each side of it along the bar. The
    // gradient moves with the offset, so the three look alike.
    for (float offset : { 0.0f, -10.0f, 10.0f })
    {
        g.setGradientFill (juce::ColourGradient (frameworkLightGrey.brighter (0.8f), cx + 0.1f * r, cy + r + offset,
                                                 frameworkLightGrey.darker (0.5f), cx, cy - 2.0f * r + offset, true));
        g.fillEllipse (cx - r, cy - r + offset, 2.0f * r, 2.0f * r);
    }
}

void OrvaLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.brighter (0.2f), 0.0f, 0.0f, juce::Colours::black.darker (0.5f),
                                             0.0f, (float) header.getHeight(), false));
    g.fillAll();

    g.setColour (juce::Colours::black);
    // Only visible columns are counted, to match the index that getColumnPosition expects. The
    // line takes the last pixel of its column and leaves the bottom row free.
    for (int i = header.getNumColumns (true); --i >= 0;)
        g.fillRect (header.getColumnPosition (i).getRight() - 1, 0, 1, header.getHeight() - 1);
}

void OrvaLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName, int,
                                             int width, int height, bool, bool, int columnFlags)
{
    float w = static_cast<float> (width - 4);
    const float fh = static_cast<float> (height);
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    if (forwards || (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0)
    {
        // The sign of the triangle comes from swapping top and bottom: at a height of 20, forwards
        // has its base at 13 and its tip at 7, pointing up, and backwards points down.
        const float top = (forwards ? 0.35f : 0.65f) * fh;
        const float bottom = fh - top;
        const float tx = w - 0.625f * fh;
        juce::Path triangle;
        triangle.addTriangle (tx, bottom, tx + 0.25f * fh, top, tx + 0.5f * fh, bottom);
        g.setColour (sortMarkColour());
        g.fillPath (triangle);
        // The name has to end where the sort mark begins. For a column 100 wide and 20 high, w
        // drops from 96 to 83.5 and the name gets 79 pixels from 4 on.
        w = tx;
    }

    g.setColour (columnNameColour());
    g.setFont (juce::Font (fh * 0.7f, juce::Font::bold));
    g.drawFittedText (columnName, 4, 0, static_cast<int> (w) - 4, height, juce::Justification::centredLeft, 1, 0.7f);
}

void OrvaLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* fileList,
                                                  juce::FilePreviewComponent* preview, juce::ComboBox* pathBox, juce::TextEditor*,
                                                  juce::Button* goUpButton)
{
    int w = browser.getWidth();
    const int h = browser.getHeight();
    // The preview is placed first because it narrows everything else: a browser 600 wide gives it
    // 400 to 600 and leaves 396, with a gap of 4.
    if (preview != nullptr)
    {
        preview->setBounds (w - w / 3, 0, w / 3, h);
        w -= w / 3 + 4;
    }
    if (goUpButton != nullptr)
        goUpButton->setBounds (0, 4, 40, 22);
    if (pathBox != nullptr)
        pathBox->setBounds (44, 4, w - 78, 22);
    // The list interface is not itself a component, hence the cast, which also gives null for a
    // null list. The list begins at 30, below the top row that ends at 26.
    if (auto* list = dynamic_cast<juce::Component*> (fileList))
        list->setBounds (0, 30, w, h - 30);
}

juce::Button* OrvaLookAndFeel::createFileBrowserGoUpButton()
{
    auto* button = juce::LookAndFeel_V2::createFileBrowserGoUpButton();
    // The framework decides what kind of button it makes, so it is recoloured only if it really is
    // a drawable button and is otherwise returned unchanged. The caller owns it.
    if (auto* drawable = dynamic_cast<juce::DrawableButton*> (button))
    {
        drawable->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::darkgrey);
        drawable->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::darkgrey);
    }
    return button;
}

juce::Button* OrvaLookAndFeel::createFileBrowserRefreshButton()
{
    auto* button = new juce::ImageButton ("refreshButton");
    const auto picture = juce::ImageCache::getFromMemory (OrvaResources::reload_png, OrvaResources::reload_pngSize);
    // One picture serves all three states, with a stronger grey overlay for over and down. The
    // first three flags leave the button's size alone and scale the picture to it in proportion.
    // The image cache avoids decoding the data again for each browser.
    button->setImages (false, true, true, picture, 1.0f, juce::Colours::transparentBlack, picture, 1.0f,
                       ksLightGrey().withAlpha (0.3f), picture, 1.0f, ksLightGrey().withAlpha (0.6f));
    return button;
}

void OrvaLookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getTextArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const bool sideways = orientation == juce::TabbedButtonBar::TabsAtLeft || orientation == juce::TabbedButtonBar::TabsAtRight;
    // Length runs along the text and depth across it, so for tabs at the sides the area's width
    // and height change places.
    const float length = static_cast<float> (sideways ? area.getHeight() : area.getWidth());
    const float depth = static_cast<float> (sideways ? area.getWidth() : area.getHeight());

    juce::Font font (depth * 0.6f, juce::Font::plain);
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::GlyphArrangement glyphs;
    // The text is laid out at 0, 0 as if it were horizontal, and the transform below then turns
    // and places it. One line is allowed per 12 pixels of depth but at least one: a depth of 30
    // allows two.
    glyphs.addFittedText (font, juce::LocalisedStrings::translateWithCurrentMappings (button.getButtonText().trim()), 0.0f, 0.0f,
                          length, depth, juce::Justification::centred, juce::jmax (1, static_cast<int> (depth) / 12), 0.7f);

    juce::AffineTransform transform;
    // The turn is about 0, 0 and so has to come before the move. On the left the text starts at
    // the bottom and reads upwards; on the right it starts at the top and reads downwards.
    if (orientation == juce::TabbedButtonBar::TabsAtLeft)
        transform = juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated ((float) area.getX(), (float) area.getBottom());
    else if (orientation == juce::TabbedButtonBar::TabsAtRight)
        transform = juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi).translated ((float) area.getRight(), (float) area.getY());
    else
        transform = juce::AffineTransform::translation ((float) area.getX(), (float) area.getY());

    float alpha = (isMouseOver || isMouseDown) ? 1.0f : 0.8f;
    // This comes after the mouse test so that a disabled tab stays faint under the mouse.
    if (! button.isEnabled())
        alpha = 0.3f;
    g.setColour (button.getTabBackgroundColour().contrasting (1.0f).withMultipliedAlpha (alpha));
    glyphs.draw (g, transform);
}

void OrvaLookAndFeel::paintToolbarButtonLabel (juce::Graphics& g, int x, int y, int width, int height, const juce::String& text,
                                               juce::ToolbarItemComponent& item)
{
    // The alpha is set outright, so an enabled label is opaque even if its colour is not.
    g.setColour (item.findColour (juce::Toolbar::labelTextColourId).withAlpha (item.isEnabled() ? 1.0f : 0.25f));
    // The font fills 85 percent of the height up to 12: a height of 10 gives 8.5.
    const float fontHeight = juce::jmin (12.0f, height * 0.85f);
    g.setFont (juce::Font (fontHeight, juce::Font::plain));
    // The number of lines is what fits: a height of 30 with a font of 12 gives two. The inner
    // limit prevents division by zero when the font height rounds down to 0, and the outer one
    // keeps at least one line.
    g.drawFittedText (text, x, y, width, height, juce::Justification::centred,
                      juce::jmax (1, height / juce::jmax (1, static_cast<int> (fontHeight))), 0.7f);
}
} // namespace orva
