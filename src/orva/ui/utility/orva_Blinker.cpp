/*
 * Gives many elements one blink phase from one timer. A joining element enters the set and stores
 * the blinker's pointer; a tick flips the phase and asks for a refresh, and refreshNow then passes
 * the phase on.
 */
#include "orva/ui/utility/orva_Blinker.h"

namespace orva
{
BlinkingElement::~BlinkingElement()
{
    stopBlinking();
}

bool BlinkingElement::isLit() const
{
    return blinker != nullptr && blinker->isLit();
}

void BlinkingElement::stopBlinking()
{
    if (blinker != nullptr)
        blinker->stopBlinking (this);
}

void BlinkingElement::blinkCallback (bool) {}

Blinker::Blinker (int phaseMilliseconds) : period (phaseMilliseconds) {}

Blinker::~Blinker()
{
    // Clears the back pointers, or an element that outlives the blinker would call stopBlinking on
    // a dead object.
    stopTimer();
    for (int i = elements.size(); --i >= 0;)
        elements[i]->changeBlinkerCallback (nullptr);
}

void Blinker::startBlinking (BlinkingElement* element)
{
    elements.insertIfNotContained (element);
    element->changeBlinkerCallback (this);

    if (! isTimerRunning() && ! elements.empty())
    {
        lit = true;
        refresh();
        startTimer (period);
    }
}

void Blinker::stopBlinking (BlinkingElement* element)
{
    elements.removeIfContained (element);
    element->changeBlinkerCallback (nullptr);

    if (elements.empty())
        stopTimer();
}

void Blinker::timerCallback()
{
    lit = ! lit;
    refresh();
}

void Blinker::refreshNow (double)
{
    // An element may stop blinking from its callback: the index is checked on every step.
    for (int i = elements.size(); --i >= 0;)
        if (i < elements.size())
            elements[i]->blinkCallback (lit);
}

JUCE_IMPLEMENT_SINGLETON (SlowBlinker)
JUCE_IMPLEMENT_SINGLETON (FastBlinker)

void Flasher::flash()
{
    // A second flash while on restarts the timer, so flashedOn runs twice and flashedOff once.
    on = true;
    flashedOn();
    startTimer (duration);
}

void Flasher::timerCallback()
{
    stopTimer();
    on = false;
    flashedOff();
}
} // namespace orva
