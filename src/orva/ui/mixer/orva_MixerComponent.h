#pragma once

#include <array>

namespace orva
{
class DJMixerAudioProcessor;

/** The mixer panel. For now the channel pairs its strips hand to the DJ mixer's input
    selectors (indices into the session's 10-channel buffer) and the crossfader's road
    to the engine, which the automatic playlist moves. The widgets come with the panel.
*/
class MixerComponent
{
public:
    using ChannelPair = std::array<int, 2>;

    static constexpr ChannelPair playerA { 2, 3 };
    static constexpr ChannelPair lineA { 4, 5 };
    static constexpr ChannelPair playerB { 6, 7 };
    static constexpr ChannelPair lineB { 8, 9 };

    /** The offset the panel gives both side curves: each side stays at full gain over
        its own half and falls linearly over the other. */
    static constexpr double defaultCurveOffset = -0.5;

    /** The mixer is not owned; null leaves the engine untouched. */
    explicit MixerComponent (DJMixerAudioProcessor* mixer);

    /** The crossfader's position: 0 full A, 0.5 centre, 1 full B. */
    double getCrossfaderValue() const noexcept { return sliderPosition; }

    /** Message thread. Turns position x (0 full A, 1 full B) through the side curves
        into the gains of deck A and deck B and sends them to the DJ mixer; with
        moveSlider the crossfader shows x as well. */
    void setCrossfaderGainsFromSliderValue (double x, bool moveSlider);

    /** Side 1 (A) or 2 (B): its gain at position x; 0 for other sides. */
    float getCurveValue (float x, int side) const noexcept;

    /** One side curve: v is the side's share of the position (1 - x for A, x for B). A
        negative offset holds full gain over the last part of the travel, a positive one
        holds silence over the first part, 0 is linear. */
    static float curveGain (float v, double offset) noexcept;

private:
    void updateCrossfaderValueInAudio (float gainA, float gainB);

    DJMixerAudioProcessor* mixer;
    // The crossfader slider starts centred.
    double sliderPosition = 0.5;
    double offsetA = defaultCurveOffset;
    double offsetB = defaultCurveOffset;
};
} // namespace orva
