/*
 * Limits how often panes can load media onto the decks. The guards count themselves, so the shared
 * multi-timer lives from the first one's construction to the last one's destruction. A load passes
 * the block check, opens the location and then starts its target's timer, whose running state
 * refuses the next loads.
 */
#include "orva/ui/media/orva_MediaOpenOverloadGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/media/orva_MediaTableModel.h"
#include "orva/engine/player/orva_Player.h"

namespace orva
{
MediaOpenOverloadGuard::GuardMultiTimer* MediaOpenOverloadGuard::guardMultiTimer = nullptr;
int MediaOpenOverloadGuard::timerUsers = 0;

MediaOpenOverloadGuard::MediaOpenOverloadGuard()
{
    if (guardMultiTimer == nullptr)
        guardMultiTimer = new GuardMultiTimer();
    ++timerUsers;
}

MediaOpenOverloadGuard::~MediaOpenOverloadGuard()
{
    if (--timerUsers == 0)
    {
        delete guardMultiTimer;
        guardMultiTimer = nullptr;
    }
}

bool MediaOpenOverloadGuard::isBlocked (Target target)
{
    // Without a guard alive no timer can be running.
    if (guardMultiTimer == nullptr)
        return false;
    const auto running = [] (int id) { return guardMultiTimer->isTimerRunning (id); };
    switch (target)
    {
        // The focused deck may be either deck, so its timer blocks both. After a load on deck A,
        // deck B still accepts one at once, while the focused deck waits.
        case deckA: return running (deckA) || running (focusedDeck);
        case deckB: return running (deckB) || running (focusedDeck);
        case focusedDeck: return running (deckA) || running (deckB) || running (focusedDeck);
    }
    return true;
}

bool MediaOpenOverloadGuard::openGuarded (Target target, const juce::String& location)
{
    if (isBlocked (target))
        return false;

    auto* player = target == deckA ? getPlayer (0) : target == deckB ? getPlayer (1) : getFocusedPlayer();
    if (player != nullptr)
        player->open (location, false, false);

    // Started after the open call returns, so time spent in it does not shorten the 400 ms.
    guardMultiTimer->startTimer (target, guardTimeMs);
    return true;
}

bool MediaOpenOverloadGuard::openSelectedRow (Target target, const juce::ListBox& table, const MediaTableModel& model)
{
    const int row = table.getSelectedRow (0);
    if (row < 0 || isBlocked (target))
        return false;
    auto* media = model.element (row);
    return media != nullptr && openGuarded (target, media->getLocation());
}
} // namespace orva
