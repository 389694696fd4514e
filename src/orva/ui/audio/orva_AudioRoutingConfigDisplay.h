#pragma once

#include "orva/ui/audio/orva_StereoSlotComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>
#include <vector>

namespace orva
{
class SessionRoutingAudioProcessor;

/** The drawing of the output routing: the sound card's stereo connectors at the top,
    labelled with the device channels in use, the mixer's ("MASTER", "CUE", "DIRECT A",
    "DIRECT B") at the bottom, and a line from each mixer mono connector to the sound-card
    connector the active preset sends it to. Hovering a connector lights the lines that
    touch it. It reads the session's routing processor and follows its change messages;
    it never changes the routing. Message thread. */
class AudioRoutingConfigDisplay : public juce::Component,
                                  public juce::ChangeListener,
                                  public StereoSlotComponentListener
{
public:
    enum stereoSlotActivity
    {
        none = 0,
        left = 1,
        right = 2,
        both = 3
    };

    static constexpr int numOutputNumbers = 6;

    AudioRoutingConfigDisplay();
    ~AudioRoutingConfigDisplay() override;

    /** Relabels the sound-card connectors from the device's chosen output channels. */
    void updateOuputsNumbers (const juce::BigInteger& activeOutputs);

    /** The routing processor changed: the current preset's lines again. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void mouseDownOn (StereoSlotComponent* connector, bool left, bool right) override;
    void mouseAwayFrom (StereoSlotComponent* connector) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void setBackgroundColour (const juce::Colour& colour) { backgroundColour = colour; }
    void setZonesColour (const juce::Colour& colour) { zonesColour = colour; }
    void setInputZoneText (const juce::String& text) { mixerZoneText = text; }
    void setOutputZoneText (const juce::String& text) { soundCardZoneText = text; }

    /** Routing input to diagram input: master (routing 2-3) comes first, then cue (0-1). */
    static unsigned toDiagramInput (unsigned routingInput) noexcept;

    int getNumMixerConnectors() const noexcept { return (int) mixerConnectors.size(); }
    int getNumSoundCardConnectors() const noexcept { return (int) soundCardConnectors.size(); }
    StereoSlotComponent& getMixerConnector (int index) noexcept { return *mixerConnectors[(size_t) index]; }
    StereoSlotComponent& getSoundCardConnector (int index) noexcept { return *soundCardConnectors[(size_t) index]; }
    const std::vector<std::pair<unsigned, unsigned>>& getConnections() const noexcept { return connections; }
    /** The line of diagram input i (empty when not drawn) and its colour. */
    const juce::Path& getPath (int index) const noexcept { return paths[(size_t) index]; }
    const juce::Colour& getPathColour (int index) const noexcept { return pathColours[(size_t) index]; }
    const std::vector<int>& getOutputNumbers() const noexcept { return outputNumbers; }
    float getLineWidth() const noexcept { return lineWidth; }
    int getBorder() const noexcept { return border; }
    juce::Rectangle<int> getMixerZone() const noexcept { return mixerZone; }
    juce::Rectangle<int> getSoundCardZone() const noexcept { return soundCardZone; }
    juce::Rectangle<int> getMixerCaptionBox() const noexcept { return mixerCaptionBox; }
    juce::Rectangle<int> getSoundCardCaptionBox() const noexcept { return soundCardCaptionBox; }
    const juce::String& getMixerZoneText() const noexcept { return mixerZoneText; }
    const juce::String& getSoundCardZoneText() const noexcept { return soundCardZoneText; }

private:
    /** The processor while the session publishes it; null once it has gone. */
    SessionRoutingAudioProcessor* getRouting() const;
    void fetchConnections();
    void updatePaths();
    static bool covers (stereoSlotActivity activity, unsigned channel) noexcept;
    void paintZone (juce::Graphics&, juce::Rectangle<int> zone, juce::Rectangle<int> captionBox, bool captionAtBottom,
                    const juce::String& text);

    std::vector<int> outputNumbers;
    std::vector<std::unique_ptr<StereoSlotComponent>> mixerConnectors;
    std::vector<stereoSlotActivity> mixerActivity;
    std::vector<std::unique_ptr<StereoSlotComponent>> soundCardConnectors;
    std::vector<stereoSlotActivity> soundCardActivity;
    std::vector<std::pair<unsigned, unsigned>> connections;
    std::vector<juce::Path> paths;
    std::vector<juce::Colour> pathColours;
    juce::String mixerZoneText { "TARSK MIXER" };
    juce::String soundCardZoneText { "SOUNDCARD" };
    juce::Rectangle<int> mixerZone, soundCardZone, mixerCaptionBox, soundCardCaptionBox;
    int border = 5;
    float lineWidth = 1.0f;
    juce::Colour zonesColour;
    juce::Colour backgroundColour;
    SessionRoutingAudioProcessor* routing = nullptr;

    JUCE_DECLARE_NON_COPYABLE (AudioRoutingConfigDisplay)
};
} // namespace orva
