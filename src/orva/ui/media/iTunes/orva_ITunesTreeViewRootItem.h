#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/utility/orva_Localisation.h"

namespace orva
{
/** The iTunes tree's root row: the logo, "iTunes" and a "Reload" button that runs the
    main window's "Import iTunes Library" command. Clicks beside the button select the row. */
class ITunesTreeViewRootComponent : public juce::Component,
                                    public Localised
{
public:
    static constexpr juce::CommandID importITunesLibraryCommand = 0x20012;

    ITunesTreeViewRootComponent();
    ~ITunesTreeViewRootComponent() override;

    juce::TextButton& getReloadButton() noexcept { return reloadButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void localisationChanged() override;

private:
    juce::TextButton reloadButton { "Reload" };
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE (ITunesTreeViewRootComponent)
};

/** The root item of the iTunes tree: 24 high, drawn by its own component. */
class ITunesTreeViewRootItem : public juce::TreeViewItem
{
public:
    static constexpr int rowHeight = 24;

    bool mightContainSubItems() override { return true; }
    int getItemHeight() const override { return rowHeight; }
    std::unique_ptr<juce::Component> createItemComponent() override;
};
} // namespace orva
