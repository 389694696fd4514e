/*
 * Designs low-pass, high-pass, shelf, peaking and resampling filters and runs them over float
 * samples in place. A design first calls State::layout(), which declares the shape and loads
 * neutral coefficients, then computes its values in double and hands them to setList(), which
 * narrows them to float and passes the list to ProcessingStructure::setTaps(). The structure
 * divides by a0 and filters with its own double coefficients and delay line. It is built by the
 * first layout() call, made in a constructor, so later designs change its taps but not its size.
 */
#include "signal/oip_OipIIRFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace oip
{
namespace
{
constexpr double sqrt2 = 1.4142135623730951;
constexpr float inputFloor = 1e-25f;
constexpr int listSize = OipIIRFilter::coefficientListSize;
// 256 / 2 - 1 = 127, since order 127 fills the list exactly: 2 * 127 + 2 = 256.
constexpr int maxDirectOrder = listSize / 2 - 1; // 2N + 2 values
// 256 / 6 gives 42 sections, which use 252 of the values.
constexpr int maxSections = listSize / 6;

/** The recursion itself: a direct form of a fixed order or a cascade of a fixed number
    of second-order sections, with coefficients divided by a0 and a delay line, both in
    double. Sized once when it is created. */
class ProcessingStructure
{
public:
    // A section stores five coefficients, as a0 is divided out, and four delay values. Order 2 in
    // direct form runs through processSection() and so needs four delay values as well; other
    // direct orders run transposed and need one per order.
    ProcessingStructure (bool isCascade, int orderOrSections)
        : cascade (isCascade),
          size (orderOrSections),
          coefficients (static_cast<size_t> (cascade ? 5 * size : 2 * size + 1), 0.0),
          delay (static_cast<size_t> (cascade ? 4 * size : (size == 2 ? 4 : size)), 0.0)
    {
    }

    /** Takes from the front of the list as many values as this structure holds. A list
        whose a0 is 0 or not finite is refused and the previous taps stay. */
    void setTaps (const float* list) noexcept
    {
        // The shape tested is the structure's own, not the one the list was laid out for.
        if (cascade)
        {
            // All sections are checked before one is written, so a refusal cannot leave a mix of
            // old and new taps.
            for (int s = 0; s < size; ++s)
                if (! usableA0 (list[6 * s + 3]))
                    return;

            for (int s = 0; s < size; ++s)
            {
                const float* in = list + 6 * s;
                double* out = coefficients.data() + 5 * s;
                const double a0 = in[3];
                out[0] = in[0] / a0;
                out[1] = in[1] / a0;
                out[2] = in[2] / a0;
                out[3] = in[4] / a0;
                out[4] = in[5] / a0;
            }
            return;
        }

        // b0..bN come first, so a0 sits at index N + 1. For N = 2 that is index 3, the same place
        // as in a section, which lets a structure of order 2 read a cascade's first section.
        const int n = size;
        if (! usableA0 (list[n + 1]))
            return;

        const double a0 = list[n + 1];
        for (int i = 0; i <= n; ++i)
            coefficients[static_cast<size_t> (i)] = list[i] / a0;
        // a1 lands at index N + 1 of the stored taps, directly after bN.
        for (int i = 1; i <= n; ++i)
            coefficients[static_cast<size_t> (n + i)] = list[n + 1 + i] / a0;
    }

    void clearDelay() noexcept { std::fill (delay.begin(), delay.end(), 0.0); }

    void process (float* samples, int n) noexcept
    {
        if (cascade)
        {
            // Each section filters the whole block before the next begins, so sections exchange
            // float samples while their delay lines stay double.
            for (int s = 0; s < size; ++s)
                processSection (coefficients.data() + 5 * s, delay.data() + 4 * s, samples, n);
        }
        else if (size == 2)
        {
            const double c[5] = { coefficients[0], coefficients[1], coefficients[2], coefficients[3], coefficients[4] };
            processSection (c, delay.data(), samples, n);
        }
        else
        {
            processDirect (samples, n);
        }
    }

private:
    static bool usableA0 (float a0) noexcept { return a0 != 0.0f && std::isfinite (a0); }

    // Direct form I: c = b0, b1, b2, a1, a2; z = x[n-1], x[n-2], y[n-1], y[n-2]. Only
    // one multiply and one add lie on the recursion from one output to the next, half
    // the dependency chain of the transposed form, which is what bounds a biquad's speed.
    static void processSection (const double* c, double* z, float* samples, int n) noexcept
    {
        const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
        double x1 = z[0], x2 = z[1], y1 = z[2], y2 = z[3];

        for (int i = 0; i < n; ++i)
        {
            // The input must be read before samples[i] is overwritten with the output. The
            // recursion keeps y in double; only the stored sample is rounded.
            const double x = samples[i];
            const double partial = b0 * x + b1 * x1 + b2 * x2 - a2 * y2;
            const double y = partial - a1 * y1;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            samples[i] = static_cast<float> (y);
        }

        z[0] = x1;
        z[1] = x2;
        z[2] = y1;
        z[3] = y2;
    }

    // Transposed direct form II of any order: coefficients b0..bN, a1..aN.
    void processDirect (float* samples, int n) noexcept
    {
        const int order = size;
        const double* b = coefficients.data();
        // Offset by the order so that a[1] is the first stored feedback value; a[0] is really
        // b[order] and must not be read as a0.
        const double* a = coefficients.data() + order; // a[1]..a[order]
        double* z = delay.data();

        for (int i = 0; i < n; ++i)
        {
            const double x = samples[i];
            const double y = b[0] * x + (order > 0 ? z[0] : 0.0);

            // Runs upwards because z[k] needs the z[k + 1] of the previous sample, which is
            // overwritten one step later. The last element has no successor and is set after the
            // loop.
            for (int k = 0; k < order - 1; ++k)
                z[k] = b[k + 1] * x - a[k + 1] * y + z[k + 1];
            if (order > 0)
                z[order - 1] = b[order] * x - a[order] * y;

            samples[i] = static_cast<float> (y);
        }
    }

    // These two must stay declared before the vectors: members are initialised in declaration
    // order and the vector sizes are computed from them.
    const bool cascade;
    const int size;
    std::vector<double> coefficients;
    std::vector<double> delay;
};

enum class PassType
{
    lowPass,
    highPass
};

/** One second-order Butterworth section (bilinear transform), b0 b1 b2 a0 a1 a2. */
std::array<double, 6> butterworthSection (PassType type, double sampleRate, double cutOff) noexcept
{
    // cutOff should lie between 0 and half the sample rate, where the tangent below is positive
    // and finite.
    const double w = std::numbers::pi * cutOff / sampleRate;

    if (type == PassType::lowPass)
    {
        // Reciprocal of the pre-warped cut-off. At a quarter of the sample rate k is 1, giving b =
        // 0.293, 0.586, 0.293 and a = 1, 0, 0.172; both sum to 1.172, so the gain at 0 Hz is 1.
        const double k = 1.0 / std::tan (w);
        const double n = 1.0 / (1.0 + sqrt2 * k + k * k);
        return { n, 2.0 * n, n, 1.0, 2.0 * n * (1.0 - k * k), n * (1.0 - sqrt2 * k + k * k) };
    }

    // The high pass uses the tangent itself, not its reciprocal, and a negative b1, which puts
    // both zeros at 0 Hz.
    const double k = std::tan (w);
    const double n = 1.0 / (1.0 + sqrt2 * k + k * k);
    return { n, -2.0 * n, n, 1.0, 2.0 * n * (k * k - 1.0), n * (1.0 - sqrt2 * k + k * k) };
}

// The low-pass formula of butterworthSection() for callers that already have k, the reciprocal of
// the tangent.
std::array<double, 6> lowPassWithK (double k) noexcept
{
    const double n = 1.0 / (1.0 + sqrt2 * k + k * k);
    return { n, 2.0 * n, n, 1.0, 2.0 * n * (1.0 - k * k), n * (1.0 - sqrt2 * k + k * k) };
}

/** Digital Butterworth of any order as one direct form: the analogue prototype's poles
    at the pre-warped cut-off, mapped by the bilinear transform, all zeros at z = -1
    (low pass) or z = 1 (high pass), scaled to unity gain at 0 Hz or at half the
    sample rate. Writes order + 1 numerator then order + 1 denominator values. */
void butterworthDirectForm (PassType type, double sampleRate, double cutOff, int order, double* out) noexcept
{
    using Complex = std::complex<double>;
    const double k = std::tan (std::numbers::pi * cutOff / sampleRate);

    std::array<Complex, maxDirectOrder + 1> denominator {};
    denominator[0] = 1.0;

    for (int p = 0; p < order; ++p)
    {
        // Spreads the poles evenly over the left half of the circle: order 3 gives 120, 180 and
        // 240 degrees. With a positive k, the bilinear map then puts each inside the unit circle,
        // which keeps the filter stable.
        const double angle = std::numbers::pi * (2.0 * p + order + 1.0) / (2.0 * order);
        const Complex analogue = k * std::polar (1.0, angle);
        const Complex pole = (1.0 + analogue) / (1.0 - analogue);

        // Multiply by (1 - pole z^-1).
        for (int i = p + 1; i > 0; --i)
            denominator[static_cast<size_t> (i)] -= pole * denominator[static_cast<size_t> (i - 1)];
    }

    double* b = out;
    double* a = out + order + 1;
    const double zeroSign = type == PassType::lowPass ? 1.0 : -1.0;
    double binomial = 1.0;

    for (int i = 0; i <= order; ++i)
    {
        // Complex poles come in conjugate pairs, so the imaginary parts cancel apart from
        // rounding.
        a[i] = denominator[static_cast<size_t> (i)].real();
        // Expands (1 + z^-1)^N, or (1 - z^-1)^N for the high pass. For order 3 the running
        // binomial gives 1, 3, 3, 1, and the high pass alternates the signs.
        b[i] = binomial * std::pow (zeroSign, i);
        binomial = binomial * (order - i) / (i + 1);
    }

    // Gain at z = 1 for the low pass, z = -1 for the high pass.
    double numeratorSum = 0.0, denominatorSum = 0.0;
    for (int i = 0; i <= order; ++i)
    {
        const double sign = type == PassType::lowPass ? 1.0 : std::pow (-1.0, i);
        numeratorSum += sign * b[i];
        denominatorSum += sign * a[i];
    }

    // For order 1 at a quarter of the sample rate the pole is 0, so a = 1, 0 and b = 1, 1; the
    // scale 1 / 2 makes b = 0.5, 0.5.
    const double scale = denominatorSum / numeratorSum;
    for (int i = 0; i <= order; ++i)
        b[i] *= scale;
}
} // namespace

// Holds the declared design next to the structure that runs it. The two shapes may differ, because
// layout() updates the declaration every time but creates the structure once.
struct OipIIRFilter::State
{
    std::unique_ptr<ProcessingStructure> processing;
    std::array<float, listSize> list {};
    int declaredOrder = -1;
    int declaredSections = 0;
    bool active = true;
    bool notCreated = true;

    // Number of list values the declared design uses: 6 for direct order 2, 12 for a cascade of
    // two sections.
    int layoutValueCount() const noexcept
    {
        return declaredSections > 0 ? 6 * declaredSections : 2 * declaredOrder + 2;
    }

    // Declares a shape and loads neutral values: pass-through sections for a cascade, silence for
    // a direct form. Callers must have checked that the order fits the list. Values past the
    // declared part are left as they were.
    void layout (int order, bool cascade)
    {
        if (cascade)
        {
            declaredOrder = order;
            // An odd order loses its remainder: order 5 gives two sections.
            declaredSections = order / 2;
            std::fill_n (list.begin(), 6 * declaredSections, 0.0f);
            for (int s = 0; s < declaredSections; ++s)
            {
                list[static_cast<size_t> (6 * s)] = 1.0f;
                list[static_cast<size_t> (6 * s + 3)] = 1.0f;
            }
        }
        else
        {
            declaredSections = 0;
            declaredOrder = order;
            std::fill_n (list.begin(), 2 * order + 2, 0.0f);
            list[static_cast<size_t> (order + 1)] = 1.0f;
        }

        // The single allocation of a structure. Later calls reuse it, which is why designs marked
        // noexcept may call this function.
        if (notCreated)
        {
            processing = std::make_unique<ProcessingStructure> (cascade, cascade ? order / 2 : order);
            processing->setTaps (list.data());
            notCreated = false;
        }
        else
        {
            processing->setTaps (list.data());
        }
    }

    // Repeats the other filter's declared shape, then its values. On a new State this also builds
    // a matching structure; on an existing one the structure keeps its size. other must not be
    // this object, since layout() overwrites the list before it is copied.
    void layoutLike (const State& other)
    {
        const bool cascade = other.declaredSections > 0;
        layout (other.declaredOrder, cascade);
        std::copy_n (other.list.begin(), other.layoutValueCount(), list.begin());
        processing->setTaps (list.data());
    }

    // Narrowing happens before setTaps() judges a0, so a double too small for a float counts as 0
    // and is refused.
    void setList (const double* values, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            list[static_cast<size_t> (i)] = static_cast<float> (values[i]);
        processing->setTaps (list.data());
    }

    void setSection (const std::array<double, 6>& section) noexcept { setList (section.data(), 6); }
};

OipIIRFilter::OipIIRFilter() : state (std::make_unique<State>())
{
    // Creates the structure at once, so the other methods can use state->processing without a null
    // check.
    state->layout (2, false);
}

OipIIRFilter::OipIIRFilter (const OipIIRFilter& other) : state (std::make_unique<State>())
{
    state->layoutLike (*other.state);
    state->active = other.state->active;
}

OipIIRFilter::~OipIIRFilter() = default;

void OipIIRFilter::reset() noexcept
{
    state->processing->clearDelay();
}

void OipIIRFilter::processSamples (float* samples, int n) noexcept
{
    if (! state->active || n <= 0)
        return;

    // Exact zero becomes +1e-25 and -1e-30 becomes -1e-25. An inactive filter has already
    // returned, so its samples stay untouched.
    for (int i = 0; i < n; ++i)
        if (std::abs (samples[i]) < inputFloor)
            samples[i] = samples[i] < 0.0f ? -inputFloor : inputFloor;

    state->processing->process (samples, n);
}

void OipIIRFilter::makeInactive() noexcept
{
    state->active = false;
}

bool OipIIRFilter::isActive() const noexcept
{
    return state->active;
}

// layout() loads silent taps first, so on a structure of order 2 an a0 of 0 leaves silence and not
// the previous design.
void OipIIRFilter::setCoefficients (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    state->layout (2, false);
    state->setSection ({ b0, b1, b2, a0, a1, a2 });
}

namespace
{
// Guards the fixed-size list. For a cascade, orders 2 to 85 pass, since 85 / 2 is 42; order 1
// would give no section and is refused.
void checkPassOrder (int order, bool cascade, const char* design)
{
    const bool fits = cascade ? (order >= 2 && order / 2 <= maxSections)
                              : (order >= 1 && order <= maxDirectOrder);
    if (! fits)
        throw std::invalid_argument (std::string (design) + ": order " + std::to_string (order)
                                     + (cascade ? " does not give 1 to 42 second-order sections"
                                                : " is outside 1 to 127 for a direct form"));
}
} // namespace

// Shared body of the two pass designs. Order checks come before layout(), so a throw leaves the
// coefficients and the active flag as they were.
void OipIIRFilter::makeButterworth (bool highPass, double sampleRate, double cutOff, int order, bool useBiquads)
{
    State& s = *state;
    const PassType type = highPass ? PassType::highPass : PassType::lowPass;
    const char* design = highPass ? "makeHighPass" : "makeLowPass";

    // Order 2 gives one section either way, so useBiquads has no effect here.
    if (order == 2)
    {
        s.layout (2, false);
        s.setSection (butterworthSection (type, sampleRate, cutOff));
    }
    else if (useBiquads)
    {
        checkPassOrder (order, true, design);
        s.layout (order, true);
        const auto section = butterworthSection (type, sampleRate, cutOff);
        std::array<double, listSize> values {};
        // Each section is already 3 dB down at cutOff, so the cascade adds these up: order 4 is
        // about 6 dB down there, while the direct form of order 4 is 3 dB down.
        for (int i = 0; i < s.declaredSections; ++i)
            std::copy (section.begin(), section.end(), values.begin() + 6 * i);
        s.setList (values.data(), 6 * s.declaredSections);
    }
    else
    {
        checkPassOrder (order, false, design);
        s.layout (order, false);
        std::array<double, listSize> values {};
        butterworthDirectForm (type, sampleRate, cutOff, order, values.data());
        s.setList (values.data(), 2 * order + 2);
    }

    // The pass designs alone switch a filter back on; shelves, peaking band and setCoefficients()
    // leave the flag alone.
    s.active = true;
}

void OipIIRFilter::makeLowPass (double sampleRate, double cutOff, int order, bool useBiquads)
{
    makeButterworth (false, sampleRate, cutOff, order, useBiquads);
}

void OipIIRFilter::makeHighPass (double sampleRate, double cutOff, int order, bool useBiquads)
{
    makeButterworth (true, sampleRate, cutOff, order, useBiquads);
}

namespace
{
struct ShelfTerms
{
    double a, cosW0, sinW0;
};

// Common inputs of the shelf and peaking formulas. A gain of 0 or below, or NaN, becomes 0, so the
// square root in the shelves gets no negative value.
ShelfTerms shelfTerms (double sampleRate, double frequency, float gain) noexcept
{
    const double f = frequency < 2.0 ? 2.0 : frequency;
    const double w0 = 2.0 * std::numbers::pi * f / sampleRate;
    return { gain > 0.0f ? static_cast<double> (gain) : 0.0, std::cos (w0), std::sin (w0) };
}
} // namespace

// With gain 2 the level is 4 times at 0 Hz and unchanged at half the sample rate; with gain 1
// numerator and denominator are equal and the signal passes as it is. q must not be 0.
void OipIIRFilter::makeLowShelf (double sampleRate, double frequency, double q, float gain) noexcept
{
    const auto [a, cosW0, sinW0] = shelfTerms (sampleRate, frequency, gain);
    const double c = std::sqrt (a) * sinW0 / q;

    state->layout (2, false);
    state->setSection ({ a * ((a + 1) - (a - 1) * cosW0 + c),
                         2 * a * ((a - 1) - (a + 1) * cosW0),
                         a * ((a + 1) - (a - 1) * cosW0 - c),
                         (a + 1) + (a - 1) * cosW0 + c,
                         -2 * ((a - 1) + (a + 1) * cosW0),
                         (a + 1) + (a - 1) * cosW0 - c });
}

// The low shelf with the signs of its cosine terms turned, so the gain squared applies at half the
// sample rate and 0 Hz stays at 1.
void OipIIRFilter::makeHighShelf (double sampleRate, double frequency, double q, float gain) noexcept
{
    const auto [a, cosW0, sinW0] = shelfTerms (sampleRate, frequency, gain);
    const double c = std::sqrt (a) * sinW0 / q;

    state->layout (2, false);
    state->setSection ({ a * ((a + 1) + (a - 1) * cosW0 + c),
                         -2 * a * ((a - 1) + (a + 1) * cosW0),
                         a * ((a + 1) + (a - 1) * cosW0 - c),
                         (a + 1) - (a - 1) * cosW0 + c,
                         2 * ((a - 1) - (a + 1) * cosW0),
                         (a + 1) - (a - 1) * cosW0 - c });
}

// At the centre frequency the gain is alpha * a over alpha / a, which is a squared: gain 2 gives 4
// times. Both ends of the spectrum stay at 1.
void OipIIRFilter::makeBandPass (double sampleRate, double frequency, double q, float gain) noexcept
{
    const auto [a, cosW0, sinW0] = shelfTerms (sampleRate, frequency, gain);
    const double alpha = sinW0 / (2.0 * q);

    state->layout (2, false);
    state->setSection ({ 1 + alpha * a, -2 * cosW0, 1 - alpha * a, 1 + alpha / a, -2 * cosW0, 1 - alpha / a });
}

void OipIIRFilter::createAntiAliasingFilterForRatio (double ratio) noexcept
{
    // Cut-off as a fraction of the sample rate: ratios 2 and 0.5 both give 0.25. The floor in the
    // next line is pi * 0.001, reached for instance at a ratio of 2000.
    const double f = ratio > 1.0 ? 0.5 / ratio : 0.5 * ratio;
    const double w = f > 0.001 ? std::numbers::pi * f : 0.0031415926535897933;

    state->layout (2, false);
    state->setSection (lowPassWithK (1.0 / std::tan (w)));
}

void OipIIRFilter::copyCoefficientsFrom (const OipIIRFilter& other) noexcept
{
    // Needed because layoutLike() resets the list before copying, which would wipe the source of a
    // self-copy.
    if (&other == this)
        return;

    state->layoutLike (*other.state);
    state->active = other.state->active;
}
} // namespace oip
