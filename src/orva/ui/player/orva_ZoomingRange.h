#pragma once

namespace orva
{
/** A view's zoom (ms per pixel) with its reset value, step factor and limits: the
    largest scale is minimum + range. */
struct ZoomingRange
{
    static constexpr double initZoom = 10.0;
    static constexpr double initZoomingFactor = 1.25;
    static constexpr double initMinimum = 0.1;
    static constexpr double initRange = 99.9;

    constexpr ZoomingRange() = default;
    constexpr ZoomingRange (double zoomValue, double initialZoomValue, double factor, double minimumValue,
                            double rangeValue)
        : zoom (zoomValue), initialZoom (initialZoomValue), zoomingFactor (factor), minimum (minimumValue),
          range (rangeValue)
    {
    }

    double getMaximum() const noexcept { return minimum + range; }

    double zoom = initZoom;
    double initialZoom = initZoom;
    double zoomingFactor = initZoomingFactor;
    double minimum = initMinimum;
    double range = initRange;
};
} // namespace orva
