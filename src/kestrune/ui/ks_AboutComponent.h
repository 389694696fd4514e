#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "orva/ui/components/orva_AboutComponent.h"

namespace kestrune
{
/** The pages the about box links to. Constants of the program: nothing read from a file,
    a tag, the settings or the network reaches the link opener. */
extern const char* const websiteAddress;
extern const char* const updatesAddress;
extern const char* const forumAddress;

/** The about page of the preferences: the program's credits, acknowledgements and
    copyright scrolling, its version, and the links to the maker's pages. */
class AboutComponent : public juce::Component
{
public:
    AboutComponent();
    ~AboutComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    orva::AboutComponent& getPanel() noexcept { return *panel; }

    /** The credits, the acknowledgements and the copyright, a line feed between them;
        never translated. */
    static juce::String getAboutText();
    /** The running application's version followed by its suffix. */
    static juce::String getVersionText();

private:
    std::unique_ptr<orva::AboutComponent> panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

/** A new about page, owned by the caller: the preferences panel's about-page factory. */
juce::Component* createAboutComponent();
} // namespace kestrune
