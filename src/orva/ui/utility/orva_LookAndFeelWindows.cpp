// The dark look of the framework's own components: alert boxes, scroll bars, file rows,
// combo boxes and window title bars.

#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
namespace
{
const juce::Colour frameworkLightGrey (0xFFD3D3D3);
const juce::Colour frameworkDarkGrey (0xFF555555);
const juce::Colour frameworkDarkRed (0xFF8B0000);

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

    int size = juce::jmin (alert.getHeight() + 20, 128);
    if (alert.getNumCustomComponents() > 0 || alert.getNumButtons() > 2)
        size = juce::jmin (size, textArea.getHeight() + 50);
    const juce::Rectangle<int> icon (-size / 10 - 2, -size / 10 - 2, size, size);

    const auto type = alert.getAlertType();
    int indent = 0;
    if (type != juce::MessageBoxIconType::NoIcon)
    {
        indent = 78;
        const float glyphHeight = icon.getHeight() * 0.9f;
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            juce::Path triangle;
            triangle.addTriangle (icon.getX() + icon.getWidth() * 0.5f, (float) icon.getY(), (float) icon.getRight(),
                                  (float) icon.getBottom(), (float) icon.getX(), (float) icon.getBottom());
            g.setColour (frameworkDarkRed);
            g.fillPath (triangle.createPathWithRoundedCorners (5.0f));
            drawIconGlyph (g, "!", icon.withHeight (icon.getHeight() + icon.getHeight() / 8), glyphHeight, juce::Colours::white);
        }
        else
        {
            drawIconGlyph (g, type == juce::MessageBoxIconType::QuestionIcon ? "?" : "i", icon, glyphHeight, juce::Colours::black);
        }
    }

    // JUCE 7 keeps the message to itself and hands over its layout, already justified for
    // the icon (left) or none (centred): it is recoloured black and drawn indented.
    for (int i = 0; i < textLayout.getNumLines(); ++i)
        for (auto* run : textLayout.getLine (i).runs)
            run->colour = juce::Colours::black;
    textLayout.draw (g, textArea.withTrimmedLeft (indent).toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}

void OrvaLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                     bool isScrollbarVertical, int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));
    if (thumbSize <= 0)
        return;

    const bool hot = isMouseOver || isMouseDown;
    const auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);

    g.setColour (thumb.withAlpha (hot ? 0.4f : 0.15f));
    if (isScrollbarVertical)
        g.fillRect (x + juce::roundToInt (0.35 * (width - 2)), y, juce::roundToInt (0.3 * (width - 2)), height);
    else
        g.fillRect (x, y + juce::roundToInt (0.35 * (height - 2)), width, juce::roundToInt (0.3 * (height - 2)));

    const auto thumbArea = isScrollbarVertical ? juce::Rectangle<int> (x + 1, thumbStart, width - 4, thumbSize)
                                               : juce::Rectangle<int> (thumbStart, y + 1, thumbSize, height - 4);
    g.setColour (thumb.withAlpha (hot ? 0.95f : 0.7f));
    g.fillRect (thumbArea);
    g.setColour (ksBlack().withAlpha (hot ? 0.4f : 0.25f));
    g.drawRect (thumbArea, 1);

    if (thumbSize <= 16)
        return;

    const float o = static_cast<float> (isScrollbarVertical ? width - 2 : height - 2);
    for (int n : { 1, 0, -1 })
    {
        const float p = static_cast<float> (thumbStart + thumbSize / 2 + 4 * n);
        g.setColour (ksBlack().withAlpha (0.15f));
        if (isScrollbarVertical)
            g.drawLine (x + 0.2f * o, p, 0.8f * o, p);
        else
            g.drawLine (p, 0.2f * o, p, 0.8f * o);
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
    if (isItemSelected)
        g.fillAll (findColour (juce::DirectoryContentsDisplayComponent::highlightColourId));

    if (auto* image = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        image->drawWithin (g, juce::Rectangle<float> (2.0f, 2.0f, 28.0f, height - 4.0f),
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    g.setColour (findColour (juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (juce::Font (height * 0.7f, juce::Font::plain));

    if (width > 450 && ! isDirectory)
    {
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
    const auto picture = getComboBoxImage (box.getSelectedItemIndex(), box.isMouseOver (true));
    if (picture.isValid())
    {
        // The picture carries the text.
        box.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
        g.drawImage (picture, 0, 0, width, height, 0, 0, picture.getWidth(), picture.getHeight());
        return;
    }

    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    box.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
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

    const juce::Rectangle<float> area ((float) buttonX, (float) buttonY + 1.0f, (float) buttonW - 1.0f, (float) buttonH - 2.0f);
    const auto base = box.findColour (juce::ComboBox::buttonColourId);
    g.setGradientFill (juce::ColourGradient (base.overlaidWith (juce::Colours::black.withAlpha (0.1f)), area.getTopLeft(),
                                             base.overlaidWith (juce::Colours::black.withAlpha (0.5f)), area.getBottomRight(), true));
    g.fillRect (area);

    if (isButtonDown && box.isEnabled())
    {
        g.setColour (ksGrey().withAlpha (0.5f * base.getFloatAlpha()));
        g.drawRect (area, 1.0f);
    }

    if (box.isEnabled())
    {
        const float a = area.getWidth(), e = area.getHeight();
        juce::Path arrow;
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
    if (icon != nullptr && icon->getHeight() > 0)
        iconW = static_cast<int> (font.getHeight()) * icon->getWidth() / icon->getHeight() + 4;
    textW = juce::jmin (textW + iconW, titleSpaceW);

    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (icon != nullptr)
    {
        g.setOpacity (active ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - static_cast<int> (font.getHeight())) / 2, iconW, static_cast<int> (font.getHeight()),
                           juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    g.setColour (base.contrasting (active ? 0.7f : 0.4f));
    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}
} // namespace orva
