/*
 * Builds the session component with the program's settings manager and gives it to the viewport,
 * whose second argument makes it the owner, so the pointer kept here is never deleted here.
 */
#include "orva/engine/main/orva_SessionView.h"

#include "orva/engine/main/orva_SessionComponent.h"

namespace orva
{
SessionView::SessionView (juce::ApplicationCommandTarget* nextCommandTarget, ComponentBox* bar)
    : sessionComponent (new SessionComponent (nullptr, nextCommandTarget, bar))
{
    setName ("Session");
    setViewedComponent (sessionComponent, true);
    setMinimumContentSize (minimumContentWidth, minimumContentHeight);
    setSingleStepSizes (8, 8);
    setScrollBarsShown (true, true);
}

SessionView::~SessionView() = default;

juce::ApplicationCommandTarget* SessionView::getSessionComponentCommandTarget() const
{
    return sessionComponent;
}
} // namespace orva
