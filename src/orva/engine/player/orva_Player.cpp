/*
 * Drives one deck: commands become parameter changes, seeks and gesture calls on the processor,
 * and the results come back to the listeners. The processor reports a changed parameter on the
 * thread that made it; the send methods deliver at once on the message thread and otherwise queue
 * the notice for handleAsyncUpdate. open swaps the track, restores its loop and cues from the peak
 * data, and starts the analysis, whose notices arrive in actionListenerCallback. loadedSource is
 * the track the deck answers for, even before the audio thread has adopted it. Deadline timers end
 * or repeat held gestures, and refreshNow polls the position.
 */
#include "orva/engine/player/orva_Player.h"

#include <optional>

#include "orva/core/audio/orva_Peak.h"
#include "orva/core/audio/orva_StutteringAudioSource.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/utility/orva_PropertyValueTypes.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "trace/trace_Trace.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orva
{
namespace
{
using Id = KestruneSettingsProvider::SettingId;
using PAP = PlayerAudioProcessor;

// As the processors test it: the framework's own test takes a lock.
bool isMessageThread() noexcept
{
    // Without a message manager the answer is false, so a notice is queued rather than delivered
    // on an unknown thread.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();
}

bool hasScreen() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

/** A bool of the setting table, or its default when the program has no settings. */
bool boolSetting (int id, bool defaultValue)
{
    auto* manager = getSettingsManager();
    return manager != nullptr && manager->hasSetting (id) ? manager->getValueOf (id).asBool() : defaultValue;
}

double clampToLength (double ms, double length) { return ms < 0.0 ? 0.0 : (ms > length ? length : ms); }
} // namespace

//==============================================================================
Player::Player (PlayerAudioProcessor* processorToUse) : LoopController (1)
{
    // The base is built with a single loop, so 0 is the one loop number in range throughout this
    // class.
    setAnimated (true);

    if (processorToUse != nullptr)
        setPlayerAudioProcessor (processorToUse);

    if (auto* manager = getSettingsManager())
        manager->addListener (this);

    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->addListener (this);

    tempoTapper.addListener (this);

    // The recorder hears every deck first, so that a recording armed for auto-start
    // begins before any panel reacts to the play.
    if (auto* recorder = Recorder::getInstance())
        addListener (recorder);
}

Player::~Player()
{
    // Pending updates and timers go first, so that none of them calls into a deck that is half
    // taken down.
    cancelPendingUpdate();
    stopTimer (scratchTimerId);
    stopTimer (stutterTimerId);
    stopTimer (bendTimerId);
    stopTimer (smartSeekTimerId);
    stopTimer (pitchTimerId);

    if (loadedSource != nullptr)
        loadedSource->removeActionListener (this);

    unbindProcessor();

    // Written at once, as no timer can be relied on from here. Peaks that are not complete yet are
    // not written: writePeakFile refuses them.
    if (loadedSource != nullptr)
        loadedSource->savePeak (true);

    if (loadErrorBox != nullptr)
    {
        // Ends the modal state before the box is deleted, as runModalLoop may still be running on
        // it.
        if (loadErrorBox->isCurrentlyModal (false))
            loadErrorBox->exitModalState (0);

        loadErrorBox.reset();
    }

    tempoTapper.removeListener (this);

    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->removeListener (this);

    if (auto* manager = getSettingsManager())
        manager->removeListener (this);
}

void Player::unbindProcessor()
{
    if (processor == nullptr)
        return;

    processor->removeListener (this);

    {
        // Between two blocks, so that no block is still inside this deck's callback.
        const AudioIO::Lock lock;
        // The processor holds a plain pointer to this deck as callback data, so it has to be
        // cleared before the deck goes away or moves to another processor.
        processor->setScratchRelativeCallback (nullptr, nullptr);
    }

    processor->setScratchMinGlideSize (PAP::defaultMouseScratchMinGlideSize);
    processor = nullptr;
}

void Player::setPlayerAudioProcessor (PlayerAudioProcessor* newProcessor)
{
    if (loadedSource != nullptr)
        loadedSource->removeActionListener (this);

    // Has to run while processor still names the old one, since that is the one it detaches from.
    // With a null newProcessor the deck is left detached and without a track.
    unbindProcessor();
    processor = newProcessor;
    loadedSource = nullptr;
    loadedMedium = 0;

    if (processor == nullptr)
        return;

    processor->addListener (this);

    {
        const AudioIO::Lock lock;
        processor->setScratchRelativeCallback (&Player::getScratchRelativeAudioCallback, this);
    }

    processor->setScratchMinGlideSize (PAP::defaultMouseScratchMinGlideSize);

    // A processor may come with a track already in it; the deck takes that track over and listens
    // to its analysis.
    loadedSource = processor->getMediaSource();

    if (loadedSource != nullptr)
    {
        loadedMedium = loadedSource->getMediaReference().getID();
        loadedSource->addActionListener (this);
    }

    refreshTapRange();
}

double Player::getScratchRelativeAudioCallback (void* deckPointer)
{
    // Called by the processor for a relative scratch, with the deck as its data. The deck passes
    // the call on to whichever gesture has claimed it, and answers 0, no movement, when none has.
    auto* deck = static_cast<Player*> (deckPointer);

    if (deck == nullptr)
        return 0.0;

    // Data before the function: a gesture's release clears the function first, and both
    // change only between blocks.
    auto* data = deck->scratchRelativeCallbackData.load (std::memory_order_acquire);
    const auto callback = deck->scratchRelativeCallback.load (std::memory_order_acquire);
    return callback != nullptr ? callback (data) : 0.0;
}

bool Player::claimScratch (PlayerAudioProcessor::ScratchRelativeCallback callback, void* data)
{
    const AudioIO::Lock lock;

    // First come, first served: a second gesture is refused until releaseScratch. A caller that
    // gets false must not release, since releaseScratch clears the slot without asking who holds
    // it.
    if (scratchRelativeCallback.load() != nullptr)
        return false;

    scratchRelativeCallbackData = data;
    scratchRelativeCallback = callback;
    return true;
}

void Player::releaseScratch()
{
    const AudioIO::Lock lock;
    scratchRelativeCallback = nullptr;
    scratchRelativeCallbackData = nullptr;
}

// Duplicates are not filtered: a listener added twice is called twice, and removeListener takes
// out one entry at a time.
void Player::addListener (PlayerListener* listener) { listeners.push_back (listener); }

void Player::removeListener (PlayerListener* listener)
{
    const auto found = std::find (listeners.begin(), listeners.end(), listener);

    if (found != listeners.end())
        listeners.erase (found);
}

// A listener added by a callback goes to the end of the list and is reached in the same walk.
template <typename Call>
void Player::forEachListener (Call&& call)
{
    // By index with the size read again: a listener may leave during the walk.
    for (size_t i = 0; i < listeners.size(); ++i)
        call (*listeners[i]);
}

//==============================================================================
float Player::getParameter (int index) const { return processor != nullptr ? processor->getParameter (index) : 0.0f; }

// 1.0 without a processor, so that tempo sums that multiply or divide by the speed leave the
// track's own tempo unchanged.
double Player::getActualSpeed() const { return processor != nullptr ? processor->getActualSpeedValue() : 1.0; }

MediaSource* Player::getMediaSource() const { return loadedSource; }

int Player::getMedia() const { return loadedSource != nullptr ? loadedSource->getMediaReference().getID() : 0; }

juce::String Player::getMediaFriendlyName() const
{
    if (loadedSource == nullptr)
        return TRANS ("no media");

    // Looked up again: the deck keeps playing a medium the collection has deleted, whose
    // properties the track's own reference still points at.
    return MediaReference (loadedSource->getMediaReference().getID()).getFriendlyName();
}

double Player::getMediaLengthInMilliseconds() const
{
    return processor != nullptr ? processor->getMediaLengthInMilliseconds() : 0.0;
}

bool Player::isLoadedSourceAdopted() const
{
    // False between the hand-over in open and the block in which the audio thread takes the track.
    // During that time the processor's position and tempo still belong to the previous track.
    return processor != nullptr && processor->getMediaSource() == loadedSource;
}

double Player::getCurrentPositionInMilliseconds() const
{
    if (processor == nullptr)
        return 0.0;

    // Until the audio thread takes the loaded source, the processor's stages still stand
    // where the previous track was: the new track starts where the deck asked it to.
    if (! isLoadedSourceAdopted())
    {
        double requested = 0.0;
        return processor->getPendingSeekPosition (requested) ? requested : 0.0;
    }

    return processor->getCurrentPositionInMilliseconds();
}

double Player::getPlaybackPositionInMilliseconds() { return getCurrentPositionInMilliseconds(); }

double Player::getSampleRate() const { return processor != nullptr ? processor->getSampleRate() : 0.0; }

double Player::getPeakProgress() const { return loadedSource != nullptr ? loadedSource->getPeakProgress() : 0.0; }

const SampleBuffer<unsigned char>* Player::getPeakBuffer() const
{
    return loadedSource != nullptr ? loadedSource->getPeakBuffer() : nullptr;
}

double Player::getPeakGrainSizeInMs() const
{
    return loadedSource != nullptr ? loadedSource->getPeakGrainSizeInMs() : MediaSource::getDefaultPeakGrainSizeInMs();
}

double Player::getBpm() const
{
    // The processor writes "BPM" at every block, from the source it plays.
    if (! isLoadedSourceAdopted())
        return getBpmAt (static_cast<float> (getActualSpeed()));

    // The parameter runs from 0 to 1 over the tempo range, so 0.5 means the tempo halfway between
    // minBpm and maxBpm.
    return PAP::minBpm + (PAP::maxBpm - PAP::minBpm) * getParameter (PAP::bpmIndex);
}

// The track's own tempo scaled by the speed: 120 at a speed of 1.1 gives 132, and a speed of 1
// gives the tempo of the track itself.
double Player::getBpmAt (float speed) const { return loadedSource != nullptr ? loadedSource->getBpm() * speed : 0.0; }

int Player::getFirstPitchRangeIdFor (float speed) const
{
    return processor != nullptr ? processor->getFirstPitchRangeIdFor (speed) : PAP::pitchRange100;
}

bool Player::isPlaying() const { return processor != nullptr && processor->isPlaying(); }
bool Player::isCueing() const { return processor != nullptr && processor->isCueing(); }
bool Player::isScratching() const { return processor != nullptr && processor->isScratching(); }
bool Player::isScratchingAllowed() const { return processor != nullptr && processor->isScratchingAllowed(); }
bool Player::isStuttering() const { return processor != nullptr && processor->isStuttering(); }
bool Player::isReverse() const { return processor != nullptr && processor->isReverse(); }
bool Player::isPlaybackReversed() { return isReverse(); }
bool Player::isLooping() const { return loadedSource != nullptr && loadedSource->isLooping(); }
bool Player::isPlaybackLooping() { return isLooping(); }

void Player::switchMasterOrSlave() noexcept
{
    // Swaps the two roles; a deck with neither role keeps what it has.
    if (autoPlaylistRole == master)
        autoPlaylistRole = slave;
    else if (autoPlaylistRole == slave)
        autoPlaylistRole = master;
}

void Player::savePeak (bool now)
{
    // Before the peaks are complete there is nothing to save, and the end of the analysis requests
    // its own save.
    if (loadedSource != nullptr && loadedSource->isPeakComplete())
        loadedSource->savePeak (now);
}

//==============================================================================
// Loop hooks.
bool Player::updateLoopInSource()
{
    if (loadedSource == nullptr)
        return false;

    // False leaves the looping stage with the range it had: an invalid loop is not passed on, and
    // the source refuses one that reaches beyond the track.
    const auto& loop = getLoopConst (getActiveLoopNum());
    return loop.isValid() && loadedSource->setLoopInLoopingSource (loop.getRange());
}

void Player::startLooping()
{
    if (loadedSource != nullptr)
        loadedSource->startLooping();
}

void Player::stopLooping()
{
    if (loadedSource != nullptr)
        loadedSource->stopLooping();
}

void Player::seekCallback (double milliseconds) { setMediaSourcePosition (milliseconds); }

void Player::updateLoopInPeak (int n, const Loop& loop)
{
    // The peak data holds a single loop, so a change to another number is not stored.
    if (n != 0 || loadedSource == nullptr || loadedSource->getPeak() == nullptr)
        return;

    // Start and end in track time: going backwards the out point is the start.
    const auto range = loop.getRange();
    const bool startSet = loop.isReversed() ? loop.isOutSet() : loop.isInSet();
    const bool endSet = loop.isReversed() ? loop.isInSet() : loop.isOutSet();
    // -1 marks a point that is not set. A reversed loop with just its in point set is therefore
    // stored without a start and with an end.
    const double a = startSet ? range.start : -1.0;
    const double b = endSet ? range.start + range.length : -1.0;

    loadedSource->getPeak()->setLoop (a, b);

    // Until the analysis is complete the loop stays in memory and goes into the file with the save
    // that follows the analysis.
    if (loadedSource->isPeakComplete())
        loadedSource->savePeak (false);
}

Loop Player::getLoopOrEmpty (int n) { return isInRange (n) ? getUpdatedLoop (n) : Loop::emptyLoop; }

bool Player::loopIn (int n)
{
    if (loadedSource == nullptr)
        return false;

    if (! isInRange (n))
    {
        // Listeners are told even for a number outside the loops, with the empty loop, so that
        // they can fall back to showing no loop.
        sendLoopChanged (n, Loop::emptyLoop);
        return false;
    }

    getUpdatedLoop (n); // the in point follows the direction the deck plays in
    const bool ok = LoopController::loopIn (n, getCurrentPositionInMilliseconds());
    // Fetched again, because the call above has changed the loop; listeners and the peak data must
    // get the new points.
    const auto loop = getUpdatedLoop (n);
    sendLoopChanged (n, loop);
    updateLoopInPeak (n, loop);
    return ok;
}

bool Player::loopOut (int n, double beats)
{
    if (loadedSource == nullptr || ! isInRange (n))
        return false;

    const auto current = getUpdatedLoop (n);

    if (! current.isInSet())
        return false;

    double out = getCurrentPositionInMilliseconds();

    if (beats > 0.0)
    {
        // Tempo at speed 1, because loop points are counted in track time, which does not stretch
        // with the pitch.
        double bpm = getBpmAt (1.0f);
        // A tempo below 1, which includes "not known yet", is replaced by 120 to keep the loop
        // length finite and usable.
        if (static_cast<int> (bpm) == 0)
            bpm = 120.0;

        // Four beats at 120 BPM make 4 * 60000 / 120 = 2000 ms.
        const double length = beats * 60000.0 / bpm;
        // In reverse the deck reaches smaller times later, so the out point lies before the in
        // point.
        out = isReverse() ? current.getIn() - length : current.getIn() + length;
    }

    // No beats, or fewer than none, is a loop closed by hand.
    LoopController::loopOut (n, clampToLength (out, getMediaLengthInMilliseconds()), beats > 0.0 ? beats : 0.0);

    const auto loop = getUpdatedLoop (n);
    sendLoopChanged (n, loop);
    updateLoopInPeak (n, loop);
    return true;
}

bool Player::activateLoop (bool on, int n)
{
    if (loadedSource == nullptr)
        return false;

    if (! on)
    {
        stopLooping();
        sendLoopStop (n);
        // False here is not a failure: the result says whether loop n is now playing, and after
        // switching off it is not.
        return false;
    }

    // The controller keeps the previous active loop when the source refuses this one.
    if (! loop (true, n))
    {
        // A refusal is reported as a stop, so that a listener which already shows the loop as on
        // goes back to off.
        sendLoopStop (n);
        return false;
    }

    sendLoopStart (n);
    return true;
}

bool Player::setLoopPoint (int n, double x, bool save, bool outPoint)
{
    if (loadedSource == nullptr)
        return false;

    bool ok = false;
    // A negative time sets nothing, but the listeners are still told below and so get the
    // unchanged loop.
    if (x >= 0.0)
    {
        getUpdatedLoop (n); // the points follow the direction the deck plays in
        ok = outPoint ? setOutLoop (n, x) : setInLoop (n, x);
    }

    notifyLoopChange (n, save);
    return ok;
}

bool Player::setLoopIn (int n, double x, bool save) { return setLoopPoint (n, x, save, false); }

bool Player::setLoopOut (int n, double x, bool save) { return setLoopPoint (n, x, save, true); }

bool Player::offsetLoop (int n, bool forward, double d, bool save)
{
    if (loadedSource == nullptr || ! moveLoop (n, forward ? d : -d))
        return false;

    // Without save neither the listeners nor the peak data hear of the move; the caller has to
    // notify if others are to know.
    if (save)
        notifyLoopChange (n, true);

    return true;
}

bool Player::offsetLoop (int n, bool forward, int count, double d, bool save)
{
    // A negative d is not a distance but the request to use count times the current seek length.
    // The direction comes from forward alone.
    return offsetLoop (n, forward, d < 0.0 ? count * getCurrentSeekLength() : d, save);
}

void Player::notifyLoopChange (int n, bool save)
{
    const auto loop = getLoopOrEmpty (n);
    sendLoopChanged (n, loop);

    if (save)
        updateLoopInPeak (n, loop);
}

Loop Player::getActiveLoop()
{
    if (loadedSource == nullptr)
        return Loop::emptyLoop;

    return getLoopOrEmpty (getActiveLoopNum());
}

bool Player::isPositionInLoop (double x) { return isLooping() && getActiveLoop().contains (x); }

bool Player::isCurrentPositionInLoop() { return isPositionInLoop (getCurrentPositionInMilliseconds()); }

TimeRange Player::getActivePlaybackRange()
{
    if (loadedSource == nullptr)
        return {};

    const double length = getMediaLengthInMilliseconds();
    // Uses the position last reported to the listeners, so the range agrees with what they show.
    const double p = length == 0.0 ? 0.0 : lastReportedPosition;
    const bool reverse = isReverse();
    double start = reverse ? 0.0 : p;
    double end = reverse ? p : length;
    const auto loop = getActiveLoop();

    if (loop.isActive() && isLooping())
    {
        if (! reverse)
        {
            // A loop edge is used when the position has yet to reach it. At 4000 in a track of
            // 10000 ms, a loop from 3000 to 5000 gives that loop, and one from 6000 to 8000 gives
            // 4000 to 8000.
            if (loop.getOut() >= p)
                end = loop.getOut();
            if (loop.getIn() <= p)
                start = loop.getIn();
        }
        else
        {
            // The same tests mirrored: going backwards the out point is the earlier edge, so it
            // bounds the start and the in point bounds the end.
            if (loop.getOut() <= p)
                start = loop.getOut();
            if (loop.getIn() >= p)
                end = loop.getIn();
        }
    }

    return { start, end - start };
}

//==============================================================================
// Transport.
void Player::endStutter()
{
    // Tested first, because stopStuttering also writes the cue state, which a plain play or cue
    // press must not trigger.
    if (isStuttering())
        stopStuttering();
}

void Player::play()
{
    endStutter();
    // The playback state is decoded in steps of a half: 0 plays and 0.5 pauses.
    setProcessorParameter (PAP::playbackStateIndex, 0.0f);
}

void Player::pause() { setProcessorParameter (PAP::playbackStateIndex, 0.5f); }

void Player::playPause()
{
    // A stuttering deck counts as playing, yet the press means "play on".
    if (isPlaying() && ! isStuttering())
    {
        pause();
        return;
    }

    endStutter();
    setProcessorParameter (PAP::playbackStateIndex, 0.0f);
}

void Player::cuePlay (int)
{
    // The cue number is not used; the cue state applies to the main cue.
    endStutter();
    setProcessorParameter (PAP::cueStateIndex, 0.5f);
}

void Player::cuePause (int)
{
    endStutter();
    setProcessorParameter (PAP::cueStateIndex, 0.0f);
}

void Player::playFromCue (int cue)
{
    endStutter();

    if (cue == 0)
    {
        // The same writes as cuePlay, play and cuePause, one after the other. The order matters:
        // play must be in force before the cue is let go, so that the deck runs on.
        setProcessorParameter (PAP::cueStateIndex, 0.5f);
        setProcessorParameter (PAP::playbackStateIndex, 0.0f);
        setProcessorParameter (PAP::cueStateIndex, 0.0f);
    }
    else if (cue >= 1 && cue <= 3 && loadedSource != nullptr)
    {
        // Cues 1 to 3 move the position and reset the cue state but leave the playback state as it
        // is. Other numbers do nothing beyond ending a stutter.
        seekTo (getCue (cue), false, true);
    }
}

void Player::reset (bool resetCues, bool clearAllLoops)
{
    // Gestures end before the processor is reset, so that their timers cannot fire into the fresh
    // state.
    stopStuttering();
    stopScratching();

    if (processor != nullptr)
        processor->reset (resetCues);

    if (clearAllLoops)
        clearLoops();
}

void Player::setProcessorParameter (int index, float value)
{
    if (processor != nullptr)
        processor->setParameter (index, value);
}

//==============================================================================
// Cue points and seeks.
int Player::getParameterIndexFromCuePoint (int cue) noexcept
{
    // Maps a cue number to the parameter that holds its position. -1 means there is no such cue,
    // and callers must test for it before they touch the processor.
    switch (cue)
    {
        case 0: return PAP::cuePointIndex;
        case 1: return PAP::locator1Index;
        case 2: return PAP::locator2Index;
        case 3: return PAP::locator3Index;
        default: return -1;
    }
}

int Player::getParameterIndexIsCuePointSet (int cue) noexcept
{
    // Cue 0 has no such flag and gives -1, which callers read as "counts as set", not as an
    // unknown cue.
    switch (cue)
    {
        case 1: return PAP::locator1SetIndex;
        case 2: return PAP::locator2SetIndex;
        case 3: return PAP::locator3SetIndex;
        default: return -1;
    }
}

// Cue numbers come from MIDI mappings too, and the processor's parameters are not
// range-checked: a number without a slot must not reach them.
double Player::getCue (int cue) const
{
    const int index = getParameterIndexFromCuePoint (cue);

    // -1 cannot be mistaken for a position, as a stored cue is a fraction of the length from 0
    // upwards.
    if (loadedSource == nullptr || index < 0)
        return -1.0;

    return loadedSource->fromNormalizedPosition (getParameter (index));
}

bool Player::setCuePoint (int cue, double x)
{
    const int index = getParameterIndexFromCuePoint (cue);

    if (loadedSource == nullptr || processor == nullptr || index < 0)
        return false;

    // Exactly -1 asks for the place where the deck is now.
    if (x == -1.0)
        x = getCurrentPositionInMilliseconds();

    // The flag goes before the position: the position change triggers sendCuePositionChange, which
    // reads the flag to tell listeners and peak data whether the cue is set.
    if (const int setIndex = getParameterIndexIsCuePointSet (cue); setIndex >= 0)
        processor->setParameter (setIndex, 1.0f);

    const double length = getMediaLengthInMilliseconds();
    // Stored as a fraction of the track: 30000 ms of 120000 gives 0.25. With a length of 0 nothing
    // is written, which avoids a division by zero.
    if (length > 0.0)
        processor->setParameter (index, static_cast<float> (clampToLength (x, length) / length));

    // The main cue also serves as the in point of loop 0 until that loop has both its points; a
    // complete loop is left alone.
    if (cue == 0)
    {
        if (isLoopInPointSet (0) && isLoopOutPointSet (0))
            return true;

        if (x >= 0.0)
        {
            // Called for its effect: it brings the loop's direction up to date before the point is
            // set.
            getUpdatedLoop (0);
            setInLoop (0, x);
        }

        const auto loop = getUpdatedLoop (0);
        sendLoopChanged (0, loop);
        updateLoopInPeak (0, loop);
    }

    return true;
}

void Player::resetCuePoint (int cue)
{
    const int index = getParameterIndexFromCuePoint (cue);

    if (processor == nullptr || index < 0)
        return;

    // The flag is cleared before the position for the same reason as in setCuePoint: the notice
    // about the position reads it.
    if (const int setIndex = getParameterIndexIsCuePointSet (cue); setIndex >= 0)
        processor->setParameter (setIndex, 0.0f);

    processor->setParameter (index, 0.0f);
}

double Player::wrapIntoLoop (double x, TimeRange loop) noexcept
{
    const double s = loop.start;
    const double len = loop.length;

    // An empty loop cannot be wrapped into, and fmod by 0 would give NaN.
    if (len <= 0.0)
        return x;

    // With a loop from 1000 and 500 long, 1700 lies 700 past the start and becomes 1000 + 200 =
    // 1200.
    if (x >= s)
        x = s + std::fmod (x - s, len);

    // Counted back from the end: in the same loop 800 lies 200 before the start and becomes 1500 -
    // 200 = 1300.
    if (x < s)
        x = s + len - std::fmod (s - x, len);

    return x;
}

void Player::seekTo (double positionMs, bool wrapInLoop, bool resetCue)
{
    if (loadedSource == nullptr || processor == nullptr)
        return;

    if (wrapInLoop && isLooping())
    {
        const auto& loop = getLoopConst (0);

        // Wrapping applies when the deck is inside the loop at this moment. From outside it, the
        // same call may seek anywhere.
        if (loop.isValid() && loop.getLength() > 0.0 && loop.contains (getCurrentPositionInMilliseconds()))
            positionMs = wrapIntoLoop (positionMs, loop.getRange());
    }

    processor->seekTo (positionMs);

    const bool stuttering = isStuttering();

    // A self-ending stutter lasts until a while after the last seek.
    if (stuttering && stutterAutoStop)
        startTimerWithDeadline (stutterTimerId, stutterTimer);

    // During a stutter the cue state is left alone; stopStuttering writes it when the gesture
    // ends.
    if (! stuttering && resetCue)
        processor->setParameter (PAP::cueStateIndex, 1.0f);
}

void Player::seekRelative (double d, bool wrapInLoop, bool resetCue)
{
    seekTo (getCurrentPositionInMilliseconds() + d, wrapInLoop, resetCue);
}

void Player::seekForward (double d, bool wrapInLoop, bool resetCue)
{
    seekTo (getCurrentPositionInMilliseconds() + d, wrapInLoop, resetCue);
}

void Player::seekBackward (double d, bool wrapInLoop, bool resetCue)
{
    seekTo (getCurrentPositionInMilliseconds() - d, wrapInLoop, resetCue);
}

void Player::seekForward (int n, bool resetCue) { seekForward (n * getCurrentSeekLength(), false, resetCue); }

void Player::seekBackward (int n, bool resetCue) { seekBackward (n * getCurrentSeekLength(), false, resetCue); }

void Player::seekToNormalizedPosition (double fraction, bool wrapInLoop, bool resetCue)
{
    const double length = getMediaLengthInMilliseconds();
    // Clamped here, so a fraction of 1.5 goes to the end and a negative one to the start.
    seekTo (clampToLength (length * fraction, length), wrapInLoop, resetCue);
}

void Player::setMediaSourcePosition (double positionMs)
{
    if (processor != nullptr)
        processor->seekTo (positionMs);

    sendPositionChange();
}

double Player::getSeekLengthForBeat (int id, double beat) noexcept
{
    // beat is the length of one beat in ms. The CD step is one frame and does not depend on the
    // tempo; an unknown id gives 0, so that a seek with it stays in place.
    switch (id)
    {
        case seekCD: return 1000.0 / StutteringAudioSource::cdFramesPerSeconds;
        case seekEighth: return beat * 0.125;
        case seekQuarter: return beat * 0.25;
        case seekHalf: return beat * 0.5;
        case seekOne: return beat;
        case seekTwo: return beat * 2.0;
        case seekFour: return beat * 4.0;
        case seekEight: return beat * 8.0;
        case seekSixteen: return beat * 16.0;
        default: return 0.0;
    }
}

double Player::getSeekLengthFor (int id) const
{
    const double bpm = getBpmAt (1.0f);
    // A beat at 120 BPM lasts 500 ms, which is also the length assumed while no tempo is known.
    // Speed 1 is used because seeks are counted in track time.
    return getSeekLengthForBeat (id, bpm > 0.0 ? 60000.0 / bpm : 500.0);
}

juce::String Player::getSeekLengthText (int id)
{
    // Indexed by the seek length id, so the order here has to follow the values of those ids.
    static const char* const texts[] = { "CD", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16" };
    return id >= 0 && id < static_cast<int> (std::size (texts)) ? juce::String (texts[id]) : juce::String();
}

//==============================================================================
// Smart seek.
void Player::smartSeek (bool backward, bool repeat, double multiplier)
{
    smartSeekBackward = backward;
    smartSeekRepeat = repeat;
    smartSeekMultiplier = multiplier;
    // The first step is held back until the initial delay has passed or the button is released,
    // whichever comes first; the flag makes sure that it happens once.
    smartSeekFirstStepPending = true;
    smartSeekInLoop = processor != nullptr && processor->isPlaybackInsideLoop();
    startTimerWithDeadline (smartSeekTimerId, smartSeekInitialDelay);
}

void Player::stopSmartSeeking()
{
    stopTimer (smartSeekTimerId);

    // Released before the first step: a press is one step.
    if (smartSeekFirstStepPending)
    {
        smartSeekFirstStepPending = false;
        internalSmartSeek (smartSeekBackward, 1);
    }
}

void Player::smartSeekTick()
{
    // The multiplier is cut to a whole number, so steps grow in jumps: starting from 1.0 and
    // rising by 0.1, it takes about ten ticks before a step is twice as long.
    internalSmartSeek (smartSeekBackward, std::min (static_cast<int> (smartSeekMultiplier), maxSmartSeekMultiplier));

    if (smartSeekFirstStepPending)
    {
        smartSeekFirstStepPending = false;

        // After the first step the wait changes from the initial delay to the shorter cycle of
        // repeated steps, or ends when the press does not repeat.
        if (smartSeekRepeat)
            startTimer (smartSeekTimerId, smartSeekDelay);
        else
            stopTimer (smartSeekTimerId);
    }

    if (smartSeekMultiplier < maxSmartSeekMultiplier)
        smartSeekMultiplier += 0.1;
}

void Player::internalSmartSeek (bool backward, int k)
{
    if (loadedSource == nullptr || processor == nullptr)
        return;

    const double c = getCurrentPositionInMilliseconds();
    const double length = getMediaLengthInMilliseconds();
    smartSeekInLoop = processor->isPlaybackInsideLoop();
    double step = getCurrentSeekLength() * k;

    // The step is shortened so that the target stays in the track: at 300 ms a backward step of
    // 500 becomes 300.
    if (backward && c - step < 0.0)
        step = c;
    else if (! backward && c + step > length)
        step = length - c;

    if (smartSeekInLoop)
    {
        // Inside a playing loop the loop travels, and the position only when it must.
        if (! moveLoop (0, backward ? -step : step))
        {
            stopTimer (smartSeekTimerId);
            return;
        }

        // When the loop has moved away from the position, the position follows by the same step
        // and keeps its place in it. A loop from 1000 to 1500 moved by 500 takes 1200 to 1700.
        if (! getLoopConst (0).contains (c))
            seekTo (backward ? c - step : c + step, false, true);
    }
    else if (backward)
    {
        // The cue state is reset when the deck is not playing; during playback the seek leaves it
        // alone.
        seekBackward (step, false, ! isPlaying());
    }
    else
    {
        seekForward (step, false, ! isPlaying());
    }

    sendLoopChanged (0, getUpdatedLoop (0));
}

//==============================================================================
// Pitch and bend.
double Player::getPitchRangeDeviation (int range) noexcept
{
    // Indexed by the pitch range id: 0.08 lets the speed run from 0.92 to 1.08, and 1.0 from 0 to
    // 2. The six entries match the division by 5 that turns a range id into its parameter.
    static constexpr double deviations[] = { 0.04, 0.06, 0.08, 0.16, 0.32, 1.0 };
    return range >= 0 && range < static_cast<int> (std::size (deviations)) ? deviations[range] : 0.0;
}

int Player::getBendCommand (bool up, int intensity) noexcept
{
    // The values are steps of the bend state parameter, which bend divides by 6. 0 is left out
    // here because it means no bend.
    switch (intensity)
    {
        case normalBend: return up ? 1 : 2;
        case fineBend: return up ? 5 : 6;
        case coarseBend: return up ? 3 : 4;
        default: return -1;
    }
}

void Player::setPitch (double value) { setProcessorParameter (PAP::pitchValueIndex, static_cast<float> (value)); }

void Player::setPitchDenormalized (double speed, bool autoRange)
{
    if (processor == nullptr)
        return;

    // The reachable speeds are 1 - d to 1 + d, with d taken from the range now in force.
    double d = getPitchRangeDeviation (processor->getActivePitchRangeId());

    if (autoRange && (speed < 1.0 - d || speed > 1.0 + d))
    {
        const int range = getFirstPitchRangeIdFor (static_cast<float> (speed));
        processor->setParameter (PAP::pitchRangeIndex, static_cast<float> (range) / 5.0f);
        // Read again from the processor, because the fader value below must be worked out against
        // the range that is now active.
        d = getPitchRangeDeviation (processor->getActivePitchRangeId());
    }

    const double low = 1.0 - d;
    const double high = 1.0 + d;
    // The fader runs the other way round, with 0 as the fastest speed. At a deviation of 0.08 a
    // speed of 1.04 gives 1 - 0.12 / 0.16 = 0.25.
    processor->setParameter (PAP::pitchValueIndex, static_cast<float> (1.0 - (speed - low) / (high - low)));
}

void Player::setPitchRange (PlayerAudioProcessor::PitchRange range)
{
    setProcessorParameter (PAP::pitchRangeIndex, static_cast<float> (range) / 5.0f);
}

void Player::setPitchMode (PlayerAudioProcessor::PitchMode mode)
{
    setProcessorParameter (PAP::pitchModeIndex, static_cast<float> (mode) * 0.5f);
}

void Player::pitchUp (PlayerAudioProcessor::PitchState state, bool repeat)
{
    // state holds the step and its direction, which is why pitchDown can share this method. As
    // with the smart seek, the first step waits for the initial delay or the release.
    pitchStepState = state;
    pitchFirstStepPending = true;
    pitchRepeat = repeat;
    startTimerWithDeadline (pitchTimerId, pitchInitialDelay);
}

void Player::pitchDown (PlayerAudioProcessor::PitchState state, bool repeat) { pitchUp (state, repeat); }

void Player::pitchTick()
{
    internalPitchUpDown (pitchStepState);

    if (pitchFirstStepPending)
    {
        // The first step is done, so a release from now on must not add another; the repeat then
        // goes on at pitchDelay.
        pitchFirstStepPending = false;

        if (pitchRepeat)
            startTimer (pitchTimerId, pitchDelay);
        else
            stopTimer (pitchTimerId);
    }
}

void Player::stopPitching()
{
    stopTimer (pitchTimerId);

    // A release before the first tick still makes one step, so a short press is not lost.
    if (pitchFirstStepPending)
    {
        pitchFirstStepPending = false;
        internalPitchUpDown (pitchStepState);
    }
}

void Player::internalPitchUpDown (PlayerAudioProcessor::PitchState state)
{
    setProcessorParameter (PAP::pitchStateIndex, static_cast<float> (state) / 7.0f);
}

void Player::resetPitch() { internalPitchUpDown (PAP::pitchStepReset); }

void Player::bend (bool up, bool autoOff, int intensity)
{
    // An intensity that is not known writes no parameter, so the bend stays as it was.
    if (const int command = getBendCommand (up, intensity); command >= 0)
        setProcessorParameter (PAP::bendStateIndex, static_cast<float> (command) / 6.0f);

    if (autoOff)
        startTimerWithDeadline (bendTimerId, bendTimer);
}

void Player::bendUp (bool autoOff, PitchBendIntensity intensity) { bend (true, autoOff, intensity); }

void Player::bendDown (bool autoOff, PitchBendIntensity intensity) { bend (false, autoOff, intensity); }

void Player::bendOff()
{
    setProcessorParameter (PAP::bendStateIndex, 0.0f);
    stopTimer (bendTimerId);
}

void Player::setLegatoMode (bool legato) { setProcessorParameter (PAP::legatoModeIndex, legato ? 1.0f : 0.0f); }

bool Player::setReverse (bool reverse)
{
    if (loadedSource == nullptr || processor == nullptr)
        return false;

    const bool wasReverse = isReverse();
    processor->setReverse (reverse);

    // The direction is read back from the processor, not taken from the argument, so listeners
    // hear about it when it really changed. The result is true even when it did not.
    if (isReverse() != wasReverse)
        sendDirectionChange();

    return true;
}

//==============================================================================
// Gestures.
bool Player::startScratching (bool autoStop)
{
    // A stutter ends even when scratching then turns out not to be allowed.
    stopStuttering();

    if (! isScratchingAllowed())
        return false;

    scratchAutoStop = autoStop;

    if (autoStop)
        startTimerWithDeadline (scratchTimerId, scratchTimer);

    processor->startScratching();
    return true;
}

void Player::stopScratching()
{
    if (processor != nullptr)
        processor->stopScratching();

    // Stopped here because this method is also called by hand, before the timer has run out;
    // timerCallback relies on it as well to make the timer fire once.
    stopTimer (scratchTimerId);
    scratchAutoStop = false;

    if (processor != nullptr)
        processor->setParameter (PAP::cueStateIndex, 1.0f);
}

bool Player::startStuttering (bool autoStop)
{
    // Stuttering starts from a deck at rest. As a stuttering deck counts as playing, a second
    // start during a stutter is refused too.
    if (processor == nullptr || isPlaying() || isCueing())
        return false;

    processor->startStuttering();
    stutterAutoStop = autoStop;

    if (autoStop)
        startTimerWithDeadline (stutterTimerId, stutterTimer);

    return true;
}

void Player::stopStuttering()
{
    if (processor != nullptr)
        processor->stopStuttering();

    // Ends the automatic stop together with the gesture; otherwise the timer left over would cut
    // short the next stutter.
    stopTimer (stutterTimerId);
    stutterAutoStop = false;

    if (processor != nullptr)
        processor->setParameter (PAP::cueStateIndex, 1.0f);
}

void Player::setVinylMode (PlayerAudioProcessor::VinylMode mode)
{
    if (processor == nullptr)
        return;

    // Each mode has its own gesture: stuttering belongs to vinyl off and scratching to vinyl on,
    // so the one that the new mode lacks is ended before the switch.
    if (isStuttering() && mode == PAP::vinylOn)
        stopStuttering();
    else if (isScratching() && mode == PAP::vinylOff)
        stopScratching();

    processor->setParameter (PAP::vinylModeIndex, static_cast<float> (mode));
}

//==============================================================================
// Tempo.
void Player::setBpm (double bpm)
{
    if (loadedSource == nullptr)
        return;

    // A refused tempo clears the user tempo in the source but leaves the peak data untouched.
    if (loadedSource->setBpm (bpm))
    {
        if (auto* peak = loadedSource->getPeak())
            peak->setBpm (static_cast<float> (bpm));

        if (loadedSource->isPeakComplete())
            loadedSource->savePeak (false);
    }
}

void Player::setTappedBpm (double tappedBpm)
{
    const double speed = getActualSpeed();

    // A deck at speed 0 gives no relation between the tapped tempo and the track, and the division
    // below would fail.
    if (speed == 0.0)
        return;

    // Taps follow what is heard, so the speed is taken out: 132 tapped at a speed of 1.1 means a
    // track of 120.
    const double bpm = tappedBpm / speed;
    setBpm (bpm);

    if (auto* collection = OrvaMediaLibrary::getInstance())
        collection->setBpm (loadedMedium.load(), bpm);
}

void Player::tempoTapped (const TempoTapper*, double bpm)
{
    if (loadedSource != nullptr)
        setTappedBpm (bpm);
}

void Player::refreshTapRange()
{
    auto* manager = getSettingsManager();

    if (manager == nullptr || ! manager->hasSetting (Id::bpmDetectionRange))
        return;

    const auto* range = dynamic_cast<const IntPairPropertyValue*> (manager->getValueOf (Id::bpmDetectionRange).asCustomValue());

    if (range == nullptr)
        return;

    const double speed = getActualSpeed();
    // The setting describes the tempo of tracks, while taps follow the sound. At a speed of 1.1 a
    // range of 80 to 160 becomes 88 to 176, so it is worked out again after each pitch notice.
    tempoTapper.setTempoRange (range->getFirst() * speed, range->getSecond() * speed);
}

void Player::settingChanged (const SettingsManager* manager, int settingId)
{
    if (settingId == Id::bpmDetectionRange)
        refreshTapRange();
    else if (settingId == Id::endOfTrackAlarm && manager != nullptr)
        alarmTime = manager->getValueOf (settingId).asInt() * 1000.0;
}

void Player::mediaPropertiesChanged (int id)
{
    // 0 means no medium, so a notice with that id is not taken for the track of an empty deck.
    if (id != 0 && id == loadedMedium.load())
        sendMediaHasBeenModified();
}

//==============================================================================
// The processor's parameter changes, on the thread that made them.
void Player::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    // May run on the audio thread, so nothing here calls a listener directly: the send methods
    // queue when they are not on the message thread.
    if (index == PAP::pitchModeIndex)
        sendPitchModeChange();
    if (index == PAP::resultantPitchIndex)
        sendPitchChange();
    if (index == PAP::pitchRangeIndex)
        sendPitchRangeChange();
    if (index == PAP::vinylModeIndex)
        sendVinylModeChange();
    if (index == PAP::playbackStateIndex)
        sendPlaybackStateChange();
    if (index == PAP::bpmIndex)
        sendBpmChange();
    if (index == PAP::cueStateIndex)
        sendCueStateChange();

    if (index == PAP::bendStateIndex)
    {
        // Whatever the intensity, a bend up is stored as 1/6 and a bend down as 2/6.
        switch (PAP::decode (getParameter (PAP::bendStateIndex), 6.0f))
        {
            case 0: sendBendStateChange (false, false); break;
            case 1: sendBendStateChange (true, false); break;
            case 2: sendBendStateChange (false, true); break;
            default: break;
        }
    }

    // Relies on the four position parameters standing next to each other in cue order, so that the
    // difference is the cue number.
    if (index >= PAP::cuePointIndex && index <= PAP::locator3Index)
        sendCuePositionChange (index - PAP::cuePointIndex);
}

//==============================================================================
// Timers and the frame poll.
void Player::startTimerWithDeadline (int timerId, int milliseconds)
{
    // The framework's timers can tick early by the time their thread last slept, and keep
    // a running timer's count when it is started again with the same interval: the
    // deadline is the deck's own, and an early tick waits out the rest.
    timerDeadlines[static_cast<size_t> (timerId)] = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    startTimer (timerId, milliseconds);
}

bool Player::isBeforeDeadline (int timerId)
{
    const double left = timerDeadlines[static_cast<size_t> (timerId)] - juce::Time::getMillisecondCounterHiRes();

    // Less than a millisecond left counts as reached, since the timer cannot wait for a fraction.
    if (left < 1.0)
        return false;

    // Rounded up, so that the next tick does not come early again: 12.3 ms left gives a wait of
    // 13.
    startTimer (timerId, static_cast<int> (std::ceil (left)));
    return true;
}

void Player::timerCallback (int timerId)
{
    // The range test also keeps the index into timerDeadlines valid. Repeated steps pass, because
    // the deadline of their first wait has already gone by.
    if (timerId >= scratchTimerId && timerId <= pitchTimerId && isBeforeDeadline (timerId))
        return;

    switch (timerId)
    {
        case scratchTimerId: stopScratching(); break;
        case stutterTimerId: stopStuttering(); break;
        case bendTimerId:
            if (processor != nullptr)
                processor->setParameter (PAP::bendStateIndex, 0.0f);
            // The bend ends once; without this the timer would keep writing the parameter.
            stopTimer (bendTimerId);
            break;
        case smartSeekTimerId: smartSeekTick(); break;
        case pitchTimerId: pitchTick(); break;
        default: stopTimer (timerId); break;
    }
}

void Player::refreshNow (double)
{
    if (processor != nullptr)
    {
        const double p = getCurrentPositionInMilliseconds();
        const double length = getMediaLengthInMilliseconds();
        // With an alarm time of 10000 and a track of 180000 ms, the position 171000 leaves 9000
        // and turns the alarm on. A deck that neither plays nor cues has it off.
        const bool alarm = alarmTime > length - p && (isPlaying() || isCueing());

        if (p != lastReportedPosition)
        {
            lastReportedPosition = p < 0.0 ? 0.0 : std::min (length, p);
            sendPositionChange();
        }

        // Sent on a change, not at each poll, so listeners hear of the alarm once when it starts
        // and once when it ends.
        if (alarm != alarmOn)
        {
            alarmOn = alarm;
            sendEndOfTrackAlarm (alarm);
        }
    }

    // A dismissed box is hidden and kept, so that showPendingLoadError can use it again.
    if (loadErrorBox != nullptr && ! loadErrorBox->isCurrentlyModal (false) && loadErrorBox->isVisible())
        loadErrorBox->setVisible (false);
}

//==============================================================================
// Loading.
bool Player::open (const juce::String& location, bool force, bool silent)
{
    if (juce::MessageManager::getInstance()->hasStopMessageBeenSent())
        return false;

    // onAnalysisDone reads this to decide on the automatic cue, so it has to be cleared before a
    // new track's notices can arrive.
    cuesRestored = false;

    if (processor == nullptr)
        return false;

    // With the security setting on, a playing deck keeps its track unless the caller forces the
    // load.
    if (! force && boolSetting (Id::securityMode, true) && isPlaying())
        return false;

    // An iTunes track is copied into the collection first and loaded from there.
    Vector<int> ids;
    if (location.startsWith (iTunesMediaLocatorString))
    {
        if (auto* collection = OrvaMediaLibrary::getInstance())
            ids.add (collection->importITunesMedia (location));
    }
    else
    {
        ids = MediaReference::getMediaReferences (location);
    }

    // An import that refused the file answers the id 0: no medium either.
    if (ids.size() == 0 || ids[0] == 0)
    {
        // showPendingLoadError gives this value the general text without a reason.
        reportLoadError (static_cast<MediaFormatManager::LoadingError> (6), silent);
        return false;
    }

    MediaReference reference (ids[0]);

    // The same track is not loaded again: gestures end, the processor is reset without touching
    // the cues, and loops and analysis stay.
    if (loadedSource != nullptr && loadedSource->getMediaReference() == reference)
    {
        stopStuttering();
        stopScratching();
        processor->reset (false);
        return true;
    }

    reference.updateState();

    auto error = MediaFormatManager::noError;
    auto* formats = MediaFormatManager::getInstance();
    auto* source = formats != nullptr ? formats->createSourceFor (reference, error, false) : nullptr;

    if (source == nullptr)
    {
        reportLoadError (formats != nullptr ? error : MediaFormatManager::invalidFile, silent);
        return false;
    }

    loadedMedium = reference.getID();

    // The previous track may still be under analysis; its notices must not be taken for those of
    // the new one.
    if (loadedSource != nullptr && loadedSource != source)
        loadedSource->removeActionListener (this);

    // From here on the deck answers for the new track, adopted or not.
    processor->setMediaSource (source);
    loadedSource = source;

    // Bounded: without a running device no block comes, and the processor then takes
    // the track at its first block.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + adoptionWaitMs;
    // Blocks the calling thread, but for no longer than adoptionWaitMs. The position and tempo
    // getters cope with a track that has not been adopted by then.
    while (processor->getMediaSource() != source && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::Thread::sleep (1);

    analysisDone = false;
    // Added before startPeak, so that a notice sent from there is not missed.
    source->addActionListener (this);

    stopStuttering();
    stopScratching();
    processor->reset (true);

    clearLoops();
    sendListenerNewMedia();

    // Has to precede the restored loop below, because loop points are bound to this length and
    // would otherwise be cut to the previous track's.
    setMediaLength (source->getLengthInMilliseconds());
    sendLoopChanged (0, getUpdatedLoop (0));

    source->startPeak (true, false);

    // True this early means that the peaks came from the file. Without them there is no loop or
    // cue to restore, and onAnalysisDone places the main cue later.
    if (source->isPeakComplete())
    {
        if (auto* peak = source->getPeak())
        {
            double in = -1.0, out = -1.0;
            peak->getLoop (in, out);

            // A point below 0 was not set when the peaks were stored, so it is skipped; in and out
            // are restored independently.
            if (in >= 0.0)
                setInLoop (0, in);
            sendLoopChanged (0, getUpdatedLoop (0));

            if (out >= 0.0)
                setOutLoop (0, out);
            sendLoopChanged (0, getUpdatedLoop (0));

            // Read before restoring: a restored cue is written back into the peak.
            double stored[Peak::getMaxCuePointsNum()];
            for (int i = 0; i < Peak::getMaxCuePointsNum(); ++i)
                stored[i] = peak->getCuePos (i);

            for (int i = 0; i < Peak::getMaxCuePointsNum(); ++i)
            {
                if (stored[i] == -1.0)
                    continue;

                // Comes after the loop on purpose: setCuePoint moves the in point of loop 0 unless
                // both of its points are already set.
                setCuePoint (i, stored[i]);

                // The deck starts at its main cue; the other cues are only marked.
                if (i == 0)
                    seekTo (stored[i], false, false);

                // One restored cue is enough to keep onAnalysisDone from replacing the main cue
                // with the first beat.
                cuesRestored = true;
            }
        }
    }

    sendDirectionChange();
    reference.hasBeenLoadedInPlayer();
    return true;
}

void Player::reportLoadError (MediaFormatManager::LoadingError error, bool silent)
{
    if (silent)
        return;

    // Kept for the asynchronous update, because the box runs a modal loop and would hold up the
    // caller of open until the user dismisses it.
    pendingLoadingError = error;
    triggerAsyncUpdate();
}

void Player::handleAsyncUpdate()
{
    // Errors and notices share one asynchronous update, so both are looked at whichever of them
    // asked for it.
    showPendingLoadError();
    drainNotifications();
}

void Player::showPendingLoadError()
{
    const auto error = pendingLoadingError;

    if (error == MediaFormatManager::noError)
        return;

    // Taken now: an error arriving while the box runs is shown by the update it triggers.
    pendingLoadingError = MediaFormatManager::noError;

    const juce::String message = error == 6 ? TRANS ("Can't load media.")
                                            : TRANS ("Can't load media") + " : " + MediaFormatManager::getErrorText (error) + ".";

    // The framework's alert window needs a screen to lay itself out on; without one
    // (a headless start) the error goes to the trace instead.
    if (loadErrorBox == nullptr && ! hasScreen())
    {
        trace::traceWarning (message, TRACE_LOCATION);
        return;
    }

    if (loadErrorBox == nullptr)
    {
        loadErrorBox = std::make_unique<juce::AlertWindow> (TRANS ("Media Loading Error"), message, juce::MessageBoxIconType::WarningIcon);
        loadErrorBox->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
    }
    else if (error != lastErrorShown)
    {
        // The box is kept between errors, so its text is changed when the error differs from the
        // one it last showed.
        loadErrorBox->setMessage (message);
    }

    lastErrorShown = error;

    // When the box is already open, the earlier call is still inside its modal loop, so changing
    // the text above is enough.
    if (! loadErrorBox->isCurrentlyModal (false))
    {
        // Returns when the user dismisses the box.
        loadErrorBox->enterModalState (true);
        loadErrorBox->runModalLoop();
    }
}

void Player::actionListenerCallback (const juce::String& message)
{
    if (message == MediaSource::Action::bpmUpdate)
    {
        sendBpmChange();
    }
    else if (message == MediaSource::Action::peakUpdate)
    {
        // A progress notice that arrives after the analysis has ended carries nothing new and is
        // dropped.
        if (! analysisDone)
            sendPeakBufferChange();
    }
    else if (message == MediaSource::Action::done)
    {
        onAnalysisDone();
    }
}

void Player::onAnalysisDone()
{
    sendBpmChange();
    sendPeakBufferChange();

    if (auto* collection = OrvaMediaLibrary::getInstance())
    {
        // The source's own tempo at the deck's speed: what "BPM" holds from the next block
        // on. The parameter itself may still hold an estimate from before the last piece.
        const double speed = getActualSpeed();
        const double bpm = getBpmAt (static_cast<float> (speed));

        // The collection keeps the track's own tempo, so the speed is divided out again. At speed
        // 0 that is not possible, and nothing is stored.
        if (bpm != 0.0 && speed != 0.0)
            collection->setBpm (loadedMedium.load(), bpm / speed);

        collection->sendListenerLibraryChanged();
    }

    // A cue from the peak data wins over the detected first beat, which is used when the setting
    // allows it and nothing was restored.
    if (loadedSource != nullptr && boolSetting (Id::autoCue, true) && ! cuesRestored)
    {
        setCuePoint (0, loadedSource->getFirstBeatLocation());

        // A seek the audio thread has not taken yet has moved the deck already.
        double pendingSeek = 0.0;
        // The deck is moved to the new cue only if nobody has moved it: stopped, still at 0, and
        // with no seek on its way.
        if (! isPlaying() && getCurrentPositionInMilliseconds() == 0.0 && ! processor->getPendingSeekPosition (pendingSeek))
        {
            const double length = getMediaLengthInMilliseconds();
            // Taken back from the parameter, so that the deck stands exactly where the stored cue
            // is after its rounding to a float.
            seekTo (clampToLength (getParameter (PAP::cuePointIndex) * length, length), false, false);
        }
    }

    analysisDone = true;
}

//==============================================================================
// The notification queue.
void Player::queueNotification (NotificationCallback callback, int value, const Loop& loop, bool flag1, bool flag2,
                                bool flag3, int value2)
{
    AsynchonousDataStruct entry;
    entry.value = value;
    entry.loop = loop;
    entry.flag1 = flag1;
    entry.flag2 = flag2;
    entry.flag3 = flag3;
    entry.value2 = value2;
    entry.callback = callback;
    entry.deck = this;

    // IsSameNotification decides which waiting entry the new one replaces, so a fast stream of the
    // same notice does not pile up.
    notificationQueue.pushOrReplace (entry, &Player::IsSameNotification);
    triggerAsyncUpdate();
}

void Player::drainNotifications()
{
    AsynchonousDataStruct entry;

    // The lock is held only to take one entry: listeners run without it, and entries
    // queued meanwhile are delivered in this same drain.
    while (notificationQueue.pop (entry))
    {
        // The callbacks receive just the deck, so those with arguments read them from this member;
        // it has to be set before the call.
        currentNotification = entry;

        if (entry.callback != nullptr && entry.deck != nullptr)
            entry.callback (entry.deck);
    }
}

// Makes the pair for a notice without arguments: direct delivery on the message thread, otherwise
// an entry whose static callback makes the same delivery later. Notices that carry a number, a
// loop or flags are written out below.
#define ORVA_PLAYER_SEND(Name)                                           \
    void Player::send##Name()                                            \
    {                                                                    \
        if (isMessageThread())                                           \
            send##Name##Internal();                                      \
        else                                                             \
            queueNotification (&Player::send##Name##Callback);          \
    }                                                                    \
    void Player::send##Name##Callback (Player* deck) { deck->send##Name##Internal(); }

ORVA_PLAYER_SEND (ListenerNewMedia)
ORVA_PLAYER_SEND (PositionChange)
ORVA_PLAYER_SEND (DirectionChange)
ORVA_PLAYER_SEND (PlaybackStateChange)
ORVA_PLAYER_SEND (PitchChange)
ORVA_PLAYER_SEND (PitchModeChange)
ORVA_PLAYER_SEND (PitchRangeChange)
ORVA_PLAYER_SEND (VinylModeChange)
ORVA_PLAYER_SEND (CueStateChange)
ORVA_PLAYER_SEND (PeakBufferChange)
ORVA_PLAYER_SEND (BpmChange)
ORVA_PLAYER_SEND (MediaHasBeenModified)

#undef ORVA_PLAYER_SEND

void Player::sendCuePositionChange (int cue)
{
    if (isMessageThread())
        sendCuePositionChangeInternal (cue);
    else
        queueNotification (&Player::sendCuePositionChangeCallback, 0, {}, false, false, false, cue);
}

void Player::sendCuePositionChangeCallback (Player* deck) { deck->sendCuePositionChangeInternal (deck->currentNotification.value2); }

void Player::sendLoopStart (int loop)
{
    if (isMessageThread())
        sendLoopStartInternal (loop);
    else
        queueNotification (&Player::sendLoopStartCallback, loop);
}

void Player::sendLoopStartCallback (Player* deck) { deck->sendLoopStartInternal (deck->currentNotification.value); }

void Player::sendLoopStop (int loop)
{
    if (isMessageThread())
        sendLoopStopInternal (loop);
    else
        queueNotification (&Player::sendLoopStopCallback, loop);
}

void Player::sendLoopStopCallback (Player* deck) { deck->sendLoopStopInternal (deck->currentNotification.value); }

void Player::sendLoopChanged (int loop, const Loop& value)
{
    if (isMessageThread())
        sendLoopChangedInternal (loop, value);
    else
        queueNotification (&Player::sendLoopChangedCallback, loop, value);
}

void Player::sendLoopChangedCallback (Player* deck)
{
    deck->sendLoopChangedInternal (deck->currentNotification.value, deck->currentNotification.loop);
}

void Player::sendBendStateChange (bool up, bool down)
{
    if (isMessageThread())
        sendBendStateChangeInternal (up, down);
    else
        queueNotification (&Player::sendBendStateChangeCallback, 0, {}, up, down);
}

void Player::sendBendStateChangeCallback (Player* deck)
{
    deck->sendBendStateChangeInternal (deck->currentNotification.flag1, deck->currentNotification.flag2);
}

void Player::sendEndOfTrackAlarm (bool on)
{
    if (isMessageThread())
        sendEndOfTrackAlarmInternal (on);
    else
        queueNotification (&Player::sendEndOfTrackAlarmCallback, 0, {}, false, false, on);
}

void Player::sendEndOfTrackAlarmCallback (Player* deck) { deck->sendEndOfTrackAlarmInternal (deck->currentNotification.flag3); }

//==============================================================================
// Deliveries, on the message thread; values are read now.
void Player::sendListenerNewMediaInternal()
{
    forEachListener ([this] (PlayerListener& l) { l.mediaHasChanged (this); });
}

void Player::sendPositionChangeInternal()
{
    // Passes the position that refreshNow last stored, which is already limited to the track.
    forEachListener ([this] (PlayerListener& l) { l.positionChanged (this, lastReportedPosition); });
}

void Player::sendDirectionChangeInternal()
{
    // The listener is told whether the deck runs forwards, hence the negation.
    forEachListener ([this] (PlayerListener& l) { l.directionChanged (this, ! isReverse()); });
}

void Player::sendPlaybackStateChangeInternal()
{
    forEachListener ([this] (PlayerListener& l)
                     {
                         l.playbackStateChanged (this, static_cast<PAP::PlaybackState> (PAP::decode (getParameter (PAP::playbackStateIndex), 2.0f)));
                     });
}

void Player::sendPitchChangeInternal()
{
    forEachListener ([this] (PlayerListener& l) { l.pitchChanged (this, getParameter (PAP::resultantPitchIndex), getActualSpeed()); });
    // The limits for tapping depend on the speed and would be out of date after a pitch change.
    refreshTapRange();
}

void Player::sendPitchModeChangeInternal()
{
    forEachListener ([this] (PlayerListener& l)
                     { l.pitchModeChanged (this, static_cast<PAP::PitchMode> (PAP::decode (getParameter (PAP::pitchModeIndex), 2.0f))); });
}

void Player::sendPitchRangeChangeInternal()
{
    forEachListener ([this] (PlayerListener& l)
                     {
                         l.pitchRangeChanged (this, static_cast<PAP::PitchRange> (processor != nullptr ? processor->getActivePitchRangeId() : 0));
                     });
}

void Player::sendVinylModeChangeInternal()
{
    forEachListener ([this] (PlayerListener& l)
                     { l.vinylModeChanged (this, static_cast<PAP::VinylMode> (static_cast<int> (getParameter (PAP::vinylModeIndex)))); });
}

void Player::sendCueStateChangeInternal()
{
    forEachListener ([this] (PlayerListener& l)
                     { l.cueStateChanged (this, static_cast<PAP::CueState> (PAP::decode (getParameter (PAP::cueStateIndex), 2.0f))); });
}

void Player::sendCuePositionChangeInternal (int cue)
{
    const int index = getParameterIndexFromCuePoint (cue);

    if (loadedSource == nullptr || index < 0 || loadedSource->getPeak() == nullptr)
        return;

    const double position = getCue (cue);
    const int setIndex = getParameterIndexIsCuePointSet (cue);
    // Cue 0 has no flag and counts as set; for the others the parameter is read as a switch with
    // its threshold at a half.
    const bool set = setIndex < 0 || getParameter (setIndex) >= 0.5f;

    // The peak data is updated before the listeners are called, so one that reads it finds the new
    // cue.
    loadedSource->getPeak()->setCuePos (cue, position, set);

    if (loadedSource->isPeakComplete())
        loadedSource->savePeak (false);

    forEachListener ([&] (PlayerListener& l) { l.cuePositionChanged (this, cue, position, set); });
}

void Player::sendLoopStartInternal (int loop)
{
    forEachListener ([&] (PlayerListener& l) { l.loopStarted (this, loop); });
}

void Player::sendLoopStopInternal (int loop)
{
    forEachListener ([&] (PlayerListener& l) { l.loopStopped (this, loop); });
}

void Player::sendLoopChangedInternal (int loop, const Loop& value)
{
    // A copy: a listener may change the loop it is told about.
    const Loop copy = value;
    forEachListener ([&] (PlayerListener& l) { l.loopChanged (this, loop, copy); });
}

void Player::sendPeakBufferChangeInternal()
{
    // Listeners read the buffer's bytes: not while the analysis rescales them at its end.
    // That notice is let go, as the analysis's "done" follows the rescale.
    std::optional<juce::ScopedTryLock> rewrite;
    // The lock stays held until the listeners have returned, because rewrite lives to the end of
    // the method. Without a track there is no buffer to protect, and the listeners are still
    // called.
    if (loadedSource != nullptr && ! rewrite.emplace (loadedSource->getPeakRewriteLock()).isLocked())
        return;
    forEachListener ([this] (PlayerListener& l) { l.peakBufferChanged (this, static_cast<float> (getPeakProgress())); });
}

void Player::sendBpmChangeInternal()
{
    // Read once, so that the listeners and the loop controller get the same tempo even if the
    // audio thread changes the parameter meanwhile.
    const double bpm = getBpm();
    forEachListener ([&] (PlayerListener& l) { l.bpmChanged (this, bpm); });
    setLoopBpm (bpm);
}

void Player::sendBendStateChangeInternal (bool up, bool down)
{
    forEachListener ([&] (PlayerListener& l) { l.bendStateChanged (this, up, down); });
}

void Player::sendEndOfTrackAlarmInternal (bool on)
{
    forEachListener ([&] (PlayerListener& l) { l.endOfTrackAlarm (this, on); });
}

void Player::sendMediaHasBeenModifiedInternal()
{
    forEachListener ([this] (PlayerListener& l) { l.mediaHasBeenModified (this); });
}
} // namespace orva
