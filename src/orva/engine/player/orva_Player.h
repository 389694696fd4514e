#pragma once

#include "orva/core/audio/audioProcessors/orva_PlayerAudioProcessor.h"
#include "orva/core/media/orva_OrvaMediaLibraryListener.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_LoopController.h"
#include "orva/engine/player/orva_PlayerListener.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/engine/utility/orva_TempoTapper.h"
#include "orva/ui/utility/orva_Refreshable.h"
#include "orva/utility/orva_Queue.h"
#include "orva/utility/orva_RealTimeCriticalSection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace orva
{
/** The controller of one deck: every button, MIDI control, browser and the automatic
    playlist act on a deck through it, on the message thread.

    It turns those actions into parameter changes of its deck processor and re-publishes
    the processor's changes as PlayerListener calls, always on the message thread:
    changes made there are told at once, those raised on other threads (MIDI, collection
    workers) wait in a queue that keeps one entry per kind of event, delivered by the
    deck's asynchronous update. The processor's own audio-thread writes already reach the
    deck on the message thread, through the processors' poll.

    Loading hands the new track to the processor and waits a bounded time for the audio
    thread to take it. From the hand-over on the deck answers for the track it handed
    over (the "loaded source"), adopted yet or not, so that listeners told about the new
    track read the new track.
*/
class Player : public juce::ActionListener,
               public juce::MultiTimer,
               public juce::AudioProcessorListener,
               public SettingsListener,
               public OrvaMediaLibraryListener,
               public TempoTapperListener,
               public LoopController,
               public juce::AsyncUpdater,
               public Refreshable
{
public:
    enum SeekLengthId
    {
        seekCD = 0,
        seekEighth,
        seekQuarter,
        seekHalf,
        seekOne,
        seekTwo,
        seekFour,
        seekEight,
        seekSixteen
    };

    enum PitchBendIntensity : int
    {
        normalBend = 0,
        fineBend = 1,
        coarseBend = 2
    };

    enum AutoPlaylistRole
    {
        none = 0,
        master = 1,
        slave = 2
    };

    enum TimerId
    {
        scratchTimerId = 1,
        stutterTimerId = 2,
        bendTimerId = 3,
        smartSeekTimerId = 4,
        pitchTimerId = 5
    };

    static constexpr int pitchInitialDelay = 250;
    static constexpr int pitchDelay = 1;
    static constexpr int smartSeekInitialDelay = 250;
    static constexpr int smartSeekDelay = 1;
    static constexpr int maxSmartSeekMultiplier = 5;
    static constexpr int scratchTimer = 100;
    static constexpr int stutterTimer = 100;
    static constexpr int bendTimer = 100;
    /** How long a load waits for the audio thread to take the new track. */
    static constexpr int adoptionWaitMs = 500;

    /** Milliseconds before the end of the track from which a playing deck raises its
        end-of-track alarm; one value for both decks (setting "End Of Track Alarm"). */
    static inline double alarmTime = 30000.0;

    using NotificationCallback = void (*) (Player*);

    /** One queued notification. */
    struct AsynchonousDataStruct
    {
        int value = 0;
        Loop loop;
        bool flag1 = false;
        bool flag2 = false;
        bool flag3 = false;
        int value2 = 0;
        NotificationCallback callback = nullptr;
        Player* deck = nullptr;
    };

    /** Entries of one kind of event for one deck. */
    static bool IsSameNotification (const AsynchonousDataStruct& queued, const AsynchonousDataStruct& incoming) noexcept
    {
        return queued.callback == incoming.callback && queued.deck == incoming.deck;
    }

    explicit Player (PlayerAudioProcessor* processor);
    ~Player() override;

    void setPlayerAudioProcessor (PlayerAudioProcessor* processor);
    PlayerAudioProcessor* getPlayerAudioProcessor() const noexcept { return processor; }

    /** Audio thread: the deck's scratch movement, from the gesture that claimed it. */
    static double getScratchRelativeAudioCallback (void* deck);

    /** The scratch gesture that owns this deck, and its argument; null when nobody
        scratches. Read by the audio thread, data first; claim and release them with
        claimScratch and releaseScratch, which change them between blocks. */
    std::atomic<PlayerAudioProcessor::ScratchRelativeCallback> scratchRelativeCallback { nullptr };
    std::atomic<void*> scratchRelativeCallbackData { nullptr };

    /** Message thread: takes the scratch source when nobody holds it (true), between two
        blocks. */
    bool claimScratch (PlayerAudioProcessor::ScratchRelativeCallback callback, void* data);
    /** Message thread: clears the scratch source, callback first, between two blocks:
        when it returns no block calls the ended gesture any more. */
    void releaseScratch();

    void addListener (PlayerListener* listener);
    void removeListener (PlayerListener* listener);

    //==============================================================================
    /** Puts a collection medium (a locator text or a path) on the deck; true when it is
        there afterwards. Message thread. */
    bool open (const juce::String& location, bool force, bool silent);

    //==============================================================================
    // Notifications: any thread; the Internal twins run on the message thread.
    void sendListenerNewMedia();
    void sendPositionChange();
    void sendDirectionChange();
    void sendPlaybackStateChange();
    void sendPitchChange();
    void sendPitchModeChange();
    void sendPitchRangeChange();
    void sendVinylModeChange();
    void sendCueStateChange();
    void sendCuePositionChange (int cue);
    void sendLoopStart (int loop);
    void sendLoopStop (int loop);
    void sendLoopChanged (int loop, const Loop& value);
    void sendPeakBufferChange();
    void sendBpmChange();
    void sendBendStateChange (bool up, bool down);
    void sendEndOfTrackAlarm (bool on);
    void sendMediaHasBeenModified();

    //==============================================================================
    // The deck's state, for the loaded source.
    MediaSource* getMediaSource() const;
    int getMedia() const;
    juce::String getMediaFriendlyName() const;
    double getMediaLengthInMilliseconds() const;
    double getCurrentPositionInMilliseconds() const;
    double getPlaybackPositionInMilliseconds() override;
    double getSampleRate() const;
    double getPeakProgress() const;
    const SampleBuffer<unsigned char>* getPeakBuffer() const;
    double getPeakGrainSizeInMs() const;
    double getBpm() const;
    double getBpmAt (float speed) const;
    int getFirstPitchRangeIdFor (float speed) const;
    bool isPlaying() const;
    bool isCueing() const;
    bool isScratching() const;
    bool isScratchingAllowed() const;
    bool isStuttering() const;
    bool isReverse() const;
    bool isPlaybackReversed() override;
    bool isLooping() const;
    bool isPlaybackLooping() override;
    /** The loaded source is the processor's current one (the audio thread took it). */
    bool isLoadedSourceAdopted() const;
    /** Message thread: the deck has handled its track's finished analysis (tempo, peaks,
        first-beat cue). The source's peaks are complete a moment before. */
    bool hasHandledAnalysis() const noexcept { return analysisDone; }

    AutoPlaylistRole getAutoPlaylistRole() const noexcept { return autoPlaylistRole; }
    void setAutoPlaylistRole (AutoPlaylistRole role) noexcept { autoPlaylistRole = role; }
    void switchMasterOrSlave() noexcept;

    void savePeak (bool now);

    //==============================================================================
    // Transport.
    void play();
    void pause();
    void playPause();
    /** The cue button's press and release; the argument is not used. */
    void cuePlay (int);
    void cuePause (int);
    /** Cue 0: plays on from the cue point. Locators: jumps there in the deck's play state. */
    void playFromCue (int cue);
    void reset (bool resetCues, bool clearLoops);

    //==============================================================================
    // Cue points: 0 is the main cue, 1 to 3 the locators; other numbers do nothing.
    static int getParameterIndexFromCuePoint (int cue) noexcept;
    static int getParameterIndexIsCuePointSet (int cue) noexcept;
    /** The slot's position in ms, -1 without media or for other numbers. */
    double getCue (int cue) const;
    /** -1 for the current position; false without media or for other numbers. */
    bool setCuePoint (int cue, double positionMs);
    /** Back to 0, a locator unset; the caller tells the listeners when it wants to. */
    void resetCuePoint (int cue);

    //==============================================================================
    // Seeks, in ms from the processor's current position.
    /** Moves the play position at the next block. Targets are not clamped; with
        wrapInLoop a target outside a playing loop lands at the same offset inside it.
        With resetCue a paused deck lights its cue. */
    void seekTo (double positionMs, bool wrapInLoop, bool resetCue);
    void seekRelative (double deltaMs, bool wrapInLoop, bool resetCue);
    void seekForward (double deltaMs, bool wrapInLoop, bool resetCue);
    void seekBackward (double deltaMs, bool wrapInLoop, bool resetCue);
    /** By n seek lengths, never wrapped. */
    void seekForward (int n, bool resetCue);
    void seekBackward (int n, bool resetCue);
    void seekToNormalizedPosition (double fraction, bool wrapInLoop, bool resetCue);
    void setMediaSourcePosition (double positionMs);

    void setSeekLength (int id) noexcept { seekLength = id; }
    int getCurrentSeekLengthId() const noexcept { return seekLength; }
    /** CD frames are fixed; the others are beats of the track at speed 1 (500 ms when its
        tempo is unknown); 0 for ids outside 0..8. */
    double getSeekLengthFor (int id) const;
    double getCurrentSeekLength() const { return getSeekLengthFor (seekLength); }
    static juce::String getSeekLengthText (int id);
    /** Seek length of an id for a beat of beatMs. */
    static double getSeekLengthForBeat (int id, double beatMs) noexcept;
    /** A target outside a loop at the same offset inside it. */
    static double wrapIntoLoop (double positionMs, TimeRange loop) noexcept;

    /** A fast-search control's press: one step after a while, then one per tick while held
        with repeat, growing up to maxSmartSeekMultiplier seek lengths. */
    void smartSeek (bool backward, bool repeat, double multiplier);
    void stopSmartSeeking();

    //==============================================================================
    // Pitch and bend.
    void setPitch (double value);
    /** The fader for a speed; with autoRange the first range that holds it. */
    void setPitchDenormalized (double speed, bool autoRange);
    void setPitchRange (PlayerAudioProcessor::PitchRange range);
    void setPitchMode (PlayerAudioProcessor::PitchMode mode);
    /** The state gives the direction: one step after a while, then one per tick with repeat. */
    void pitchUp (PlayerAudioProcessor::PitchState state, bool repeat);
    void pitchDown (PlayerAudioProcessor::PitchState state, bool repeat);
    void stopPitching();
    void internalPitchUpDown (PlayerAudioProcessor::PitchState state);
    void resetPitch();
    /** The speed deviation a range allows (0.04 .. 1); 0 for other ids. */
    static double getPitchRangeDeviation (int range) noexcept;
    /** The "Bend State" request of a bend, -1 for other intensities. */
    static int getBendCommand (bool up, int intensity) noexcept;

    /** With autoOff the bend ends bendTimer ms after the last call. */
    void bendUp (bool autoOff, PitchBendIntensity intensity);
    void bendDown (bool autoOff, PitchBendIntensity intensity);
    void bendOff();

    void setLegatoMode (bool legato);
    /** False without media. */
    bool setReverse (bool reverse);

    //==============================================================================
    bool startScratching (bool autoStop);
    void stopScratching();
    bool startStuttering (bool autoStop);
    void stopStuttering();
    void setVinylMode (PlayerAudioProcessor::VinylMode mode);

    //==============================================================================
    void setBpm (double bpm);
    void setTappedBpm (double tappedBpm);

    //==============================================================================
    // Loops: the deck has loop 0 only; other numbers change nothing and report the
    // empty loop. False without media.
    bool loopIn (int n);
    /** Closes loop n at the current position (beats 0) or beats after its in point. */
    bool loopOut (int n, double beats);
    bool activateLoop (bool on, int n);
    bool setLoopIn (int n, double x, bool save);
    bool setLoopOut (int n, double x, bool save);
    bool offsetLoop (int n, bool forward, double d, bool save);
    /** d < 0 moves by count seek lengths. */
    bool offsetLoop (int n, bool forward, int count, double d, bool save);
    void notifyLoopChange (int n, bool save);
    Loop getActiveLoop();
    bool isPositionInLoop (double positionMs);
    bool isCurrentPositionInLoop();
    /** What the play position can still reach: to the track's end (its start in reverse)
        or to the playing loop's bounds. */
    TimeRange getActivePlaybackRange();

    /** Only loop 0 is kept in the track's peak file. */
    void updateLoopInPeak (int n, const Loop& loop);

    /** The deck's tap-tempo detector, tapped and shown by the deck panel. */
    TempoTapper tempoTapper;

    //==============================================================================
    void actionListenerCallback (const juce::String& message) override;
    void handleAsyncUpdate() override;
    void timerCallback (int timerId) override;
    void refreshNow (double frameTime) override;
    void settingChanged (const SettingsManager* manager, int settingId) override;
    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void tempoTapped (const TempoTapper* tapper, double bpm) override;

    void mediaDeleted (int) override {}
    void mediasDeleted (Vector<int>) override {}
    void playlistAdded (const juce::String&, const juce::Colour&, int) override {}
    void groupAdded (const juce::String&, const juce::Colour&, int) override {}
    void sessionClosed() override {}
    void mediaPlaylistChanged() override {}
    void labelChanged() override {}
    void mediaLibraryChanged() override {}
    /** Any thread: the collection tells on the thread that changed it. */
    void mediaPropertiesChanged (int id) override;

protected:
    bool updateLoopInSource() override;
    void startLooping() override;
    void stopLooping() override;
    void seekCallback (double milliseconds) override;

private:
    void unbindProcessor();
    void queueNotification (NotificationCallback callback, int value = 0, const Loop& loop = {}, bool flag1 = false,
                            bool flag2 = false, bool flag3 = false, int value2 = 0);
    void drainNotifications();
    void showPendingLoadError();
    void reportLoadError (MediaFormatManager::LoadingError error, bool silent);
    void onAnalysisDone();
    void refreshTapRange();
    float getParameter (int index) const;
    double getActualSpeed() const;
    void startTimerWithDeadline (int timerId, int milliseconds);
    bool isBeforeDeadline (int timerId);
    void endStutter();
    void setProcessorParameter (int index, float value);
    void internalSmartSeek (bool backward, int k);
    void smartSeekTick();
    void pitchTick();
    void bend (bool up, bool autoOff, int intensity);
    Loop getLoopOrEmpty (int n);
    bool setLoopPoint (int n, double x, bool save, bool outPoint);

    void sendListenerNewMediaInternal();
    void sendPositionChangeInternal();
    void sendDirectionChangeInternal();
    void sendPlaybackStateChangeInternal();
    void sendPitchChangeInternal();
    void sendPitchModeChangeInternal();
    void sendPitchRangeChangeInternal();
    void sendVinylModeChangeInternal();
    void sendCueStateChangeInternal();
    void sendCuePositionChangeInternal (int cue);
    void sendLoopStartInternal (int loop);
    void sendLoopStopInternal (int loop);
    void sendLoopChangedInternal (int loop, const Loop& value);
    void sendPeakBufferChangeInternal();
    void sendBpmChangeInternal();
    void sendBendStateChangeInternal (bool up, bool down);
    void sendEndOfTrackAlarmInternal (bool on);
    void sendMediaHasBeenModifiedInternal();

    static void sendListenerNewMediaCallback (Player*);
    static void sendPositionChangeCallback (Player*);
    static void sendDirectionChangeCallback (Player*);
    static void sendPlaybackStateChangeCallback (Player*);
    static void sendPitchChangeCallback (Player*);
    static void sendPitchModeChangeCallback (Player*);
    static void sendPitchRangeChangeCallback (Player*);
    static void sendVinylModeChangeCallback (Player*);
    static void sendCueStateChangeCallback (Player*);
    static void sendCuePositionChangeCallback (Player*);
    static void sendLoopStartCallback (Player*);
    static void sendLoopStopCallback (Player*);
    static void sendLoopChangedCallback (Player*);
    static void sendPeakBufferChangeCallback (Player*);
    static void sendBpmChangeCallback (Player*);
    static void sendBendStateChangeCallback (Player*);
    static void sendEndOfTrackAlarmCallback (Player*);
    static void sendMediaHasBeenModifiedCallback (Player*);

    template <typename Call>
    void forEachListener (Call&& call);

    std::unique_ptr<juce::AlertWindow> loadErrorBox;
    MediaFormatManager::LoadingError pendingLoadingError = MediaFormatManager::noError;
    MediaFormatManager::LoadingError lastErrorShown = MediaFormatManager::noError;
    AsynchonousDataStruct currentNotification;
    Queue<AsynchonousDataStruct, RealTimeCriticalSection> notificationQueue { 32 };
    std::vector<PlayerListener*> listeners;
    PlayerAudioProcessor* processor = nullptr;
    // The source this deck handed to its processor last: adopted, or still pending.
    MediaSource* loadedSource = nullptr;
    double lastReportedPosition = 0.0;
    bool scratchAutoStop = false;
    bool stutterAutoStop = false;
    int seekLength = seekOne;
    bool smartSeekBackward = false;
    bool smartSeekFirstStepPending = false;
    bool smartSeekRepeat = false;
    double smartSeekMultiplier = 1.0;
    bool smartSeekInLoop = false;
    PlayerAudioProcessor::PitchState pitchStepState = PlayerAudioProcessor::pitchStepNone;
    bool pitchFirstStepPending = false;
    bool pitchRepeat = false;
    // When timers 1 to 5 are due: the end of a self-ending gesture, a held control's
    // first step.
    std::array<double, 6> timerDeadlines {};
    bool alarmOn = false;
    // Read by collection workers.
    std::atomic<int> loadedMedium { 0 };
    bool analysisDone = false;
    bool cuesRestored = false;
    AutoPlaylistRole autoPlaylistRole = none;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Player)
};
} // namespace orva
