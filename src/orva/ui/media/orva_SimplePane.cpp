/*
 * Builds a pane's header around the content it owns and lays both out again on a change of size or
 * state. The state decides whether the minimiser shows and where the title starts; a click on the
 * minimiser sets the state. The browsable variant passes its activation on to the mark behind the
 * title, keeping the mark's flag in step.
 */
#include "orva/ui/media/orva_SimplePane.h"

#include "orva/ui/media/orva_BrowsingIndicator.h"
#include "orva/ui/media/orva_MinimizingButton.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
namespace
{
    std::unique_ptr<juce::Drawable> makeIcon (const juce::Image& image, float opacity)
    {
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (image);
        drawable->setOpacity (opacity);
        return drawable;
    }
} // namespace

SimplePane::SimplePane (juce::Component* contentComponent, const juce::Image& iconImage, int id)
    : content (contentComponent), icon (iconImage), commandId (id)
{
    jassert (content != nullptr);
    setName (content->getName());
    // Presses on the header fall through to the docking wrapper behind.
    setInterceptsMouseClicks (false, true);
    content->setInterceptsMouseClicks (false, true);

    icon1 = makeIcon (icon, 1.0f);
    icon2 = makeIcon (icon, 0.2f);

    indicator = std::make_unique<BrowsingIndicator>();
    indicator->setKindColour (mainColourKind, ksOrange());
    addAndMakeVisible (*indicator);

    infoLabel = std::make_unique<juce::Label> ("Info Label", juce::LocalisedStrings::translateWithCurrentMappings (getName()));
    infoLabel->setJustificationType (juce::Justification::centredLeft);
    infoLabel->setFont (headerFont);
    infoLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*infoLabel);

    minimiser.reset (MinimizingButtonFactory::getInstance()->createMinimizingButton (getName()));
    addChildComponent (*minimiser);
    minimiser->addListener (this);

    addAndMakeVisible (*content);
    // The mark and the label share the same bounds, so the mark must lie behind or it could cover
    // the title.
    indicator->toBack();
}

// The minimiser is still alive here; members are destroyed after this body.
SimplePane::~SimplePane()
{
    minimiser->removeListener (this);
}

Activable* SimplePane::getBrowsingIndicator() const noexcept
{
    return indicator.get();
}

juce::String SimplePane::getPaneName() const
{
    return content->getName();
}

void SimplePane::resized()
{
    const int w = getWidth() - 4, h = getHeight();
    const bool isActive = getState() == Active;
    // When the minimiser shows, it ends at x = 37, so the title starts at 40.
    const int x0 = isActive ? 8 : 40;

    minimiser->setVisible (! isActive);
    minimiser->setBounds (2, 4, 35, 22);

    juce::Rectangle<int> labelArea (x0, 2, w - x0, 24);
    if (auto* special = getSpecialComponent(); special != nullptr && special->isVisible())
    {
        if (getWidth() >= specialComponentMinimumWidth)
        {
            // An active pane 400 wide has w = 396: the title gets 271 of 388 pixels, and the
            // special component starts at 281 and is 117 wide. Below the minimum width it shrinks
            // to nothing and the title keeps the full row.
            labelArea.setWidth ((int) ((w - x0) * 0.7));
            const int x = x0 + labelArea.getWidth() + 2;
            special->setBounds (x, 2, getWidth() - x - 2, 24);
        }
        else
        {
            special->setBounds (0, 0, 0, 0);
        }
    }
    infoLabel->setBounds (labelArea);
    indicator->setBounds (labelArea);

    content->setBounds (2, headerHeight, w, h - 30);
}

void SimplePane::stateChanged()
{
    // A new state leaves the size unchanged, so no resize would come by itself to move the title
    // and show or hide the minimiser.
    resized();
}

void SimplePane::buttonClicked (juce::Button* button)
{
    if (button == minimiser.get() && getState() != Minimised)
        setState (Minimised);
}

void SimplePane::localisationChanged()
{
    infoLabel->setText (juce::LocalisedStrings::translateWithCurrentMappings (getPaneName()), juce::dontSendNotification);
}

void SimpleBrowsablePane::activated()
{
    // The check makes repeated calls harmless: the mark's own method runs once per change, after
    // its flag is set.
    if (auto* mark = getBrowsingIndicator(); mark != nullptr && ! mark->active)
    {
        mark->active = true;
        mark->activated();
    }
}

void SimpleBrowsablePane::deactivated()
{
    if (auto* mark = getBrowsingIndicator(); mark != nullptr && mark->active)
    {
        mark->active = false;
        mark->deactivated();
    }
}
} // namespace orva
