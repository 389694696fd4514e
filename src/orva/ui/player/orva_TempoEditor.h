#pragma once

#include "orva/engine/utility/orva_TempoTapper.h"
#include "orva/ui/components/orva_NumberDisplay.h"
#include "orva/ui/utility/orva_Blinker.h"
#include "orva/ui/utility/orva_ExtendedComponent.h"

namespace orva
{
/** A deck's BPM display that is also its tap-tempo pad: clicks tap the deck's tapper;
    while tapping it shows the running tempo in light grey and flashes on every beat,
    in the failure colour after a tapping error, and the deck's tempo again once the
    tapper rests. Message thread only.
*/
class TempoEditor : public ExtendedComponent<juce::Component>,
                    public juce::SettableTooltipClient,
                    public TempoTapperListener,
                    public Flasher
{
public:
    explicit TempoEditor (TempoTapper* tapper);
    ~TempoEditor() override;

    /** Leaves the attached tapper and listens to the new one, which may be null. */
    void setTapper (TempoTapper* newTapper);
    TempoTapper* getTapper() const noexcept { return tapper; }

    /** Shows the deck's tempo; a change of 2^-52 or less is none. */
    void setTempo (double bpm);
    double getTempo() const noexcept { return storedTempo; }

    NumberDisplay& getDisplay() noexcept { return display; }
    const juce::Image& getLabelImage() const noexcept { return labelImage; }
    /** Where the label image goes, in the editor's coordinates. */
    juce::Rectangle<int> getLabelArea() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    using juce::Component::colourChanged;
    void colourChanged (ColourKind kind, const juce::Colour& colour) override;

    void tempoTapperOn (const TempoTapper*) override;
    void tempoTapperOff (const TempoTapper*) override;
    void tempoTapped (const TempoTapper*, double bpm) override;
    void transientTempoChanged (const TempoTapper*, double bpm) override;
    void beat (const TempoTapper*) override;
    void tappingError (const TempoTapper*) override;

    void flashedOn() override { repaint(); }
    void flashedOff() override { repaint(); }

private:
    void copyColoursToDisplay();

    bool mouseOver = false;
    double storedTempo = 0.0;
    NumberDisplay display { 0.0f, 3, 2, true, false };
    TempoTapper* tapper = nullptr;
    juce::Image labelImage;
};
} // namespace orva
