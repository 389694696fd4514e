/*
 * Keeps two decks in step. Deck notifications fill one Side per deck with its peak envelope and
 * the fraction analysed, and a match request reads both. The follower's speed is set first; unless
 * only the tempo was asked for, tempos, envelopes and grain then go into the shared BeatMatching
 * object, and the follower is measured and moved in repeated tries. The analysis window update
 * writes tempos and grain into that same object, so a match has to load its own values before it
 * measures.
 */
#include "orva/engine/player/orva_BeatMatcher.h"

#include <algorithm>
#include <cmath>

#include "orva/engine/player/orva_MediaSource.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
namespace
{
    constexpr int maxTries = 10;
    constexpr int maxSettleWaits = 10;
    constexpr int settleWaitMs = 2;
    constexpr double settledBpmDifference = 0.001;
    constexpr double defaultGrainMs = 5.0;

    /** Where the deck stands once the seek it was asked for lands: the tries of a full
        match come faster than the audio blocks that carry out their seeks, and a try
        measured from the old position would move the deck by the same offset again. */
    double positionOf (const Player& deck)
    {
        double pending = 0.0;

        if (const auto* processor = deck.getPlayerAudioProcessor(); processor != nullptr && processor->getPendingSeekPosition (pending))
            return pending;

        return deck.getCurrentPositionInMilliseconds();
    }
} // namespace

BeatMatcher::BeatMatcher (Player* deckA, Player* deckB)
    : playerA (deckA), playerB (deckB)
{
    // Room for eight listeners up front; the vector still grows beyond that.
    listeners.reserve (8);

    if (playerA != nullptr)
        playerA->addListener (this);

    if (playerB != nullptr)
        playerB->addListener (this);
}

BeatMatcher::~BeatMatcher()
{
    if (playerA != nullptr)
        playerA->removeListener (this);

    if (playerB != nullptr)
        playerB->removeListener (this);
}

void BeatMatcher::setPlayerA (Player* deck)
{
    if (playerA != nullptr)
        playerA->removeListener (this);

    playerA = deck;

    if (playerA != nullptr)
        playerA->addListener (this);

    sideA.fraction = 0.0f;
}

void BeatMatcher::setPlayerB (Player* deck)
{
    if (playerB != nullptr)
        playerB->removeListener (this);

    playerB = deck;

    if (playerB != nullptr)
        playerB->addListener (this);

    sideB.fraction = 0.0f;
}

// Overwrites whatever setMethodToUse stored: the setting wins when it exists, and the maximum
// method is used when there is no settings manager or no such setting.
void BeatMatcher::readMethod()
{
    auto* manager = getSettingsManager();
    methodToUse = manager != nullptr && manager->hasSetting (KestruneSettingsProvider::beatSyncMode)
                      ? manager->getValueOf (KestruneSettingsProvider::beatSyncMode).asInt()
                      : (int) BeatMatching::maximum;
}

double BeatMatcher::trackGrain (const Player* deck)
{
    if (deck == nullptr)
        return 0.0;

    const auto* source = deck->getMediaSource();
    return source != nullptr ? source->getPeakGrainSizeInMs() : 0.0;
}

int BeatMatcher::validGrains (const Side& side)
{
    if (side.peaks == nullptr)
        return 0;

    return (int) std::floor ((double) side.peaks->getNumSamples() * (double) side.fraction);
}

double BeatMatcher::getPeakGrainSizeInMs (int which) const
{
    // Deck B stands in only when deck A or its source is missing; a source on A that reports a
    // grain of 0 is answered as 0.
    if (which == 0)
        return playerA != nullptr && playerA->getMediaSource() != nullptr ? trackGrain (playerA) : trackGrain (playerB);

    if (which == 1)
        return trackGrain (playerB);

    return 0.0;
}

void BeatMatcher::matchWithA (bool tempoOnly) { follow (playerA, sideA, playerB, sideB, true, tempoOnly); }
void BeatMatcher::matchWithB (bool tempoOnly) { follow (playerB, sideB, playerA, sideA, false, tempoOnly); }

void BeatMatcher::follow (Player* leader, Side& leaderSide, Player* follower, Side& followerSide, bool leaderIsA,
                          bool tempoOnly)
{
    // Nothing at all, not even the tempo, until both decks have an envelope.
    if (sideA.peaks == nullptr || sideB.peaks == nullptr || leader == nullptr || follower == nullptr)
        return;

    readMethod();

    const auto leaderTempo = leader->getBpm();
    const auto leaderTrackTempo = leader->getBpmAt (1.0f);
    const auto followerTrackTempo = follower->getBpmAt (1.0f);

    // Guards the division below, and a leader tempo of 0 would set the follower's speed to 0.
    if (leaderTempo == 0.0 || followerTrackTempo == 0.0)
        return;

    // A leader playing at 126 BPM and a follower track of 120 BPM give a speed of 1.05. Dividing
    // by the track's own tempo, not by the follower's current one, keeps a repeated request from
    // compounding the change.
    follower->setPitchDenormalized (leaderTempo / followerTrackTempo, true);

    if (tempoOnly)
        return;

    // Slot 0 takes the leader's current tempo, slot 1 the leader track's own and slot 2 the
    // follower track's own. They are set after the speed change because a pitch notification from
    // deck B makes updateAnalysisWindows write the same slots.
    matching.setBPM (leaderTempo, 0);
    matching.setBPM (leaderTrackTempo, 1);
    matching.setBPM (followerTrackTempo, 2);
    matching.setPeaksA (leaderSide.peaks, validGrains (leaderSide));
    matching.setPeaksB (followerSide.peaks, validGrains (followerSide));

    auto grain = trackGrain (follower);

    // A follower without a grain borrows the leader's only when deck B leads. If the grain is
    // still 0, the request ends with the tempo matched and the position untouched.
    if (! leaderIsA && grain <= 0.0)
        grain = trackGrain (leader);

    matching.setGrain (grain);

    if (grain <= 0.0)
        return;

    // Each try measures again from where the last seek will land, so the remaining offset can
    // shrink step by step. An offset of exactly 0 ends the loop early, and the limit stops one
    // that never settles.
    for (int attempt = 0; attempt < maxTries; ++attempt)
    {
        const auto offset = match (leader, follower, methodToUse);

        if (offset == 0.0)
            break;

        // A target outside the track is skipped; the try still counts.
        const auto target = positionOf (*follower) + offset;

        if (target >= 0.0 && target < follower->getMediaLengthInMilliseconds())
            follower->seekTo (target, true, false);
    }
}

// Brings the follower into the leader's play state, waits for the tempos to agree, then has
// BeatMatching compare the two positions. An answer of 0 means either that no move is needed or
// that nothing could be measured, and follow stops on both.
double BeatMatcher::match (Player* reference, Player* other, int method)
{
    if (reference == nullptr || other == nullptr)
        return 0.0;

    if (reference->isPlaying() && ! other->isPlaying())
        other->play();
    else if (! reference->isPlaying() && other->isPlaying())
        other->pause();

    // The follower's new speed reaches its "BPM" a block later.
    for (int waits = 0; waits < maxSettleWaits && playerA != nullptr && playerB != nullptr
                        && std::abs (playerA->getBpm() - playerB->getBpm()) > settledBpmDifference;
         ++waits)
        juce::Thread::sleep (settleWaitMs);

    auto* referenceProcessor = reference->getPlayerAudioProcessor();
    auto* otherProcessor = other->getPlayerAudioProcessor();
    const auto referenceLength = reference->getMediaLengthInMilliseconds();
    const auto otherLength = other->getMediaLengthInMilliseconds();

    if (referenceProcessor == nullptr || otherProcessor == nullptr || referenceLength <= 0.0 || otherLength <= 0.0)
        return 0.0;

    // Positions are passed as fractions of each track, so 30000 ms into 120000 ms becomes 0.25;
    // the lengths were checked above because they are the divisors. The other track's length goes
    // along in ms.
    return matching.process (referenceProcessor->getActualSpeedValue(),
                             positionOf (*reference) / referenceLength,
                             otherProcessor->getActualSpeedValue(),
                             positionOf (*other) / otherLength,
                             otherLength,
                             method);
}

bool BeatMatcher::updateAnalysisWindows (bool aIsReference)
{
    referenceIsA = aIsReference;
    readMethod();

    auto* reference = aIsReference ? playerA : playerB;
    auto* other = aIsReference ? playerB : playerA;
    const auto trackTempoA = playerA != nullptr ? playerA->getBpmAt (1.0f) : 0.0;
    const auto trackTempoB = playerB != nullptr ? playerB->getBpmAt (1.0f) : 0.0;
    const auto tempo = reference != nullptr ? reference->getBpm() : 0.0;

    // The two correlation methods need a reference tempo; without one the listeners are not told
    // and keep their last widths.
    if ((methodToUse == BeatMatching::crossCorrelation || methodToUse == BeatMatching::correlationWithComb) && tempo == 0.0)
        return false;

    matching.setBPM (tempo, 0);
    matching.setBPM (aIsReference ? trackTempoA : trackTempoB, 1);
    matching.setBPM (aIsReference ? trackTempoB : trackTempoA, 2);

    auto grain = trackGrain (other);

    if (grain <= 0.0)
        grain = trackGrain (reference);

    // Unlike a full match, which stops without a grain, the windows fall back to 5 ms so that
    // widths can still be worked out.
    matching.setGrain (grain > 0.0 ? grain : defaultGrainMs);

    double referenceWidth = 0.0, otherWidth = 0.0;
    matching.getAnalysisWindowWidths (referenceWidth, otherWidth, methodToUse);

    // The widths come back as reference and other; they are turned into deck A and deck B here
    // because listeners are told per deck.
    const auto widthA = aIsReference ? referenceWidth : otherWidth;
    const auto widthB = aIsReference ? otherWidth : referenceWidth;

    for (const auto& [deck, width] : { std::pair<const Player*, double> { playerA, widthA }, { playerB, widthB } })
    {
        // Runs backwards and clamps the index after each call, since a listener may remove itself
        // or others while being told. With three listeners and i at 2, a callback that removes two
        // leaves a size of 1, and the next index is min(2, 1) - 1 = 0, still inside the vector.
        for (auto i = (int) listeners.size() - 1; i >= 0;)
        {
            listeners[(size_t) i]->analysisWindowChanged (deck, true, width);
            i = std::min (i, (int) listeners.size()) - 1;
        }
    }

    return referenceWidth != 0.0 && otherWidth != 0.0 && trackTempoA != 0.0 && trackTempoB != 0.0;
}

void BeatMatcher::addListener (BeatMatcherListener* listener)
{
    if (listener == nullptr)
        return;

    // The vector stays sorted by address, which the binary search here and in removeListener
    // depends on; a listener added twice is kept once.
    const auto at = std::lower_bound (listeners.begin(), listeners.end(), listener);

    if (at == listeners.end() || *at != listener)
        listeners.insert (at, listener);
}

void BeatMatcher::removeListener (BeatMatcherListener* listener)
{
    const auto at = std::lower_bound (listeners.begin(), listeners.end(), listener);

    if (at != listeners.end() && *at == listener)
        listeners.erase (at);
}

//==============================================================================
void BeatMatcher::mediaHasChanged (const Player* deck)
{
    // Forgets the old track's envelope at once, so matching does nothing until the deck reports a
    // new one through peakBufferChanged.
    auto& side = sideOf (deck);
    side.fraction = 0.0f;
    side.peaks = nullptr;
}

void BeatMatcher::pitchChanged (const Player* deck, float, double)
{
    // A pitch change on deck B recomputes the windows with deck A as the reference; one on deck A
    // does not start a recomputation here.
    if (deck == playerB)
        updateAnalysisWindows (true);
}

void BeatMatcher::peakBufferChanged (const Player* deck, float progress)
{
    auto& side = sideOf (deck);
    side.fraction = progress;

    // The deck's buffer, of the track it answers for: while a load waits for the audio
    // thread the processor still names the previous track, which is freed soon after.
    side.peaks = deck != nullptr ? deck->getPeakBuffer() : nullptr;
}

void BeatMatcher::bpmChanged (const Player* deck, double)
{
    for (auto i = (int) listeners.size() - 1; i >= 0;)
    {
        listeners[(size_t) i]->bpmChanged (deck);
        i = std::min (i, (int) listeners.size()) - 1;
    }
}
} // namespace orva
