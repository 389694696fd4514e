// First, so the framework's header brings in its X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "kestrune/ks_QueuedWindowEvents.h"

namespace kestrune
{
QueuedWindowEvents::QueuedWindowEvents()
{
    startTimer (intervalMilliseconds);
}

QueuedWindowEvents::~QueuedWindowEvents()
{
    stopTimer();
}

bool QueuedWindowEvents::dispatchQueuedEvents()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    int queued = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        queued = x->xEventsQueued (display, QueuedAlready);
    }
    if (queued == 0)
        return false;

    // The framework's own handler for the display: it takes every queued event in order.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
    return true;
}

void QueuedWindowEvents::timerCallback()
{
    dispatchQueuedEvents();
}
} // namespace kestrune
