/*
 * Keeps one list of listeners in step with the attached player: setPlayer moves the whole list
 * over, and adding or removing a listener touches the list first, then the player if there is one.
 * Neither side is deleted here.
 */
#include "orva/ui/player/orva_PlayerListenerList.h"

#include "orva/engine/player/orva_Player.h"

#include <algorithm>

namespace orva
{
PlayerListenerList::~PlayerListenerList()
{
    // The attached player is used here, so it must outlive this list or be detached first with
    // setPlayer (nullptr).
    if (player != nullptr)
        for (auto* listener : listeners)
            player->removeListener (listener);
}

void PlayerListenerList::setPlayer (Player* newPlayer)
{
    if (newPlayer == player)
        return;

    if (player != nullptr)
        for (auto* listener : listeners)
            player->removeListener (listener);

    player = newPlayer;

    if (player != nullptr)
        for (auto* listener : listeners)
            player->addListener (listener);
}

void PlayerListenerList::insertPlayerListener (PlayerListener* listener)
{
    // Refusing duplicates means a single erase and removeListener undo an insert.
    if (listener == nullptr || std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
        return;
    listeners.push_back (listener);
    if (player != nullptr)
        player->addListener (listener);
}

void PlayerListenerList::removePlayerListener (PlayerListener* listener)
{
    const auto found = std::find (listeners.begin(), listeners.end(), listener);
    if (found == listeners.end())
        return;
    listeners.erase (found);
    if (player != nullptr)
        player->removeListener (listener);
}
} // namespace orva
