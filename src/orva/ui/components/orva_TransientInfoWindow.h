#pragma once

#include <memory>

#include "orva/ui/components/orva_RenderedText.h"
#include "orva/ui/utility/orva_PositionedRectangle.h"

namespace orva
{
/** A short text in a translucent box over its parent, placed by a positioned rectangle
    whenever the parent changes or is resized. It goes away (hidden, detached, not
    deleted) after its seconds or at the first click. */
class TransientInfoWindow : public juce::Component, private juce::Timer, public juce::DeletedAtShutdown
{
public:
    TransientInfoWindow (const juce::String& text, int seconds, const PositionedRectangle& position);
    ~TransientInfoWindow() override;

    void fitToParent();
    void disappear();

    const RenderedText& getText() const noexcept { return *text; }

    void parentHierarchyChanged() override;
    void parentSizeChanged() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;

    PositionedRectangle position;
    std::unique_ptr<RenderedText> text;
};
} // namespace orva
