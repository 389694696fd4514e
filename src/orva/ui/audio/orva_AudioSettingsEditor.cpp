/*
 * Stacks two owned components, either of which may still be null, and repeats the layout whenever
 * one is set or the page is resized.
 */
#include "orva/ui/audio/orva_AudioSettingsEditor.h"

namespace orva
{
AudioSettingsEditor::AudioSettingsEditor (juce::AudioDeviceManager& manager) : deviceManager (&manager)
{
}

AudioSettingsEditor::~AudioSettingsEditor()
{
    // The routing page and the selector both listen to the device manager; the page goes first.
    routingPage.reset();
    deviceSelector.reset();
}

void AudioSettingsEditor::setDeviceSelector (std::unique_ptr<juce::Component> selector)
{
    deviceSelector = std::move (selector);
    if (deviceSelector != nullptr)
        addAndMakeVisible (*deviceSelector);
    resized();
}

void AudioSettingsEditor::setRoutingPage (std::unique_ptr<juce::Component> page)
{
    routingPage = std::move (page);
    if (routingPage != nullptr)
        addAndMakeVisible (*routingPage);
    resized();
}

void AudioSettingsEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    const int a = juce::roundToInt (0.55 * h);
    const int b = juce::roundToInt (0.35 * h);
    // The selector gets 55% of the height and the page 35%; the rest is halved above and below.
    // With h = 600, a = 330, b = 210 and y = 30, so the page starts at 360.
    const int y = (h - a - b) / 2;

    if (deviceSelector != nullptr)
        deviceSelector->setBounds (0, y, w, a);
    if (routingPage != nullptr)
        routingPage->setBounds (50, y + a, w - 100, b);
}
} // namespace orva
