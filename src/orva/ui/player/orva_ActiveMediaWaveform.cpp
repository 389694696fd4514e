#include "orva/ui/player/orva_ActiveMediaWaveform.h"

#include "orva/engine/player/orva_Player.h"

namespace orva
{
// The deck names the track it handed over, adopted by the audio thread or still
// pending, and never deletes it before the message thread's releaser does: the
// waveform can follow it at once.
void ActiveMediaListener::mediaHasChanged (const Player* player)
{
    activeMediaChanged (player != nullptr ? player->getMediaSource() : nullptr);
}
} // namespace orva
