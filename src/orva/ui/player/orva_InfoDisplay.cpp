/*
 * Both media events end in one routine that stores the track's friendly name and passes it to a
 * scrolling child, which is kept as large as the component.
 */
#include "orva/ui/player/orva_InfoDisplay.h"

#include "orva/engine/player/orva_Player.h"

namespace orva
{
InfoDisplay::InfoDisplay() { addAndMakeVisible (display); }

InfoDisplay::~InfoDisplay() { removeChildComponent (&display); }

void InfoDisplay::showNameOf (const Player* deck)
{
    // Without a deck the previous title stays on show.
    if (deck == nullptr)
        return;
    text = deck->getMediaFriendlyName();
    display.setText (text);
}

void InfoDisplay::mediaHasChanged (const Player* deck) { showNameOf (deck); }
void InfoDisplay::mediaHasBeenModified (const Player* deck) { showNameOf (deck); }

void InfoDisplay::resized() { display.setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f); }
} // namespace orva
