#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
class ListBox;
}

namespace orva
{
class MediaTableModel;

/** Refuses a load onto a deck for 400 ms after one was started from any pane, so that a
    burst of key repeats or MIDI messages loads once. One framework multi-timer, shared
    by every pane that loads, runs a one-shot timer per target: 0 deck A, 1 deck B, 2 the
    focused deck. Message thread only. */
class MediaOpenOverloadGuard
{
public:
    enum Target
    {
        deckA = 0,
        deckB = 1,
        focusedDeck = 2
    };

    static constexpr int guardTimeMs = 400;

    MediaOpenOverloadGuard();
    virtual ~MediaOpenOverloadGuard();

    /** Deck A waits for timers 0 and 2, deck B for 1 and 2, the focused deck for all. */
    static bool isBlocked (Target target);

    /** Unless blocked, opens the location on the target's deck (the deck reports its own
        failures) and starts the target's timer, whatever the deck answered. True when
        the load was started. */
    bool openGuarded (Target target, const juce::String& location);

    /** The same with the location of a media table's first selected row; nothing without
        a selection. */
    bool openSelectedRow (Target target, const juce::ListBox& table, const MediaTableModel& model);

    class GuardMultiTimer : public juce::MultiTimer
    {
    public:
        void timerCallback (int timerId) override { stopTimer (timerId); }
    };

    static GuardMultiTimer* guardMultiTimer;
    static int timerUsers;
};
} // namespace orva
