/*
 * Shows a tempo and turns clicks into taps on the attached TempoTapper, whose callbacks then drive
 * the digits, their colour and the flashing. The deck's tempo is held in storedTempo, apart from
 * what the display shows, so the running values of a tapping session can be replaced by it when
 * the tapper goes off. The digits are a child component with its own colours, which have to be
 * copied from the editor.
 */
#include "orva/ui/player/orva_TempoEditor.h"

#include "orva/utility/orva_MathTools.h"

#include "OrvaImages.h"

#include <cmath>

namespace orva
{
TempoEditor::TempoEditor (TempoTapper* t)
    : Flasher (50),
      labelImage (juce::ImageFileFormat::loadFrom (OrvaResources::text_bpm_png, static_cast<size_t> (OrvaResources::text_bpm_pngSize)))
{
    setTooltip ("Tap me!");
    // Clicks on the digits must reach the editor itself, since its mouseDown does the tapping.
    display.setInterceptsMouseClicks (false, false);
    display.setNumber (0.0f);
    addAndMakeVisible (display);
    copyColoursToDisplay();
    // Equal colours are not notified, and the digits would keep their own default.
    display.colourChanged (mainColourKind, display.getKindColour (mainColourKind));
    setTapper (t);
}

TempoEditor::~TempoEditor()
{
    // The tapper holds a pointer to this editor, so it must drop it before the editor is gone.
    setTapper (nullptr);
    removeAllChildren();
}

void TempoEditor::setTapper (TempoTapper* newTapper)
{
    if (tapper != nullptr)
        tapper->removeListener (this);
    tapper = newTapper;
    if (tapper != nullptr)
        tapper->addListener (this);
}

void TempoEditor::setTempo (double bpm)
{
    // NaN is tested separately because comparisons with it are unreliable; a NaN on either side
    // counts as a change.
    const bool change = std::isnan (bpm) || std::isnan (storedTempo) || differs (bpm, storedTempo);
    if (! change)
        return;
    storedTempo = bpm;
    display.setNumber (static_cast<float> (bpm));
}

void TempoEditor::copyColoursToDisplay()
{
    for (int kind = 0; kind < 8; ++kind)
        display.setKindColour (static_cast<ColourKind> (kind), getKindColour (static_cast<ColourKind> (kind)));
}

void TempoEditor::colourChanged (ColourKind, const juce::Colour&)
{
    copyColoursToDisplay();
    repaint();
}

//==============================================================================
juce::Rectangle<int> TempoEditor::getLabelArea() const
{
    // The display reports the area in its own coordinates; adding its position converts it to the
    // editor's.
    return display.getClippedSpaceAboveRightDigits() + display.getPosition();
}

void TempoEditor::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // A flash takes precedence over the hover outline.
    if (isOn())
    {
        g.saveState();
        g.setColour (getKindColour (shadingColourKind));
        g.fillAll();
        g.setColour (getKindColour (lightShadingColourKind));
        g.drawRect (bounds, 1.0f);
        g.restoreState();
    }
    else if (mouseOver)
    {
        g.setColour (getKindColour (mainColourKind));
        g.drawRect (bounds, 1.0f);
    }

    const auto area = getLabelArea();
    if (labelImage.isValid() && ! area.isEmpty())
        g.drawImageWithin (labelImage, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                           juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid
                               | juce::RectanglePlacement::doNotResize);
}

void TempoEditor::resized() { display.setBounds (getLocalBounds()); }

// Nothing is drawn here: the result of a tap comes back through the tapper's callbacks.
void TempoEditor::mouseDown (const juce::MouseEvent&)
{
    if (tapper != nullptr)
        tapper->tap();
}

void TempoEditor::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void TempoEditor::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

//==============================================================================
void TempoEditor::tempoTapperOn (const TempoTapper*) { display.setKindColour (mainColourKind, getKindColour (lightShadingColourKind)); }

// Tapping callbacks write to the display only, so storedTempo still holds the last value given to
// setTempo and can be shown again.
void TempoEditor::tempoTapperOff (const TempoTapper*)
{
    display.setKindColour (mainColourKind, getKindColour (mainColourKind));
    display.setNumber (static_cast<float> (storedTempo));
}

void TempoEditor::tempoTapped (const TempoTapper*, double bpm) { display.setNumber (static_cast<float> (bpm)); }
void TempoEditor::transientTempoChanged (const TempoTapper*, double bpm) { display.setNumber (static_cast<float> (bpm)); }
void TempoEditor::beat (const TempoTapper*) { flash(); }
// The failure colour stays until another callback or a colour change sets the main colour again.
void TempoEditor::tappingError (const TempoTapper*) { display.setKindColour (mainColourKind, getKindColour (failureColourKind)); }
} // namespace orva
