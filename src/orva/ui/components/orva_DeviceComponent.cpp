/*
 * Ties a panel's lifetime to two registrations, the device registry and the desktop's focus
 * listeners, and draws the tilted caption. The constructor makes both registrations and the
 * destructor undoes both, so neither list keeps a pointer to a dead panel.
 */
#include "orva/ui/components/orva_DeviceComponent.h"

#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
DeviceComponent::DeviceComponent (unsigned char channel, const juce::String& name,
                                  juce::ApplicationCommandTarget* next)
    : Device (channel, next)
{
    if (auto* registry = ParametersCommandsManager::getInstance())
        registry->registerNewDevice (this, channel, name);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

DeviceComponent::~DeviceComponent()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // Null after the registry's own deletion at shutdown.
    if (auto* registry = ParametersCommandsManager::getInstance())
        registry->removeDevice (static_cast<const Device*> (this));
}

DeviceLabelComponent::DeviceLabelComponent (const juce::String& labelText, bool isVertical)
    : vertical (isVertical), text (labelText)
{
}

void DeviceLabelComponent::paint (juce::Graphics& g)
{
    const juce::Font font (vertical ? 11.0f : 13.0f, juce::Font::bold | juce::Font::italic);
    g.setColour (ksOrange());
    g.reduceClipRegion (getLocalBounds());

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    // Angles run clockwise: 1.52 pi is 273.6 degrees, upward reading with a slight tilt, and 0.02
    // pi is 3.6 degrees.
    const float angle = juce::MathConstants<float>::pi * (vertical ? 1.52f : 0.02f);
    // The order matters: the text's middle is first brought to the origin, because rotated turns
    // about the origin, and only then moved to the component's centre.
    path.applyTransform (juce::AffineTransform::translation (-font.getStringWidthFloat (text) / 2.0f, font.getHeight() / 2.0f)
                             .rotated (angle)
                             .translated ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f));
    g.fillPath (path);
}
} // namespace orva
