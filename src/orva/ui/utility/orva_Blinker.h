#pragma once

#include <juce_events/juce_events.h>

#include "orva/ui/utility/orva_Refreshable.h"
#include "orva/utility/orva_VectorSet.h"

namespace orva
{
class Blinker;

/** Something that blinks with a shared blinker (cue buttons, the record button, the
    end-of-track alarm) instead of running a timer of its own. Message thread only. */
class BlinkingElement
{
public:
    BlinkingElement() = default;
    /** Stops blinking first. */
    virtual ~BlinkingElement();

    /** Only stores the pointer: the blinker calls it when the element joins, and with
        null when the element leaves or the blinker goes. */
    void changeBlinkerCallback (Blinker* newBlinker) noexcept { blinker = newBlinker; }
    Blinker* getBlinker() const noexcept { return blinker; }

    /** The blinker's phase; false while not blinking. */
    bool isLit() const;

    void stopBlinking();

    /** Called in the frame that follows each phase change; does nothing here. */
    virtual void blinkCallback (bool lit);

private:
    Blinker* blinker = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BlinkingElement)
};

/** One shared phase: its timer toggles the lit flag, and in the next frame every
    element is told the new phase, from the last to the first. The timer runs only while
    an element is attached; the first element to join an idle blinker starts it lit. */
class Blinker : public juce::Timer, public Refreshable
{
public:
    explicit Blinker (int phaseMilliseconds);
    /** Detaches the remaining elements, last to first. */
    ~Blinker() override;

    /** Adds the element once; an idle blinker starts lit, a running one keeps its phase. */
    void startBlinking (BlinkingElement* element);
    /** Detaches the element; the timer stops with the last one. The phase is kept. */
    void stopBlinking (BlinkingElement* element);

    bool isLit() const noexcept { return lit; }
    int getPeriod() const noexcept { return period; }
    int getNumElements() const noexcept { return elements.size(); }

    void timerCallback() override;
    void refreshNow (double frameTime) override;

private:
    const int period;
    bool lit = false;
    VectorSet<BlinkingElement*> elements { 8 };

    JUCE_DECLARE_NON_COPYABLE (Blinker)
};

/** 500 ms per phase: the deck's cue button, the recorder panel. */
class SlowBlinker : public Blinker, public juce::DeletedAtShutdown
{
public:
    static constexpr int phaseLength = 500;

    SlowBlinker() : Blinker (phaseLength) {}
    ~SlowBlinker() override { clearSingletonInstance(); }

    // Created once on first use under a lock; none during its construction or after it went.
    JUCE_DECLARE_SINGLETON (SlowBlinker, true)
};

/** 300 ms per phase: the end-of-track alarm, the preview strip. */
class FastBlinker : public Blinker, public juce::DeletedAtShutdown
{
public:
    static constexpr int phaseLength = 300;

    FastBlinker() : Blinker (phaseLength) {}
    ~FastBlinker() override { clearSingletonInstance(); }

    JUCE_DECLARE_SINGLETON (FastBlinker, true)
};

/** A one-shot light: on for its duration, then flashedOff once. */
class Flasher : private juce::Timer
{
public:
    explicit Flasher (int durationMilliseconds = 50) : duration (durationMilliseconds) {}
    ~Flasher() override = default;

    /** On, flashedOn, and off again after the duration. */
    void flash();
    bool isOn() const noexcept { return on; }

    virtual void flashedOn() = 0;
    virtual void flashedOff() = 0;

private:
    void timerCallback() override;

    bool on = false;
    int duration;
};
} // namespace orva
