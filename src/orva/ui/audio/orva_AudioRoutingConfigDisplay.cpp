/*
 * Draws the session's routing as lines between a row of mixer connectors below and a row of
 * sound-card connectors above. A change of the routing processor refetches the connections, and
 * updatePaths turns them into one path and colour per diagram input, which paint then strokes.
 * Pressing a connector changes the stored activities, and with them the brightness of the lines
 * that touch it. Anything that alters connections, activities or bounds must call updatePaths
 * before repainting, since paint works from the stored paths alone.
 */
#include "orva/ui/audio/orva_AudioRoutingConfigDisplay.h"

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_WindowHelpers.h"

#include <algorithm>

namespace orva
{
namespace
{
// Channel counts used when there is no session: 8 inputs make four mixer connectors, 6 outputs
// make three sound-card connectors.
constexpr int defaultRoutingInputs = 8;
constexpr int defaultRoutingOutputs = 6;

juce::String mixerConnectorName (int index)
{
    static const char* const names[] = { "MASTER", "CUE", "DIRECT A", "DIRECT B" };
    return index < 4 ? names[index] : "UNKNOWN";
}

// A negative number marks a position with no active channel behind it.
juce::String outputNumberText (int number)
{
    return number < 0 ? juce::String ("--") : juce::String (number);
}
} // namespace

AudioRoutingConfigDisplay::AudioRoutingConfigDisplay() : zonesColour (ksOrange())
{
    routing = getSessionRoutingAudioProcessor();
    const int inputs = routing != nullptr ? routing->getTotalNumInputChannels() : defaultRoutingInputs;
    const int outputs = routing != nullptr ? routing->getTotalNumOutputChannels() : defaultRoutingOutputs;

    // The activity lists have one element per connector and the paths one per channel, so these
    // sizes must stay in step with the connector loops below; updatePaths and mouseDownOn index
    // them by connector and channel.
    outputNumbers.assign (numOutputNumbers, -1);
    mixerActivity.assign ((size_t) inputs / 2, none);
    soundCardActivity.assign ((size_t) outputs / 2, none);
    paths.resize ((size_t) std::max (inputs, outputs));
    pathColours.assign (paths.size(), juce::Colours::transparentBlack);

    if (routing != nullptr)
        routing->addChangeListener (this);

    for (int i = 0; i < inputs / 2; ++i)
    {
        mixerConnectors.push_back (std::make_unique<StereoSlotComponent> (mixerConnectorName (i), false));
        addAndMakeVisible (*mixerConnectors.back());
        mixerConnectors.back()->addListener (this);
    }

    for (int j = 0; j < outputs / 2; ++j)
    {
        const auto name = j < 3 ? outputNumberText (-1) + " / " + outputNumberText (-1) : juce::String ("UNKNOWN");
        soundCardConnectors.push_back (std::make_unique<StereoSlotComponent> (name, true));
        addAndMakeVisible (*soundCardConnectors.back());
        soundCardConnectors.back()->addListener (this);
    }

    // Needs the connectors made above: updatePaths draws no line to a connector that does not
    // exist.
    fetchConnections();
    updatePaths();
    repaint();
}

AudioRoutingConfigDisplay::~AudioRoutingConfigDisplay()
{
    // Null once the session has moved on, in which case the old processor is not touched.
    if (auto* processor = getRouting())
        processor->removeChangeListener (this);
}

SessionRoutingAudioProcessor* AudioRoutingConfigDisplay::getRouting() const
{
    // A page left open past the session must not reach its deleted processor.
    return routing != nullptr && getSessionRoutingAudioProcessor() == routing ? routing : nullptr;
}

// Swaps the first two stereo pairs, because the processor's order differs from the diagram's:
// routing input 0 becomes 2, the left slot of CUE, and routing input 2 becomes 0, the left slot of
// MASTER. Higher inputs keep their number.
unsigned AudioRoutingConfigDisplay::toDiagramInput (unsigned routingInput) noexcept
{
    switch (routingInput)
    {
        case 0: return 2;
        case 1: return 3;
        case 2: return 0;
        case 3: return 1;
        default: return routingInput;
    }
}

void AudioRoutingConfigDisplay::fetchConnections()
{
    // Cleared first, so that a missing processor or an out-of-range preset leaves an empty diagram
    // and not the previous one.
    connections.clear();
    auto* processor = getRouting();
    if (processor == nullptr)
        return;

    // The parameter is scaled by 8 and truncated to a preset index: 0.25 gives preset 2.
    const int preset = (int) (processor->getParameter (processor->getRoutingPresetIndex()) * 8.0f);
    // The processor answers an unknown preset with the identity; the diagram draws none.
    if (preset >= 0 && preset < SessionRoutingAudioProcessor::numRoutingPresets)
        connections = SessionRoutingAudioProcessor::getActiveConnections (preset);
}

void AudioRoutingConfigDisplay::updateOuputsNumbers (const juce::BigInteger& activeOutputs)
{
    // Resetting to -1 makes positions beyond the active channels read "--". With bits 0, 1 and 4
    // set, the numbers are 1, 2 and 5, so the first connectors are named "1 / 2", "5 / --" and "--
    // / --".
    std::fill (outputNumbers.begin(), outputNumbers.end(), -1);
    int channel = activeOutputs.findNextSetBit (0);
    for (int k = 0; k < numOutputNumbers && channel >= 0; ++k)
    {
        outputNumbers[(size_t) k] = channel + 1;
        channel = activeOutputs.findNextSetBit (channel + 1);
    }

    for (size_t j = 0; j < soundCardConnectors.size(); ++j)
        soundCardConnectors[j]->setName (j < 3 ? outputNumberText (outputNumbers[2 * j]) + " / " + outputNumberText (outputNumbers[2 * j + 1])
                                               : juce::String ("UNKNOWN"));
}

void AudioRoutingConfigDisplay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    fetchConnections();
    updatePaths();
    repaint();
}

// Even channels are the left side of their connector and odd ones the right, so channel 3 is
// covered by right or both on connector 1.
bool AudioRoutingConfigDisplay::covers (stereoSlotActivity activity, unsigned channel) noexcept
{
    return activity == both || activity == ((channel % 2) == 0 ? left : right);
}

void AudioRoutingConfigDisplay::updatePaths()
{
    // Marks the paths rebuilt in this pass; the last loop empties the rest, so a line from an
    // earlier preset does not linger.
    std::vector<bool> drawn (paths.size(), false);

    for (const auto& [input, output] : connections)
    {
        const unsigned c = toDiagramInput (input);
        // An input without a mixer connector cannot be drawn.
        if (c / 2 >= mixerConnectors.size() || c >= paths.size())
            continue;
        if (output / 2 >= soundCardConnectors.size())
        {
            paths[c].clear();
            continue;
        }

        auto& from = mixerConnectors[c / 2]->getMonoSlot ((int) (c % 2));
        auto& to = soundCardConnectors[output / 2]->getMonoSlot ((int) (output % 2));
        makeVerticalComponentLink (&from, &to, this, paths[c]);

        // Activity at either end lights the line. Its hue comes from the mixer slot, and the
        // activity sets just the alpha.
        const bool lit = covers (mixerActivity[c / 2], c) || covers (soundCardActivity[output / 2], output);
        pathColours[c] = from.getColour().withAlpha (lit ? SlotComponent::activeAlpha : SlotComponent::defaultAlpha);
        drawn[c] = true;
    }

    for (size_t i = 0; i < paths.size(); ++i)
        if (! drawn[i])
            paths[i].clear();
}

// Stores which sides of the pressed connector are active, replacing any earlier activity in the
// same row. The other row keeps its own, so a mixer connector and a sound-card connector can both
// be lit. A connector found in neither row changes nothing.
void AudioRoutingConfigDisplay::mouseDownOn (StereoSlotComponent* connector, bool l, bool r)
{
    const auto activity = static_cast<stereoSlotActivity> ((l ? left : none) | (r ? right : none));
    const auto find = [connector] (const std::vector<std::unique_ptr<StereoSlotComponent>>& list)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == connector)
                return (int) i;
        return -1;
    };

    if (const int i = find (mixerConnectors); i >= 0)
    {
        std::fill (mixerActivity.begin(), mixerActivity.end(), none);
        mixerActivity[(size_t) i] = activity;
    }
    else if (const int j = find (soundCardConnectors); j >= 0)
    {
        std::fill (soundCardActivity.begin(), soundCardActivity.end(), none);
        soundCardActivity[(size_t) j] = activity;
    }
    else
    {
        return;
    }

    updatePaths();
    repaint();
}

// Clears both rows, whichever connector the mouse left.
void AudioRoutingConfigDisplay::mouseAwayFrom (StereoSlotComponent*)
{
    std::fill (mixerActivity.begin(), mixerActivity.end(), none);
    std::fill (soundCardActivity.begin(), soundCardActivity.end(), none);
    updatePaths();
    repaint();
}

void AudioRoutingConfigDisplay::resized()
{
    const int w = getWidth(), h = getHeight();
    const int nIn = (int) mixerConnectors.size(), nOut = (int) soundCardConnectors.size();

    // Heights are fractions of h: with h = 240, r is 40, border 10 and q 60, so the sound-card row
    // spans y 40 to 100 and the mixer row 140 to 200.
    const int r = h / 6;
    border = r / 4;
    const int q = h / 4;

    // Spreads the connectors with equal gaps between them and at both ends. With w = 420 and four
    // connectors the gap is 420 / 21 = 20 and each is (420 - 100) / 4 = 80 wide. An empty row
    // gives 0 and avoids dividing by zero.
    const int gIn = nIn > 0 ? (int) (w / (5.25 * nIn)) : 0;
    const int wIn = nIn > 0 ? (w - (nIn + 1) * gIn) / nIn : 0;
    const int gOut = nOut > 0 ? (int) (w / (5.25 * nOut)) : 0;
    const int wOut = nOut > 0 ? (w - (nOut + 1) * gOut) / nOut : 0;
    lineWidth = (float) std::min (wIn, wOut) / 10.0f;

    for (int i = 0; i < nIn; ++i)
        mixerConnectors[(size_t) i]->setBounds (gIn + i * (wIn + gIn), h - r - q, wIn, q);
    for (int j = 0; j < nOut; ++j)
        soundCardConnectors[(size_t) j]->setBounds (gOut + j * (wOut + gOut), r, wOut, q);

    // Must follow setBounds, as the links are built between the slots' current positions.
    updatePaths();

    // A zone is a connector row plus a margin of r above and below it.
    const int s = q + 2 * r;
    soundCardZone = { 0, 0, w, s };
    mixerZone = { 0, h - s, w, s };

    const int captionWidth = w / 3;
    // Centres the caption at two thirds of the width: for w = 420 it is 140 wide and runs from x
    // 210 to 350.
    const int captionX = (2 * w) / 3 - captionWidth / 2;
    soundCardCaptionBox = { captionX, s - border / 2 - 5, captionWidth, 10 };
    mixerCaptionBox = { captionX, (h - s) + border / 2 - 5, captionWidth, 10 };

    repaint();
}

// Paints a zone as a frame of four bars, one broken to make room for the caption, and leaves the
// inside unfilled.
void AudioRoutingConfigDisplay::paintZone (juce::Graphics& g, juce::Rectangle<int> zone, juce::Rectangle<int> caption,
                                           bool captionAtBottom, const juce::String& text)
{
    const auto light = zonesColour.overlaidWith (juce::Colours::black.withAlpha (0.1f));
    const auto dark = zonesColour.overlaidWith (juce::Colours::black.withAlpha (0.5f));
    // The final true makes the gradient radial, light at the top left corner and darkening towards
    // the bottom right.
    g.setGradientFill (juce::ColourGradient (light, zone.getTopLeft().toFloat(), dark, zone.getBottomRight().toFloat(), true));

    const int x = zone.getX(), y = zone.getY(), w = zone.getWidth(), h = zone.getHeight();
    const int top = y, bottom = y + h - border;
    // The bar the caption sits on leaves out the caption's width.
    const int captionBar = captionAtBottom ? bottom : top;
    const int plainBar = captionAtBottom ? top : bottom;
    g.fillRect (x, plainBar, w, border);
    g.fillRect (x, captionBar, caption.getX() - x, border);
    g.fillRect (caption.getRight(), captionBar, x + w - caption.getRight(), border);
    g.fillRect (x + w - border, y, border, h);
    g.fillRect (x, y, border, h);

    g.setFont (juce::Font ((float) caption.getHeight(), juce::Font::bold));
    // Translated at each paint, so a language change needs just a repaint.
    g.drawFittedText (TRANS (text), caption.getX() + 1, caption.getY(), caption.getWidth() - 2, caption.getHeight(),
                      juce::Justification::centred, 1, 0.7f);
}

void AudioRoutingConfigDisplay::paint (juce::Graphics& g)
{
    paintZone (g, soundCardZone, soundCardCaptionBox, true, soundCardZoneText);
    paintZone (g, mixerZone, mixerCaptionBox, false, mixerZoneText);

    // Wider than the coloured line by 1.5, so stroking black first leaves a rim of 0.75 on each
    // side.
    const juce::PathStrokeType outline (1.5f + lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const juce::PathStrokeType line (lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    for (size_t i = 0; i < paths.size(); ++i)
    {
        // Inputs with no drawable connection have an empty path.
        if (paths[i].isEmpty())
            continue;
        g.setColour (juce::Colours::black);
        g.strokePath (paths[i], outline);
        g.setColour (pathColours[i]);
        g.strokePath (paths[i], line);
    }
}
} // namespace orva
