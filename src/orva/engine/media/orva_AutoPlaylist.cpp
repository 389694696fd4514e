/*
 * Drives two decks from their own reports. While the master plays, positionChanged first has the
 * next valid row opened on the slave, then starts the mix, which swaps the roles and lets a timer
 * move the crossfader until the old master is paused. Manual skips reach the same mix through a
 * short delayed load. The state number, the prepared flag and the running timers together tell the
 * class's own deck changes from the user's, whose takeover of the slave switches it off. The
 * cursor is where searches start, the current track is what listeners are told.
 */
#include "orva/engine/media/orva_AutoPlaylist.h"

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/ui/mixer/orva_MixerComponent.h"

#include <cmath>

namespace orva
{
namespace
{
/** The decks belong to the session; one that is no longer its deck is gone. */
bool isSessionDeck (const Player* deck)
{
    // Compares addresses only, so a pointer to a deleted deck can be tested without being
    // dereferenced.
    return deck != nullptr && (getPlayer (0) == deck || getPlayer (1) == deck);
}
} // namespace

AutoPlaylist::AutoPlaylist (PlaylistModel* model) : playlistModel (model)
{
    listenedMixer = getDJMixerAudioProcessor();
    if (listenedMixer != nullptr)
        listenedMixer->addChangeListener (this);
}

AutoPlaylist::~AutoPlaylist()
{
    stopTimer (crossfadeTimerId);
    stopTimer (delayedLoadTimerId);

    // Roles are left as they are.
    for (auto* deck : { firstDeck, secondDeck })
        if (isSessionDeck (deck))
            deck->removeListener (this);

    // The remembered mixer is used only while it is still the session's current one, since it may
    // have gone first.
    if (listenedMixer != nullptr && getDJMixerAudioProcessor() == listenedMixer)
        listenedMixer->removeChangeListener (this);
}

//==============================================================================
void AutoPlaylist::releaseDeck (Player*& deck)
{
    // A deck that has left the session is just forgotten; touching its role or listeners would
    // reach a deleted object.
    if (isSessionDeck (deck))
    {
        deck->setAutoPlaylistRole (Player::none);
        deck->removeListener (this);
    }
    deck = nullptr;
}

void AutoPlaylist::setPlayersToUseForPlayback (Player* first, Player* second)
{
    releaseDeck (firstDeck);
    firstDeck = first;
    if (firstDeck != nullptr)
    {
        firstDeck->addListener (this);
        firstDeck->setAutoPlaylistRole (Player::master);
    }

    releaseDeck (secondDeck);
    secondDeck = second;
    if (secondDeck != nullptr)
    {
        secondDeck->addListener (this);
        secondDeck->setAutoPlaylistRole (Player::slave);
    }
}

void AutoPlaylist::setOnOffMode (bool on)
{
    if (on)
    {
        auto* a = getPlayer (0);
        auto* b = getPlayer (1);
        // B leads only when it plays alone. With both playing, or neither, A becomes the master.
        const bool onlyBPlays = a != nullptr && b != nullptr && ! a->isPlaying() && b->isPlaying();
        setPlayersToUseForPlayback (onlyBPlays ? b : a, onlyBPlays ? a : b);
        currentPlayedPlaylist = playlistModel != nullptr ? playlistModel->getCurrentPlaylist() : 0;
        nextTrackPrepared = false;
    }
    else
    {
        autoPlaylistState = 2;
        setPlayersToUseForPlayback (nullptr, nullptr);
    }

    // With the cursor at -1 the next forward search begins at row 0. A caller that wants another
    // row, as play does, must set it after this call.
    currentTrack = -1;
    trackCursor = -1;
    active = on;
    sendListenerAutoPlayListStateChanged();
}

void AutoPlaylist::stop()
{
    // The pause has to come first: switching off drops both decks, and masterPlayer would then
    // return null.
    if (auto* master = masterPlayer())
        master->pause();
    setOnOffMode (false);
}

//==============================================================================
void AutoPlaylist::play (int row)
{
    if (isCrossfading())
        return;

    // Set before the row is checked, because isValidTrack looks the row up in the playlist stored
    // here.
    currentPlayedPlaylist = playlistModel != nullptr ? playlistModel->getCurrentPlaylist() : 0;
    if (! isValidTrack (row))
        return;

    if (! active)
        setOnOffMode (true);

    auto* master = masterPlayer();
    if (master == nullptr || ! master->open (getTrackLocator (row), true, false))
        return;

    trackCursor = currentTrack = row;
    const bool onB = ! isDeckA (master);
    // The fader jumps to the master's side before it starts, so the new track is not begun on a
    // closed channel.
    setCrossfaderValue (onB ? 1.0 : 0.0);
    if (auto* slave = slavePlayer())
        slave->pause();
    master->play();
    autoPlaylistState = onB ? 1 : 0;
    sendListenerAutoPlayListStateChanged();
}

void AutoPlaylist::playNextTrack (bool loadOnly)
{
    // Without repeat the last row has no successor: a load-only call then ends the playlist, while
    // a manual skip is ignored. An empty playlist after switching on also lands here, as -1 equals
    // 0 - 1.
    if ((currentTrack == getNumElements() - 1 && ! repeatMode) || isCrossfading())
    {
        if (loadOnly)
            setOnOffMode (false);
        return;
    }

    trackCursor = getNextValidTrack();

    // Nothing left to play ends the playlist as its last row does.
    if (trackCursor < 0)
    {
        setOnOffMode (false);
        return;
    }

    if (loadOnly)
    {
        loadMediaInOtherPlayer (true);
        return;
    }

    // Each further skip within the delay moves the cursor on and restarts the timer, so only the
    // last row chosen is opened. Three quick skips from row 3, all rows being valid, load row 6
    // once.
    startTimerFor (delayedLoadTimerId, delayedLoadMs);
    // State 3 also keeps positionChanged from preparing another track while the delayed load is
    // pending.
    autoPlaylistState = 3;
    currentTrack = trackCursor;
    sendListenerAutoPlayListStateChanged();
}

void AutoPlaylist::playPreviousTrack()
{
    // Going back needs a cursor, so nothing happens before a first row has been chosen, nor at row
    // 0 without repeat.
    if ((currentTrack == 0 && ! repeatMode) || trackCursor == -1 || isCrossfading())
        return;

    trackCursor = getPreviousValidTrack();
    if (trackCursor < 0)
    {
        setOnOffMode (false);
        return;
    }

    startTimerFor (delayedLoadTimerId, delayedLoadMs);
    autoPlaylistState = 3;
    currentTrack = trackCursor;
    sendListenerAutoPlayListStateChanged();
}

void AutoPlaylist::loadMediaInOtherPlayer (bool noAutoPlay)
{
    // Checked again because the delay leaves time for the playlist to shrink or for the mode to be
    // switched off, which leaves no slave.
    auto* slave = slavePlayer();
    if (! juce::isPositiveAndBelow (trackCursor, getNumElements()) || slave == nullptr)
        return;

    const auto locator = getTrackLocator (trackCursor);
    autoPlaylistState = 3;

    // A medium that cannot be opened ends the automatic mode; no further row is tried.
    if (! slave->open (locator, false, false))
    {
        setOnOffMode (false);
        return;
    }

    currentTrack = trackCursor;
    sendListenerAutoPlayListStateChanged();
    if (! noAutoPlay)
        playLoadedMedia();
}

void AutoPlaylist::playLoadedMedia()
{
    // The swap precedes the start, so the deck's playing report comes from the master. Reported by
    // the slave, it would count as the user taking over and switch the mode off.
    switchMasterAndSlavePlayers();
    if (auto* master = masterPlayer())
        master->play();

    // Copied so that a mix time changed during the fade applies only to the next one.
    crossfadeDuration = mixTime;
    crossfadeStep = 0;
    crossfadeStartMs = juce::Time::getMillisecondCounterHiRes();
    startTimerFor (crossfadeTimerId, crossfadeTickMs);
}

void AutoPlaylist::autoCrossfade()
{
    if (! active)
    {
        stopTimer (crossfadeTimerId);
        return;
    }

    // The position comes from the step count, not the clock. With a duration of 3000 ms, step 15
    // gives 0.5 and step 30 gives 1.0, which ends the fade. The duration is at least one tick, so
    // it never divides by zero.
    const double progress = crossfadeStep * static_cast<double> (crossfadeTickMs) / crossfadeDuration;
    ++crossfadeStep;

    auto* slave = slavePlayer();
    double x = 0.0;

    // The roles are already swapped, so the slave is the deck fading out. If that is B the fader
    // runs from 1 down to 0, otherwise from 0 up to 1.
    if (slave != nullptr && ! isDeckA (slave))
    {
        x = 1.0 - progress;
        if (x <= 0.0)
        {
            stopTimer (crossfadeTimerId);
            slave->pause();
            autoPlaylistState = 0;
            sendListenerAutoPlayListStateChanged();
            crossfadeStep = 0;
            x = 0.0;
        }
    }
    else
    {
        x = progress;
        if (x >= 1.0)
        {
            stopTimer (crossfadeTimerId);
            crossfadeStep = 0;
            if (slave != nullptr)
                slave->pause();
            autoPlaylistState = 1;
            sendListenerAutoPlayListStateChanged();
            x = 1.0;
        }
    }

    setCrossfaderValue (x);
}

//==============================================================================
void AutoPlaylist::startTimerFor (int timerId, int milliseconds)
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    timerDeadlines[static_cast<size_t> (timerId)] = now + milliseconds;
    startTimer (timerId, milliseconds);
}

bool AutoPlaylist::isBeforeDeadline (int timerId)
{
    // A tick that comes early is put off for the rest of its time, rounded up: 2.3 ms left
    // restarts the timer at 3 ms. Less than 1 ms left counts as due.
    const double left = timerDeadlines[static_cast<size_t> (timerId)] - juce::Time::getMillisecondCounterHiRes();
    if (left < 1.0)
        return false;
    startTimer (timerId, static_cast<int> (std::ceil (left)));
    return true;
}

void AutoPlaylist::timerCallback (int timerId)
{
    if ((timerId == crossfadeTimerId || timerId == delayedLoadTimerId) && isBeforeDeadline (timerId))
        return;

    if (timerId == crossfadeTimerId)
    {
        autoCrossfade();
        // The last step, or a switch-off, stops the timer inside autoCrossfade; restarting it then
        // would revive a finished fade.
        if (isTimerRunning (crossfadeTimerId))
        {
            // The next tick is due a tick after this one's due time, not after now.
            const double due = crossfadeStartMs + (crossfadeStep + 1) * static_cast<double> (crossfadeTickMs);
            timerDeadlines[crossfadeTimerId] = due;
            const double left = due - juce::Time::getMillisecondCounterHiRes();
            // A tick that ran past the next due time leaves a negative rest, so the interval is
            // held at 1 ms and the fade catches up.
            startTimer (crossfadeTimerId, juce::jmax (1, static_cast<int> (std::ceil (left))));
        }
    }
    else if (timerId == delayedLoadTimerId)
    {
        // Stopped after the load: while it runs, the slave starting is ours, not the user's.
        loadMediaInOtherPlayer (false);
        // Timers repeat until stopped, so this also makes the delayed load happen once.
        stopTimer (delayedLoadTimerId);
    }
}

//==============================================================================
void AutoPlaylist::setMixTime (int seconds) { mixTime = seconds > 0 ? seconds * 1000 : crossfadeTickMs; }

void AutoPlaylist::setShuffleMode (bool on)
{
    shuffleMode = on;
    if (playlistModel != nullptr)
        playlistModel->setShuffleMode (on);
}

void AutoPlaylist::setCurrentPlayedPlaylist (int index)
{
    currentPlayedPlaylist = index;
    sendListenerAutoPlayListStateChanged();
}

void AutoPlaylist::setCurrentTrack (int row)
{
    // The cursor moves along with the row, so the next search continues from here.
    currentTrack = trackCursor = row;
    sendListenerAutoPlayListStateChanged();
}

void AutoPlaylist::mediaPlayedChangedPosition (int row)
{
    currentTrack = row;
    sendListenerAutoPlayListStateChanged();
}

int AutoPlaylist::getNumElements() const
{
    return playlistModel != nullptr ? playlistModel->getNumElementsInCurrentlyPlayedPlaylist (currentPlayedPlaylist) : 0;
}

bool AutoPlaylist::isValidTrack (int row) const
{
    if (! juce::isPositiveAndBelow (row, getNumElements()))
        return false;
    return MediaReference (getTrackMediaId (row), false).hasValidFullPath();
}

juce::String AutoPlaylist::getTrackLocator (int row) const
{
    return playlistModel != nullptr ? playlistModel->getMedia (currentPlayedPlaylist, row).getResourceLocator() : juce::String();
}

int AutoPlaylist::getTrackMediaId (int row) const
{
    return playlistModel != nullptr ? playlistModel->getMedia (currentPlayedPlaylist, row).getID() : 0;
}

int AutoPlaylist::getNextTrack (int row) const
{
    const int n = getNumElements();
    // With 5 rows, -1 gives 0, 3 gives 4, 4 wraps to 0 and 5 gives -1. File existence is not
    // looked at.
    if (row >= -1 && row < n - 1)
        return row + 1;
    if (row == n - 1)
        return 0;
    return -1;
}

int AutoPlaylist::getPreviousTrack (int row) const
{
    const int n = getNumElements();
    if (row >= 1 && row < n)
        return row - 1;
    if (row == 0 || row == -1)
        return n - 1;
    return -1;
}

int AutoPlaylist::getNextValidTrack() const
{
    const int n = getNumElements();
    // Clamped because the playlist may have shrunk since the cursor was set. With 5 rows, cursor 3
    // and repeat, the order tried is 4, 0, 1, 2, 3.
    const int cursor = juce::jlimit (-1, n - 1, trackCursor);

    for (int row = cursor + 1; row < n; ++row)
        if (isValidTrack (row))
            return row;

    if (repeatMode)
        for (int row = 0; row <= cursor; ++row)
            if (isValidTrack (row))
                return row;

    return -1;
}

int AutoPlaylist::getPreviousValidTrack() const
{
    const int n = getNumElements();
    // A cursor outside the rows counts as one past the end, so the search starts at the last row
    // and the repeat loop has nothing left to try. With 5 rows and cursor 2 the order is 1, 0,
    // then with repeat 4, 3, 2.
    const int cursor = trackCursor < 0 || trackCursor >= n ? n : trackCursor;

    for (int row = cursor - 1; row >= 0; --row)
        if (isValidTrack (row))
            return row;

    if (repeatMode)
        for (int row = n - 1; row >= cursor && row >= 0; --row)
            if (isValidTrack (row))
                return row;

    return -1;
}

//==============================================================================
Player* AutoPlaylist::masterPlayer() const noexcept
{
    if (firstDeck == nullptr)
        return nullptr;
    // Only the first deck's role is read and the second is taken as its opposite, so both roles
    // must change together, as switchMasterAndSlavePlayers does.
    return firstDeck->getAutoPlaylistRole() == Player::master ? firstDeck : secondDeck;
}

Player* AutoPlaylist::slavePlayer() const noexcept
{
    if (firstDeck == nullptr)
        return nullptr;
    return firstDeck->getAutoPlaylistRole() == Player::master ? secondDeck : firstDeck;
}

void AutoPlaylist::switchMasterAndSlavePlayers()
{
    if (firstDeck != nullptr)
        firstDeck->switchMasterOrSlave();
    if (secondDeck != nullptr)
        secondDeck->switchMasterOrSlave();
}

void AutoPlaylist::setCrossfaderValue (double x)
{
    if (auto* mixer = getMixerComponent())
        mixer->setCrossfaderGainsFromSliderValue (x, true);
}

bool AutoPlaylist::isDeckA (const Player* deck) const { return deck != nullptr && deck == getPlayer (0); }

//==============================================================================
void AutoPlaylist::addListener (AutoPlaylistListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void AutoPlaylist::removeListener (AutoPlaylistListener* listener) { listeners.removeValue (listener); }

void AutoPlaylist::sendListenerAutoPlayListStateChanged()
{
    // A listener may leave (or others with it) during its call.
    for (int i = listeners.size() - 1; i >= 0;)
    {
        listeners.getUnchecked (i)->autoPlaylistStateChanged();
        i = juce::jmin (i, listeners.size() - 1) - 1;
    }
}

//==============================================================================
void AutoPlaylist::mediaHasChanged (const Player* deck)
{
    // The user put something else on the slave.
    if (deck != nullptr && deck == slavePlayer() && ! isCrossfading() && ! isTimerRunning (delayedLoadTimerId)
        && ! nextTrackPrepared)
        setOnOffMode (false);
}

void AutoPlaylist::positionChanged (const Player* deck, double positionMs)
{
    // A deck running in reverse moves away from its end, so its remaining time must not trigger a
    // change.
    if (deck == nullptr || ! deck->isPlaying() || deck->isReverse())
        return;

    const double remaining = deck->getMediaLengthInMilliseconds() - positionMs;
    if (deck == masterPlayer())
        masterRemainingMs = remaining;

    // With a 10 s mix the next row is loaded once 13 s or less remain. The flag is set before the
    // load, so that mediaHasChanged does not take it for the user's.
    if (active && remaining <= mixTime + preparationMs && autoPlaylistState != 3 && ! nextTrackPrepared)
    {
        nextTrackPrepared = true;
        playNextTrack (true);
    }

    // Not an else branch: a track first reported with less than the mix time left is prepared and
    // mixed in the same call.
    if (autoPlaylistState == 3 && remaining <= mixTime && deck == masterPlayer() && nextTrackPrepared)
    {
        playLoadedMedia();
        nextTrackPrepared = false;
    }
}

void AutoPlaylist::playbackStateChanged (const Player* deck, PlayerAudioProcessor::PlaybackState state)
{
    if (deck == nullptr)
        return;

    if (deck == masterPlayer())
    {
        // Starting or pausing the master by hand only moves the state between 2 and the deck's
        // number; the mode stays on.
        if (state == PlayerAudioProcessor::playing && autoPlaylistState == 2)
        {
            autoPlaylistState = isDeckA (deck) ? 0 : 1;
            sendListenerAutoPlayListStateChanged();
        }
        else if (state == PlayerAudioProcessor::paused && (autoPlaylistState == 0 || autoPlaylistState == 1))
        {
            autoPlaylistState = 2;
            sendListenerAutoPlayListStateChanged();
        }
        else if (state == PlayerAudioProcessor::paused && autoPlaylistState == 3 && nextTrackPrepared
                 && ! isCrossfading() && masterRemainingMs <= mixTime + preparationMs)
        {
            // A deck that plays to its end pauses back at its start. When that happened
            // before any position report came inside the mix time (a busy message thread,
            // a short mix), the mix starts now rather than never; a pause by hand leaves
            // the deck where it stood.
            const double position = deck->getCurrentPositionInMilliseconds();
            // Zero is the deck returned to its start. The second test accepts a stop within the
            // mix time: for a 180000 ms track and a 6000 ms mix, from 174000 on.
            if (position <= 0.0 || deck->getMediaLengthInMilliseconds() - position <= mixTime)
            {
                playLoadedMedia();
                nextTrackPrepared = false;
            }
        }
    }
    else if (deck == slavePlayer() && state == PlayerAudioProcessor::playing && ! isCrossfading()
             && ! isTimerRunning (delayedLoadTimerId))
    {
        // The user took the other deck over.
        setOnOffMode (false);
    }
}
} // namespace orva
