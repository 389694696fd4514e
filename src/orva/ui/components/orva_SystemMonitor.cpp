/*
 * Fills a panel with one digital clock that it owns, styles it at construction and stretches it
 * over the whole panel on every resize.
 */
#include "orva/ui/components/orva_SystemMonitor.h"

#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
SystemMonitor::SystemMonitor() : clock (std::make_unique<DigitalClock>())
{
    addAndMakeVisible (*clock);
    // The setters notify only on a change.
    clock->setKindColour (mainColourKind, ksLightGrey());
    clock->setKindFont (mainFontKind, juce::Font (juce::Font::getDefaultSansSerifFontName(), 10.0f,
                                                  juce::Font::bold | juce::Font::italic));
    // The refresh interval is set on this panel, not on the clock.
    setAutoRefresh (refreshRate);
}

SystemMonitor::~SystemMonitor() = default;

void SystemMonitor::resized()
{
    clock->setBounds (getLocalBounds());
}
} // namespace orva
