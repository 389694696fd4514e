/*
 * Paints a time ruler by giving the labelling the width and window, then walking its ticks from
 * first to end. Minor steps get a mark, and multiples of the label spacing also get text. The
 * labelling persists between paints and is recomputed only after a setter reports a change.
 */
#include "orva/ui/player/orva_TimeScale.h"

#include "orva/utility/orva_MathTools.h"

#include <cmath>

namespace orva
{
juce::String TimeScale::formatLabel (double t, double labelSpacingMs)
{
    const double seconds = t / 1000.0;
    // The parts are made positive and the sign is printed apart, so -500 ms keeps its minus as
    // "-0:00:500". Minutes run on past 59: -61500 gives "-1:01:500", or "-1:01" at a spacing of
    // 1000 or more.
    const int minutes = static_cast<int> (std::abs (std::trunc (seconds / 60.0)));
    const int secs = static_cast<int> (std::fmod (std::abs (std::trunc (seconds)), 60.0));
    const int millis = static_cast<int> (std::fmod (std::abs (std::trunc (t)), 1000.0));
    const char* sign = t < 0.0 ? "-" : "";

    if (labelSpacingMs < 1000.0)
        return juce::String::formatted ("%s%d:%.2d:%.3d", sign, minutes, secs, millis);

    return juce::String::formatted ("%s%d:%.2d", sign, minutes, secs);
}

void TimeScale::paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double start, double length)
{
    // An earlier paint may have left the unit at minutes, while the test for long windows below
    // needs the spacing found in ms.
    if (labelling.setUnit (1.0))
        labelling.relabel();

    // 800 pixels allow 800 / 96 = 8 labels.
    if (labelling.setNumTicks (area.getWidth() / (tickWidth + tickSpacing)))
        labelling.relabel();

    if (labelling.setRange (start, start + length))
        labelling.relabel();

    // Long windows are labelled at nice numbers of minutes.
    if (labelling.getTickSpacing() >= 50000.0 && labelling.setUnit (60000.0))
        labelling.relabel();

    const double spacing = labelling.getTickSpacing();
    // A zero step would never end the loop; the negated tests also stop NaN.
    if (! (spacing > 0.0) || ! (length > 0.0))
        return;

    const double minorStep = spacing / labelling.getFraction();
    g.setFont (juce::Font (static_cast<float> (tickLabelHeight), juce::Font::bold | juce::Font::italic));
    g.setColour (juce::Colours::lightgrey);

    const TimeRange window (start, length);
    const PixelRange pixels (area, false);
    const int bottom = area.getBottom();

    for (double t = labelling.getFirstTick(); t < labelling.getTickEnd(); t += minorStep)
    {
        const int x = window.toPixelPosition (pixels, t);
        g.drawVerticalLine (x, static_cast<float> (bottom - tickMarkHeight), static_cast<float> (bottom));

        if (std::abs (std::fmod (t, spacing)) <= sameValueTolerance)
            g.drawText (formatLabel (t, spacing), x - tickWidth / 2, bottom - tickMarkHeight - tickLabelHeight,
                        tickWidth, tickLabelHeight, juce::Justification::centred, false);
    }
}
} // namespace orva
