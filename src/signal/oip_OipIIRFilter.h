#pragma once

#include <memory>

namespace oip
{
/** Single-channel IIR filter that filters float samples in place.

    Designs are computed in double precision and kept as a list of single-precision
    coefficients: a direct form of order N as b0..bN, a0..aN, or a cascade of M
    second-order sections as M groups of b0, b1, b2, a0, a1, a2.

    The processing structure (direct form of some order, or a cascade of some number
    of sections) is fixed when the filter is constructed and never changes. A later
    design rewrites the coefficient list and the structure takes from its front as
    many values as it holds. So a default-constructed filter (direct form of order 2)
    designed as a cascade filters with the cascade's first section only; the copy
    constructor builds the structure that the source's design names.

    Designs keep the delay line; reset() clears it. Every input sample whose magnitude
    is below 1e-25 is raised to +-1e-25 before filtering, so no denormal and no exact
    zero enters the recursion.

    Not thread-safe: one thread at a time designs, copies, resets or processes a
    filter. Construction allocates; designs, copies, reset and processing do not.
*/
class OipIIRFilter
{
public:
    /** Direct form of order 2 with all b = 0 and a0 = 1: outputs silence until designed. */
    OipIIRFilter();
    /** A filter whose structure follows other's declared layout, with other's
        coefficients and active flag and a zero delay line. */
    OipIIRFilter (const OipIIRFilter& other);
    OipIIRFilter& operator= (const OipIIRFilter&) = delete;
    ~OipIIRFilter();

    /** Clears the delay line; coefficients unchanged. */
    void reset() noexcept;

    /** Filters n samples in place; does nothing when inactive or n <= 0.
        Audio thread (the EQ) or analysis threads. */
    void processSamples (float* samples, int n) noexcept;

    void makeInactive() noexcept;
    bool isActive() const noexcept;

    /** Direct form of order 2 with the given coefficients; active flag unchanged. */
    void setCoefficients (double b0, double b1, double b2, double a0, double a1, double a2) noexcept;

    /** Butterworth low pass. Order 2 is one section. Another order is a cascade of
        order / 2 identical second-order sections when useBiquads is set, otherwise a
        direct-form Butterworth design of that order. Makes the filter active.
        Throws std::invalid_argument for an order the coefficient list cannot hold. */
    void makeLowPass (double sampleRate, double cutOff, int order, bool useBiquads);
    /** Butterworth high pass, the same rules as makeLowPass. */
    void makeHighPass (double sampleRate, double cutOff, int order, bool useBiquads);

    /** Second-order shelves and peaking band (audio-EQ cookbook forms). gain is the
        amplitude A of those formulas: the plateau or peak gain is A squared and the
        gain at frequency is A. Frequencies below 2 Hz are designed at 2 Hz. The
        active flag is unchanged. */
    void makeLowShelf (double sampleRate, double frequency, double q, float gain) noexcept;
    void makeHighShelf (double sampleRate, double frequency, double q, float gain) noexcept;
    void makeBandPass (double sampleRate, double frequency, double q, float gain) noexcept;

    /** Second-order low pass for resampling by ratio: cut-off at half the smaller of the
        two rates, never below 0.001 of the sample rate. Active flag unchanged. */
    void createAntiAliasingFilterForRatio (double ratio) noexcept;

    /** Takes other's declared layout, coefficients and active flag into this filter's
        existing structure; the delay line stays. */
    void copyCoefficientsFrom (const OipIIRFilter& other) noexcept;

    /** Coefficients the list holds. */
    static constexpr int coefficientListSize = 256;

private:
    struct State;
    void makeButterworth (bool highPass, double sampleRate, double cutOff, int order, bool useBiquads);

    std::unique_ptr<State> state;
};
} // namespace oip
