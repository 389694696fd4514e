#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** The content of a "State" cell: the warning image for a missing file (0), the OK
    image for an analysed one (2, 3), a progress bar while analysing (4), nothing
    otherwise; then the column separator over it. */
class MediaStateMonitorComponent : public juce::Component
{
public:
    MediaStateMonitorComponent (int type, double& progress);
    ~MediaStateMonitorComponent() override;

    int getType() const noexcept { return type; }
    bool contentIsProgressBar() const noexcept;
    juce::Component* getContent() const noexcept { return content.get(); }

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    const int type;
    std::unique_ptr<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE (MediaStateMonitorComponent)
};
} // namespace orva
