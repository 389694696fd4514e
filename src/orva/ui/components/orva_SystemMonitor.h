#pragma once

#include <memory>

#include "orva/ui/components/orva_DigitalClock.h"

namespace orva
{
/** The clock panel of the beat-matcher bar: a digital clock in light grey, small bold
    italic sans-serif, redrawn every 800 ms. */
class SystemMonitor : public ExtendedComponent<juce::Component>
{
public:
    static constexpr int refreshRate = 800;

    SystemMonitor();
    ~SystemMonitor() override;

    const DigitalClock& getClock() const noexcept { return *clock; }

    void resized() override;

private:
    std::unique_ptr<DigitalClock> clock;
};
} // namespace orva
