/*
 * Shows two decks' waveforms one above the other on matched time scales, and carries out the
 * commands that match one deck to the other. The constructor wires lines, views and zoom slider
 * together and registers with the matcher and both decks. From then on deck notifications drive
 * the display: positions scroll the views, pitch changes recompute both scales, and positions also
 * move the peak markers while one is shown. The views and the slider are members lent to the
 * layout box, so the destructor takes them out before the box goes.
 */
#include "orva/ui/player/orva_BeatMatcherComponent.h"

#include "orva/engine/main/orva_CommandCategories.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/player/orva_BeatMatcher.h"
#include "orva/engine/player/orva_Player.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_PlayHead.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ComponentBox.h"

#include <cmath>

namespace orva
{
namespace
{
    using Words = ParametersCommandsManager;

    constexpr unsigned char matchAction = 6;
    constexpr double playHeadAtMiddle = 0.5;
    // One beat at 120 BPM (60000 / 500), used when deck A is missing or has no tempo.
    constexpr double defaultBeatMs = 500.0;

    struct CommandRow
    {
        int id;
        const char* shortName;
        const char* description;
        juce::juce_wchar key; // 0: none
    };

    // clang-format off
    const CommandRow commandRows[] = {
        { 1, "Match A with B", "Match player A BPM with player B", 0 },
        { 2, "Match B with A", "Match player B BPM with player A", 0 },
        { 3, "Match Focused Player with the other", "Match Focused Player with the other", 'm' },
        { 4, "Sync A with B", "Beat match player A with player B", 0 },
        { 5, "Sync B with A", "Beat match player B with player A", 0 },
        { 6, "Sync Focused Player on the other", "Sync Focused Player on the other", 's' },
    };
    // clang-format on

    // The order the device lists its words in.
    constexpr int listedOrder[] = { 1, 2, 4, 5, 3, 6 };

    juce::String tr (const char* text) { return juce::LocalisedStrings::translateWithCurrentMappings (text); }

    // A missing deck or processor counts as normal speed, so it is not taken for a stopped deck.
    double speedOf (const Player* deck)
    {
        const auto* processor = deck != nullptr ? deck->getPlayerAudioProcessor() : nullptr;
        return processor != nullptr ? processor->getActualSpeedValue() : 1.0;
    }
} // namespace

juce::CommandID BeatMatcherComponent::getCommandWord (int id) noexcept
{
    // internalGetCommandInfo() and internalPerform() take the id back out of this word.
    return Words::makeParameterCommand (matchAction, deviceChannel, (unsigned char) id, 0);
}

BeatMatcherComponent::BeatMatcherComponent (BeatMatcher* beatMatcher, juce::Colour colourA, juce::Colour colourB,
                                            bool shouldCountBeats)
    : DeviceComponent (deviceChannel, "beatMatcher", nullptr), matcher (beatMatcher), beatMode (shouldCountBeats)
{
    // Without a matcher there are no decks either; the view still builds, and its commands do
    // nothing.
    if (matcher != nullptr)
        matcher->addListener (this);

    box.reset (BoxBuilder::createBeatMatcher (ksOrange()));
    addAndMakeVisible (*box);

    setWantsKeyboardFocus (true);

    auto* deckA = matcher != nullptr ? matcher->getPlayerA() : nullptr;
    auto* deckB = matcher != nullptr ? matcher->getPlayerB() : nullptr;

    lineA.getPeakLayer().setPeakColour (colourA);
    lineA.setPlayer (deckA);
    lineA.getPeakLayer().setUpsideDown (false);
    lineB.getPeakLayer().setPeakColour (colourB);
    lineB.setPlayer (deckB);
    // Deck A's bars stand on the upper strip's bottom edge, deck B's hang from the lower
    // strip's top edge: they meet in the middle.
    lineB.getPeakLayer().setUpsideDown (true);

    for (auto [view, line] : { std::pair<TimeLinePlayer*, MatcherTimeLine*> { &viewA, &lineA }, { &viewB, &lineB } })
    {
        view->setTimeLine (line);
        view->setScrollMode (MultiScrollFunction::slidingScroll, playHeadAtMiddle);
        view->setPlayHead (new PlayHead());
    }

    // Registered after the views have their lines, since the callbacks act on both.
    if (deckA != nullptr)
        deckA->addListener (this);
    if (deckB != nullptr)
        deckB->addListener (this);

    box->insertComponent (&viewA, "waveFormA");
    box->insertComponent (&viewB, "waveFormB");

    zoomSelector.setSliderStyle (juce::Slider::LinearVertical);
    zoomSelector.setBufferedToImage (true);
    zoomSelector.addListener (this);
    zoomSelector.setTooltip (tr ("Zoom"));
    zoomSelector.setColour (juce::TooltipWindow::textColourId, ksOrange());

    // The slider's unit depends on the mode: beats across deck A's strip (1 to 32), or seconds
    // across the component's width (0.5 to 10). updateZooms() converts accordingly.
    if (beatMode)
    {
        zoomSelector.setRange (1.0, 32.0, 1.0);
        zoomSelector.setValue (16.0, juce::dontSendNotification);
        zoomSelector.setPopupDisplayEnabled (true, false, nullptr);
        zoomSelector.setTextValueSuffix (" beat(s)");
    }
    else
    {
        zoomSelector.setRange (0.5, 10.0, 0.5);
        zoomSelector.setValue (5.0, juce::dontSendNotification);
        zoomSelector.setDoubleClickReturnValue (true, 5.0);
    }

    box->insertComponent (&zoomSelector, "zoomSelector");

    // The slider values above were set without notification, so the first scales have to be
    // applied here.
    updateZooms();

    for (auto id : listedOrder)
        nonFocusedCommands.add (getCommandWord (id));
}

BeatMatcherComponent::~BeatMatcherComponent()
{
    if (matcher != nullptr)
        matcher->removeListener (this);

    zoomSelector.removeListener (this);

    // Members, not the slots', to delete.
    box->retrieveComponent ("waveFormA");
    box->retrieveComponent ("waveFormB");
    box->retrieveComponent ("zoomSelector");

    if (auto* deckA = lineA.getPlayer())
        deckA->removeListener (this);
    if (auto* deckB = lineB.getPlayer())
        deckB->removeListener (this);

    // Only now, with the three members taken out, may the box be deleted.
    box.reset();
}

int BeatMatcherComponent::deckIndexOf (const Player* deck) const
{
    // Needed before the comparisons: a line without a deck holds null too and would match.
    if (deck == nullptr)
        return -1;
    if (deck == lineA.getPlayer())
        return 0;
    if (deck == lineB.getPlayer())
        return 1;
    return -1;
}

//==============================================================================
void BeatMatcherComponent::updateZooms()
{
    const auto sA = speedOf (lineA.getPlayer());
    const auto sB = speedOf (lineB.getPlayer());
    // A deck at or below the limit counts as stopped. Its speed is then kept out of the scale,
    // which would otherwise shrink towards 0 ms per pixel or, for deck A in beat mode, be a
    // divisor near zero.
    const bool stoppedA = sA <= zeroPitchModeLimit;
    const bool stoppedB = sB <= zeroPitchModeLimit;
    const auto value = zoomSelector.getValue();

    if (beatMode)
    {
        // Deck A's tempo sets the scale for both strips. At 120 BPM a beat is 500 ms, so 16 beats
        // over 800 pixels give 10 ms per pixel.
        const auto* deckA = lineA.getPlayer();
        const auto bpm = deckA != nullptr ? deckA->getBpmAt (1.0f) : 0.0;
        const auto beat = bpm > 0.0 ? 60000.0 / bpm : defaultBeatMs;
        const auto width = viewA.getWidth();

        // A strip without width keeps the scale it had.
        if (width > 0)
            beatScale = beat * value / width;

        lineA.setZeroPitchMode (stoppedA);
        viewA.setTimeScale (beatScale);
        lineB.setZeroPitchMode (stoppedB);
        // With A at speed 1.0 and B at 1.05, 10 ms per pixel becomes 10.5 for B. B runs through
        // more of its track in the same time, so both strips scroll at the same pixel rate.
        viewB.setTimeScale (stoppedB || stoppedA ? beatScale : beatScale * sB / sA);
        return;
    }

    const auto width = getWidth();
    // Playing time per pixel: 5 s over 1000 pixels is 5 ms. Multiplied by a deck's speed it
    // becomes track time, 5.5 ms at speed 1.1. Without a width yet, 1 ms stands in to avoid
    // dividing by zero.
    const auto msPerPixel = width > 0 ? value * 1000.0 / width : 1.0;

    lineA.setZeroPitchMode (stoppedA);
    viewA.setTimeScale (stoppedA ? beatScale : msPerPixel * sA);
    lineB.setZeroPitchMode (stoppedB);
    viewB.setTimeScale (stoppedB ? beatScale : msPerPixel * sB);
}

void BeatMatcherComponent::updateMarkers()
{
    if (matcher == nullptr)
        return;

    struct Side
    {
        const Player* deck;
        const SampleBuffer<unsigned char>* peaks;
        int validGrains;
        double length;
        double position;
    };

    Side sides[2];

    for (int i = 0; i < 2; ++i)
    {
        const auto* deck = getLine (i).getPlayer();
        const auto* peaks = matcher->getPeakBuffer (i);
        // Only the analysed part of the buffer counts: 4000 grains at progress 0.25 give 1000. No
        // buffer gives 0.
        const auto valid = peaks != nullptr ? (int) std::floor (peaks->getNumSamples() * (double) matcher->getAnalysisProgress (i)) : 0;
        sides[i] = { deck, peaks, valid,
                     deck != nullptr ? deck->getMediaLengthInMilliseconds() : 0.0,
                     deck != nullptr ? deck->getCurrentPositionInMilliseconds() : 0.0 };
    }

    // The analysis's first side is the deck that leads the last prepared match.
    const int first = matcher->isReferenceA() ? 0 : 1;
    // With deck B leading, first is 1 and second is 0.
    const int second = 1 - first;
    // Position as a share of the track, 0 when there is no length to divide by.
    auto fraction = [] (const Side& s) { return s.length > 0.0 ? s.position / s.length : 0.0; };

    auto& matching = matcher->getBeatMatching();
    // A and B here mean the leading and the following side, not the decks; with B leading, deck
    // B's peaks go in as A.
    matching.setPeaksA (sides[first].peaks, sides[first].validGrains);
    matching.setPeaksB (sides[second].peaks, sides[second].validGrains);

    // Kept by deck, while the call below fills them by side; indexing with first and second puts
    // each result back with its deck.
    int offsets[2] = { 0, 0 };
    matching.getMaxPeakIndexes (offsets[first], offsets[second], fraction (sides[first]), fraction (sides[second]), false);

    for (int i = 0; i < 2; ++i)
    {
        const auto& s = sides[i];
        // A 200000 ms track in 4000 grains has 50 ms per grain, so an offset of 3 puts the marker
        // 150 ms after the position.
        const auto msPerGrain = s.peaks != nullptr && s.peaks->getNumSamples() > 0 ? s.length / s.peaks->getNumSamples() : 0.0;
        getPeakLayer (i).setMarkerTime (s.position + offsets[i] * msPerGrain);
    }
}

//==============================================================================
void BeatMatcherComponent::resized()
{
    // Must come before updateZooms(), which in beat mode reads the width the box gives to view A.
    box->setBounds (getLocalBounds());
    updateZooms();
}

void BeatMatcherComponent::focusGained (FocusChangeType)
{
    // The view never keeps the keyboard: the session routes the keys.
    if (auto* session = getSessionComponent())
        session->grabKeyboardFocus();
}

void BeatMatcherComponent::mediaHasChanged (const Player* deck)
{
    // -1 for a deck that is not shown here, which is then ignored.
    const auto index = deckIndexOf (deck);

    if (index >= 0 && matcher != nullptr)
        getPeakLayer (index).setGrainLength (matcher->getPeakGrainSizeInMs (index));
}

void BeatMatcherComponent::positionChanged (const Player* deck, double positionMs)
{
    // Both markers depend on both positions, so either deck's move updates the pair.
    if (lineA.getPeakLayer().isMarkerShown() || lineB.getPeakLayer().isMarkerShown())
        updateMarkers();

    if (const auto index = deckIndexOf (deck); index >= 0)
        getView (index).setCurrentTime (positionMs);
}

void BeatMatcherComponent::directionChanged (const Player* deck, bool forward)
{
    if (const auto index = deckIndexOf (deck); index >= 0)
        getView (index).setReversed (! forward);
}

// Recomputes both strips whichever deck changed, because in beat mode B's scale depends on A's
// speed too.
void BeatMatcherComponent::pitchChanged (const Player*, float, double) { updateZooms(); }

void BeatMatcherComponent::analysisWindowChanged (const Player* deck, bool centred, double widthMs)
{
    if (const auto index = deckIndexOf (deck); index >= 0)
        getPeakLayer (index).setAnalysisWindow (widthMs, centred);
}

void BeatMatcherComponent::sliderValueChanged (juce::Slider*) { updateZooms(); }

//==============================================================================
void BeatMatcherComponent::internalGetCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    // An id without a row in the table leaves info untouched.
    const int id = Words::getDeviceParameterId (commandId);

    for (const auto& row : commandRows)
    {
        if (row.id != id)
            continue;

        info.setInfo (tr (row.shortName), tr (row.description), CommandCategories::beatMatcher, 0);

        if (row.key != 0)
            info.addDefaultKeypress (row.key, juce::ModifierKeys::noModifiers);

        return;
    }
}

bool BeatMatcherComponent::internalPerform (const InvocationInfo& info)
{
    const int id = Words::getDeviceParameterId (info.commandID);

    // Relies on the ids being contiguous, from matchAWithB to syncFocused. False tells the caller
    // that the command was not handled here.
    if (id < matchAWithB || id > syncFocused)
        return false;

    // The command is one of this device's, so it counts as handled even with nothing to match.
    if (matcher == nullptr)
        return true;

    // The focused deck follows the other one; with none focused nothing happens.
    auto* focused = getFocusedPlayer();
    // The null check matters: without it, no focus and an empty deck would compare equal.
    const bool focusedA = focused != nullptr && focused == getPlayer (0);
    const bool focusedB = focused != nullptr && focused == getPlayer (1);

    switch (id)
    {
        // The argument is tempoOnly: true for the match commands, false for the sync ones.
        // matchWithB() adjusts deck A to B, matchWithA() the reverse.
        case matchAWithB: matcher->matchWithB (true); break;
        case matchBWithA: matcher->matchWithA (true); break;
        case syncAWithB: matcher->matchWithB (false); break;
        case syncBWithA: matcher->matchWithA (false); break;
        case matchFocused:
        case syncFocused:
        {
            // Both focused commands share this branch and differ only in this flag. With deck A
            // focused, 'm' ends in matchWithB (true) and 's' in matchWithB (false).
            const bool tempoOnly = id == matchFocused;

            if (focusedA)
                matcher->matchWithB (tempoOnly);
            else if (focusedB)
                matcher->matchWithA (tempoOnly);
            break;
        }
        default: break;
    }

    return true;
}
} // namespace orva
