#pragma once

#include <array>

#include <juce_events/juce_events.h>

#include "orva/engine/media/orva_PlaylistModel.h"
#include "orva/engine/player/orva_PlayerListener.h"

namespace orva
{
class DJMixerAudioProcessor;

/** Told when the automatic playlist's state, row or playlist changed; message thread. */
class AutoPlaylistListener
{
public:
    virtual ~AutoPlaylistListener() = default;
    virtual void autoPlaylistStateChanged() = 0;
};

/** Plays one playlist by itself on the session's two decks. The master plays the
    current track; when its end comes near the next playable row is loaded on the
    slave, which is started at the mix time before the end while the crossfader moves
    over to it in steps of 100 ms; the decks then swap roles and the old one pauses.

    States: 0 playing on deck A, 1 playing on deck B, 2 stopped, 3 changing track (the
    next track is loading or being mixed in). Rows whose file is missing are skipped by
    every search. Everything runs on the message thread.
*/
class AutoPlaylist : public PlayerListener,
                     public juce::ChangeListener,
                     public juce::MultiTimer,
                     public AutoPlaylistControl
{
public:
    enum TimerId
    {
        crossfadeTimerId = 0,
        delayedLoadTimerId = 1
    };

    static constexpr int crossfadeTickMs = 100;
    static constexpr int delayedLoadMs = 400;
    /** How long before the mix time the next track is loaded on the slave. */
    static constexpr int preparationMs = 3000;

    /** The model is not owned; the decks are the session's, taken when switching on. */
    explicit AutoPlaylist (PlaylistModel* model);
    ~AutoPlaylist() override;

    void setPlayersToUseForPlayback (Player* first, Player* second);

    /** On: the deck that alone plays becomes the master (deck A otherwise); the model's
        current playlist is the one played. Off: both decks are released; the master's
        track plays on. */
    void setOnOffMode (bool on) override;
    /** Pauses the master, then switches off. */
    void stop();

    /** Plays that row of the model's current playlist on the master at once. */
    void play (int row);
    /** With loadOnly the next row is loaded on the slave without starting it (the end of
        the playlist switches off); otherwise the next row is mixed in after a short delay. */
    void playNextTrack (bool loadOnly);
    void loadNextTrack() { playNextTrack (true); }
    void playPreviousTrack();

    /** In seconds; 0 gives a 100 ms mix. */
    void setMixTime (int seconds);
    int getMixTime() const noexcept { return mixTime; }
    void setRepeatMode (bool on) { repeatMode = on; }
    bool getRepeatMode() const noexcept { return repeatMode; }
    void setShuffleMode (bool on);
    bool getShuffleMode() const noexcept { return shuffleMode; }

    int getAutoPlaylistState() const noexcept { return autoPlaylistState; }
    int getState() const override { return autoPlaylistState; }
    bool isActive() const noexcept { return active; }
    bool isOn() const override { return active; }
    int getCurrentTrack() const override { return currentTrack; }
    int getCurrentPlayedPlaylist() const override { return currentPlayedPlaylist; }

    void setCurrentPlayedPlaylist (int index) override;
    void setCurrentTrack (int row) override;
    void mediaPlayedChangedPosition (int row) override;

    int getNumElements() const;
    /** Both decks are in use. */
    bool isValid() const noexcept { return firstDeck != nullptr && secondDeck != nullptr; }
    /** A row of the played playlist whose medium's file exists. */
    bool isValidTrack (int row) const;
    juce::String getTrackLocator (int row) const;
    int getTrackMediaId (int row) const;

    /** One step through the rows, wrapping at either end; -1 outside them. */
    int getNextTrack (int row) const;
    int getPreviousTrack (int row) const;
    /** The first valid row after the cursor, then, with repeat, from row 0 up to the
        cursor's own row: each row is tried once, and without repeat there is no wrap.
        -1 when none is valid. */
    int getNextValidTrack() const;
    /** The same downwards: rows below the cursor, then with repeat from the last row down
        to the cursor's own. */
    int getPreviousValidTrack() const;

    Player* masterPlayer() const noexcept;
    Player* slavePlayer() const noexcept;
    void switchMasterAndSlavePlayers();
    /** 0 all deck A, 1 all deck B. */
    void setCrossfaderValue (double x);

    void addListener (AutoPlaylistListener* listener);
    void removeListener (AutoPlaylistListener* listener);
    void sendListenerAutoPlayListStateChanged();

    //==============================================================================
    void mediaHasChanged (const Player* deck) override;
    void positionChanged (const Player* deck, double positionMs) override;
    void directionChanged (const Player*, bool) override {}
    void playbackStateChanged (const Player* deck, PlayerAudioProcessor::PlaybackState state) override;
    void pitchChanged (const Player*, float, double) override {}
    void pitchModeChanged (const Player*, PlayerAudioProcessor::PitchMode) override {}
    void vinylModeChanged (const Player*, PlayerAudioProcessor::VinylMode) override {}
    void loopStarted (const Player*, int) override {}
    void loopStopped (const Player*, int) override {}
    void loopChanged (const Player*, int, Loop) override {}

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void timerCallback (int timerId) override;

private:
    void loadMediaInOtherPlayer (bool noAutoPlay);
    void playLoadedMedia();
    void autoCrossfade();
    void startTimerFor (int timerId, int milliseconds);
    bool isBeforeDeadline (int timerId);
    bool isCrossfading() const { return isTimerRunning (crossfadeTimerId); }
    bool isDeckA (const Player* deck) const;
    void releaseDeck (Player*& deck);

    int autoPlaylistState = 2;
    bool active = false;
    bool nextTrackPrepared = false;
    // What the master had left at its last position report, in ms.
    double masterRemainingMs = 0.0;
    int currentTrack = 0;
    int trackCursor = 0;
    int currentPlayedPlaylist = 0;
    int mixTime = 3000;
    int crossfadeDuration = 3000;
    bool repeatMode = false;
    bool shuffleMode = false;
    int crossfadeStep = 0;
    PlaylistModel* playlistModel;
    Player* firstDeck = nullptr;
    Player* secondDeck = nullptr;
    juce::SortedSet<AutoPlaylistListener*> listeners;

    DJMixerAudioProcessor* listenedMixer = nullptr;
    // The framework's timers can tick early and late: the crossfade's ticks are due at
    // fixed times from its start, so that it lasts its duration however they fire.
    double crossfadeStartMs = 0.0;
    std::array<double, 2> timerDeadlines {};

    JUCE_DECLARE_NON_COPYABLE (AutoPlaylist)
};
} // namespace orva
