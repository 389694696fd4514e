#pragma once

#include <vector>

namespace orva
{
class Player;
class PlayerListener;

/** A deck and the listeners that follow it: each listener is registered with the deck
    attached, and moves with it when the deck changes. Message thread only. */
class PlayerListenerList
{
public:
    PlayerListenerList() = default;
    virtual ~PlayerListenerList();

    /** Moves every listener from the old deck to the new one (either may be null). */
    virtual void setPlayer (Player* newPlayer);
    Player* getPlayer() const noexcept { return player; }

    /** Adds the listener once, and to the attached deck at once. */
    void insertPlayerListener (PlayerListener* listener);
    void removePlayerListener (PlayerListener* listener);

    const std::vector<PlayerListener*>& getPlayerListeners() const noexcept { return listeners; }

private:
    Player* player = nullptr;
    std::vector<PlayerListener*> listeners;

    PlayerListenerList (const PlayerListenerList&) = delete;
    PlayerListenerList& operator= (const PlayerListenerList&) = delete;
};
} // namespace orva
