/*
 * Stacks the waveform, ruler, loop and cue layers into one time line and registers those that
 * follow the player as its listeners. The ruler is only drawn, so it is not registered.
 */
#include "orva/ui/player/orva_PlayerTimeLine.h"

namespace orva
{
PlayerTimeLine::PlayerTimeLine()
{
    for (int i = 0; i < 4; ++i)
        cues[static_cast<size_t> (i)] = std::make_unique<CueMarkerTimeLine> (i, CueMarker::flagPosition0);

    // Later layers lie above earlier ones, so cue 0 goes last.
    for (TimeLine* layer : std::initializer_list<TimeLine*> { &waveform, &ruler, &loop, cues[1].get(), cues[2].get(),
                                                                cues[3].get(), cues[0].get() })
        pushTimeLine (layer);

    for (PlayerListener* listener : std::initializer_list<PlayerListener*> { &waveform, &loop, cues[0].get(), cues[1].get(),
                                                                             cues[2].get(), cues[3].get() })
        insertPlayerListener (listener);
}

PlayerTimeLine::~PlayerTimeLine()
{
    // Members die before the base destructors run, so the layers must leave the player here.
    setPlayer (nullptr);
    for (auto* layer : std::vector<TimeLine*> (getTimeLines()))
        popTimeLine (layer);
}

void PlayerTimeLine::setPlayer (Player* newPlayer)
{
    if (newPlayer != getPlayer())
        waveform.changeMedia (nullptr);
    PlayerListenerList::setPlayer (newPlayer);
}
} // namespace orva
