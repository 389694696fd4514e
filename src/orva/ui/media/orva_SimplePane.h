#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/media/orva_Pane.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
class BrowsingIndicator;
class MinimizingButton;

/** A pane with a 28-pixel header (minimiser, translated name over the browsing mark,
    an optional special component such as a search field) above its content. The
    pane's name is its content's name. */
class SimplePane : public Pane, public juce::Button::Listener, public Localised
{
public:
    static constexpr int headerHeight = 28;
    static constexpr int specialComponentMinimumWidth = 300;

    /** Owns the content; the icon comes from the framework's image cache or is the
        pane's own. */
    SimplePane (juce::Component* content, const juce::Image& icon, int commandId);
    ~SimplePane() override;

    juce::Component* getContentComponent() const override { return content.get(); }
    int getCommandId() const override { return commandId; }
    juce::Drawable* getIcon1() const override { return icon1.get(); }
    juce::Drawable* getIcon2() const override { return icon2.get(); }

    juce::Label* getInfosLabel() const noexcept { return infoLabel.get(); }
    Activable* getBrowsingIndicator() const noexcept;
    MinimizingButton* getMinimiser() const noexcept { return minimiser.get(); }
    juce::String getPaneName() const;

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void localisationChanged() override;

protected:
    void stateChanged() override;

private:
    std::unique_ptr<juce::Component> content;
    juce::Image icon;
    const int commandId;
    juce::Font headerFont { 16.0f, juce::Font::bold | juce::Font::italic };
    std::unique_ptr<juce::Drawable> icon1, icon2;
    std::unique_ptr<juce::Label> infoLabel;
    std::unique_ptr<MinimizingButton> minimiser;
    std::unique_ptr<BrowsingIndicator> indicator;

    JUCE_DECLARE_NON_COPYABLE (SimplePane)
};

/** A pane that browsing can go to: its browsing mark follows its active flag. */
class SimpleBrowsablePane : public SimplePane, public Browsable
{
public:
    using SimplePane::SimplePane;

    void activated() override;
    void deactivated() override;
};
} // namespace orva
