/*
 * Joins the routing selector, its label and the diagram, and passes the audio device's active
 * output channels to the diagram, once at construction and again at each change the device manager
 * announces.
 */
#include "orva/ui/audio/orva_AudioRoutingComponent.h"

namespace orva
{
AudioRoutingComponent::AudioRoutingComponent (juce::AudioDeviceManager& manager) : deviceManager (&manager)
{
    deviceManager->addChangeListener (this);

    display.updateOuputsNumbers (deviceManager->getAudioDeviceSetup().outputChannels);
    addAndMakeVisible (display);
    addAndMakeVisible (selector);

    routingModeLabel = std::make_unique<juce::Label> ("routingModeLabel", juce::String());
    addAndMakeVisible (*routingModeLabel);
    routingModeLabel->setFont (juce::Font (14.0f, juce::Font::bold));
    routingModeLabel->attachToComponent (&selector, true);

    // Gives the label its text, so it must follow the label's creation: localisationChanged
    // dereferences it.
    localisationChanged();
}

AudioRoutingComponent::~AudioRoutingComponent()
{
    deviceManager->removeChangeListener (this);
    routingModeLabel.reset();
    removeAllChildren();
}

void AudioRoutingComponent::localisationChanged()
{
    routingModeLabel->setText (TRANS ("Routing Mode") + " :", juce::dontSendNotification);
    repaint();
}

void AudioRoutingComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    display.updateOuputsNumbers (deviceManager->getAudioDeviceSetup().outputChannels);
}

void AudioRoutingComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // The selector ends 20 pixels from the right edge and at y 22, leaving 10 pixels above the
    // diagram.
    selector.setBounds (w - 160, 2, 140, 20);
    display.setBounds (10, 32, w - 20, h - 34);
}
} // namespace orva
