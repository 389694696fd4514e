#pragma once

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_ProgressAlertWindow.h"

namespace orvatest
{
/** Lets a test executable put windows on an X display (Xvfb) without ending at the first
    X error: JUCE installs its X error handler only for a standalone application. Set
    before the framework starts, by a static object of the test file. */
struct StandaloneForDisplay
{
    StandaloneForDisplay()
    {
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    }
};

/** Whether a display is there for windows; under Xvfb (ORVA_TEST_EXPECT_DISPLAY set)
    its absence is a failure. The caller skips when false. */
inline bool hasDisplayForWindows()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return true;
    if (std::getenv ("ORVA_TEST_EXPECT_DISPLAY") != nullptr)
        ADD_FAILURE() << "no display under Xvfb";
    return false;
}

/** The progress window now showing, or null. */
inline orva::ProgressAlertWindow* findProgressWindow()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<orva::ProgressAlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (w->isCurrentlyModal (false))
                return w;
    return nullptr;
}

inline juce::TextButton* findCancelButton (orva::ProgressAlertWindow& window)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            return button;
    return nullptr;
}

/** How a user cancels: Escape, Return or a click on "Cancel". */
enum class CancelBy { escape, returnKey, click };

inline const char* toString (CancelBy how)
{
    switch (how)
    {
        case CancelBy::escape: return "escape";
        case CancelBy::returnKey: return "return";
        case CancelBy::click: return "click";
    }
    return "?";
}

inline void cancel (orva::ProgressAlertWindow& window, CancelBy how)
{
    switch (how)
    {
        case CancelBy::escape: window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); break;
        case CancelBy::returnKey: window.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); break;
        case CancelBy::click:
            if (auto* button = findCancelButton (window))
                button->triggerClick();
            break;
    }
}

/** A message-thread timer that, every few milliseconds, offers the showing progress
    window to a test's check; the check answers true once it has acted. */
class WindowWatcher : private juce::Timer
{
public:
    explicit WindowWatcher (std::function<bool (orva::ProgressAlertWindow&)> checkToRun, int periodMs = 5)
        : check (std::move (checkToRun))
    {
        startTimer (periodMs);
    }

    ~WindowWatcher() override { stopTimer(); }

    bool hasActed() const noexcept { return acted; }
    int ticks() const noexcept { return numTicks; }

private:
    void timerCallback() override
    {
        ++numTicks;

        if (acted)
            return;

        if (auto* window = findProgressWindow())
            acted = check (*window);
    }

    std::function<bool (orva::ProgressAlertWindow&)> check;
    bool acted = false;
    int numTicks = 0;
};
} // namespace orvatest
