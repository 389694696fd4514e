/*
 * Paints two level bars by copying slices of two prepared pictures, one dark and one lit. A resize
 * or a change of look and feel renders the pictures anew; painting reads each channel's values and
 * copies rows to match.
 */
#include "orva/ui/mixer/orva_ContinuousStereoVuMeter.h"

#include "orva/ui/utility/orva_LookAndFeel.h"

namespace orva
{
ContinuousStereoVuMeter::ContinuousStereoVuMeter (bool shouldShowPeak) : VuMeterDisplayBase (2), showPeak (shouldShowPeak)
{
    setOpaque (false);
}

ContinuousStereoVuMeter::~ContinuousStereoVuMeter() = default;

void ContinuousStereoVuMeter::createImages()
{
    if (auto* lookAndFeel = dynamic_cast<OrvaLookAndFeel*> (&getLookAndFeel()))
        lookAndFeel->createVuMeterImages (this, offImage, litImage, (getWidth() - gap) / 2, getHeight(), 0, 0);
}

void ContinuousStereoVuMeter::resized()
{
    // An empty component has nothing to render; pictures already made are kept.
    if (getWidth() * getHeight() != 0)
        createImages();
}

void ContinuousStereoVuMeter::lookAndFeelChanged()
{
    // The factory installs the meter's own colours after construction.
    resized();
}

void ContinuousStereoVuMeter::paint (juce::Graphics& g)
{
    if (! offImage.isValid() || ! litImage.isValid())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    const int height = getHeight();
    const int barWidth = (getWidth() - gap) / 2;
    const int remainder = (getWidth() - gap) % 2;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto value = getValue (channel);
        const int x = channel == 0 ? 0 : barWidth + gap;
        // In a bar 100 high, a fraction of 0.3 lights 30 rows: the dark picture fills rows 0 to 69
        // and the lit one 70 to 99.
        const int lit = juce::roundToInt (toBarFraction (value.level) * (float) height);

        g.setOpacity (1.0f);
        if (height - lit > 0)
            g.drawImage (offImage, x, 0, barWidth, height - lit, 0, 0, barWidth, height - lit);
        if (lit > 0)
            g.drawImage (litImage, x, height - lit, barWidth, lit, 0, height - lit, barWidth, lit);

        if (! showPeak)
            continue;
        const int peak = juce::roundToInt (toBarFraction (value.peak) * (float) height);
        if (lit < peak)
        {
            const int y = juce::jmax (0, height - peak);
            const int rows = juce::jmin (peakMarkHeight, height - y);
            // The mark is cut from the lit picture at its own height, so it has the colour the bar
            // would have there, and it fades with the hold fraction.
            g.setOpacity (toBarFraction (value.peakHoldFraction));
            g.drawImage (litImage, x, y, barWidth, rows, 0, y, barWidth, rows);
        }
    }

    // The gap and an odd column stay transparent: the meter is not opaque.
    g.setOpacity (1.0f);
    g.setColour (juce::Colours::transparentBlack);
    g.fillRect (barWidth, 0, gap, height);
    // A width of 21 gives two bars of 9, a gap of 2 and one column over, at x 20.
    if (remainder > 0)
        g.fillRect (gap + 2 * barWidth, 0, remainder, height);
}
} // namespace orva
