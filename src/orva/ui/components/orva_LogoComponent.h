#pragma once

#include <memory>

#include "orva/ui/components/orva_ImageDisplay.h"
#include "orva/ui/utility/orva_ExtendedComponent.h"

namespace orva
{
/** The embedded logo of the beat-matcher bar, centred and never scaled. */
class LogoComponent : public ExtendedComponent<juce::Component>
{
public:
    LogoComponent();
    ~LogoComponent() override;

    const ImageDisplay& getImageDisplay() const noexcept { return *display; }

    void resized() override;

private:
    std::unique_ptr<ImageDisplay> display;
};
} // namespace orva
