#pragma once

namespace orva
{
/** The labelling of a linear axis in nice steps (1, 2 or 5 times a power of ten) of a
    unit. Values are kept in ms whatever the unit; the labelling is computed in the unit. */
class NiceLinearScale
{
public:
    /** The nice number nearest x: mantissa 1 below 1.5, 2 below 3, 5 below 7, else 10.
        The mantissa goes to *mantissa when asked for. */
    template <bool nearest>
    static double niceNumber (double x, int* mantissa = nullptr);

    /** Each returns whether it changed anything; none relabels. */
    bool setUnit (double newUnit);
    bool setNumTicks (int n);
    bool setRange (double newMinimum, double newMaximum);

    /** Recomputes the ticks from the unit, range and tick count; keeps the previous
        labelling unless minimum < maximum and at least two ticks are wanted. */
    void relabel();

    double getUnit() const noexcept { return unit; }
    double getMinimum() const noexcept { return minimum; }
    double getMaximum() const noexcept { return maximum; }
    int getNumTicks() const noexcept { return numTicks; }
    double getFirstTick() const noexcept { return firstTick; }
    double getTickEnd() const noexcept { return tickEnd; }
    double getTickSpacing() const noexcept { return tickSpacing; }
    int getFraction() const noexcept { return fraction; }
    int getFractionDigits() const noexcept { return fractionDigits; }

private:
    double unit = 1.0;
    double minimum = 0.0;
    double maximum = 0.0;
    int numTicks = 0;
    double firstTick = 0.0;
    double tickEnd = 0.0;
    double tickSpacing = 0.0;
    // Starts at 1 so that a ruler painted before its first labelling divides by 1.
    int fraction = 1;
    int fractionDigits = 0;
};
} // namespace orva
