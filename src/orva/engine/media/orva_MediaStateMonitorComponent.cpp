/*
 * Picks one child component from the media state when the cell is built, stretches it over the
 * cell and draws a one-pixel line at the right edge on top of it; since the type is const, a
 * changed state needs a new component.
 */
#include "orva/engine/media/orva_MediaStateMonitorComponent.h"

#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/engine/media/orva_MediaStateImages.h"
#include "orva/ui/components/orva_ImageDisplay.h"

namespace orva
{
MediaStateMonitorComponent::MediaStateMonitorComponent (int stateType, double& progress)
    : type (stateType)
{
    switch (type)
    {
        case MediaStateMonitor::fileMissing:
            content = std::make_unique<TabledImageDisplay> (MediaStateImages::getWarningImage(), 0, 0, 0, 0, juce::RectanglePlacement::centred);
            break;

        case MediaStateMonitor::fileOk:
        case MediaStateMonitor::fileAnalysed:
            content = std::make_unique<TabledImageDisplay> (MediaStateImages::getOkImage(), 0, 0, 0, 0, juce::RectanglePlacement::centred);
            break;

        case MediaStateMonitor::beingAnalysed:
            // ProgressBar keeps a reference to this double and polls it, so the caller's variable
            // has to outlive the component.
            content = std::make_unique<juce::ProgressBar> (progress);
            break;

        default:
            break;
    }

    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        resized();
    }
}

MediaStateMonitorComponent::~MediaStateMonitorComponent() = default;

bool MediaStateMonitorComponent::contentIsProgressBar() const noexcept
{
    return dynamic_cast<juce::ProgressBar*> (content.get()) != nullptr;
}

void MediaStateMonitorComponent::resized()
{
    if (content == nullptr)
        return;

    // The bar alone gets a 2-pixel margin: a 100 by 20 cell gives it 96 by 16.
    content->setBounds (contentIsProgressBar() ? getLocalBounds().reduced (2) : getLocalBounds());
}

void MediaStateMonitorComponent::paintOverChildren (juce::Graphics& g)
{
    g.drawVerticalLine (getWidth() - 1, 0.0f, (float) getHeight());
}
} // namespace orva
