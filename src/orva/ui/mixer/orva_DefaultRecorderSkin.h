#pragma once

#include "orva/ui/mixer/orva_RecorderSkin.h"

namespace orva
{
/** The built-in recorder widgets: two-state image buttons over the embedded pictures,
    tooltips in the source's colour. Leaves the rectangle untouched. */
class DefaultRecorderSkin : public RecorderSkin
{
public:
    /** Channels 0 to 2 only; another gives none. */
    OrvaButton* createChannelSwitch (PositionedRectangle& rectangle, int channel) const override;
    OrvaButton* createStartStopButton (PositionedRectangle& rectangle) const override;
};
} // namespace orva
