#pragma once

#include "orva/ui/components/orva_OrvaViewport.h"

namespace orva
{
class ComponentBox;
class SessionComponent;

/** The scrolling view named "Session" that creates and shows the session component:
    content at least 1278 x 220, scrolled in steps of 8 pixels below that. */
class SessionView : public OrvaViewport
{
public:
    static constexpr int minimumContentWidth = 1278;
    static constexpr int minimumContentHeight = 220;

    /** The session component it makes fills the bar's slots. */
    SessionView (juce::ApplicationCommandTarget* nextCommandTarget, ComponentBox* bar);
    ~SessionView() override;

    SessionComponent* getSessionComponent() const noexcept { return sessionComponent; }
    juce::ApplicationCommandTarget* getSessionComponentCommandTarget() const;

private:
    SessionComponent* sessionComponent;

    JUCE_DECLARE_NON_COPYABLE (SessionView)
};
} // namespace orva
