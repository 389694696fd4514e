#pragma once

#include "orva/ui/media/orva_MediaTableComponent.h"
#include "orva/utility/orva_Localisation.h"

namespace orva
{
/** A media table of iTunes tracks: the 19 iTunes columns with translated titles, rows
    17 high under an 18-pixel header, white and pale-blue stripes behind the rows. */
class ITunesTableComponent : public MediaTableComponent,
                             public Localised
{
public:
    static constexpr int rowHeight = 17;
    static constexpr int headerHeight = 18;
    static constexpr juce::uint32 stripeColour = 0xFFF1F5FA; // (241, 245, 250)

    ITunesTableComponent (const juce::String& name, MediaTableModel* model);
    ~ITunesTableComponent() override;

    void setColumnDisplay() override;
    void localisationChanged() override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE (ITunesTableComponent)
};
} // namespace orva
