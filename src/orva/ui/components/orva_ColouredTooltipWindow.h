#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The application's tooltip window: it writes a tip in the tooltip text colour of the
    component it describes, or of the nearest parent that sets one, so a mixer knob's
    tip shows in its channel's colour. Background and outline are the window's own
    colours, inherited from its parent. The framework's drawing reads the look and
    feel's colours only. */
class ColouredTooltipWindow : public juce::TooltipWindow
{
public:
    using juce::TooltipWindow::TooltipWindow;

    /** The text colour a tip for the component is written in. */
    juce::Colour getTextColourFor (const juce::Component* described) const;

    const juce::String& getShownTip() const noexcept { return lastTip; }
    const juce::Component* getDescribedComponent() const noexcept { return described.getComponent(); }

    /** Notes the tip shown and the component it describes; paint draws from these. */
    void describe (juce::Component* component, const juce::String& tip);

    juce::String getTipFor (juce::Component& component) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Component::SafePointer<juce::Component> described;
    juce::String lastTip;
};
} // namespace orva
