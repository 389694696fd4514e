#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** Resize limits from the minimum to the largest monitor: the largest width and the largest
    height among the whole monitor areas, each taken on its own. Without a display it
    changes nothing. */
void setResizeLimitsToLargestMonitor (juce::ResizableWindow* window, int minimumWidth, int minimumHeight);

/** The largest width and the largest height among the areas, independently. */
juce::Point<int> getLargestMonitorSize (const juce::Array<juce::Rectangle<int>>& monitorAreas);

/** The menu bar inside the window; 0 asks for the look and feel's height. This platform has
    no screen-wide menu bar. */
void setFriendlyMenuBar (juce::DocumentWindow* window, juce::MenuBarModel* model, int menuBarHeight);

/** The window covers the work area of the monitor holding its centre, below a 22-pixel strip. */
void maximiseWindow (juce::ResizableWindow* window);

/** Replaces the path by a curve from the centre of a to the centre of b (parent's coordinates). */
void makeComponentLink (const juce::Component* a, const juce::Component* b, juce::Path& path);

/** The same curve leaving a and reaching b vertically. */
void makeVerticalComponentLink (const juce::Component* a, const juce::Component* b, juce::Path& path);

/** The vertical link between components of different parents, in target's coordinates. */
void makeVerticalComponentLink (const juce::Component* a, const juce::Component* b, const juce::Component* target,
                                juce::Path& path);

/** Switches a main window to cover its whole monitor without title bar or resizer, and back,
    storing the state in setting 1. The window is not owned. */
class KioskModeHelper
{
public:
    explicit KioskModeHelper (juce::DocumentWindow* window);

    bool isInKioskMode() const noexcept { return inKioskMode; }

    /** Every call, also one that changes nothing, stores the resulting state in setting 1;
        without a window on a display only the setting changes. */
    void setKioskMode (bool shouldBeInKioskMode);

private:
    void enter();
    void leave();

    juce::DocumentWindow* window;
    bool inKioskMode = false;
    juce::String savedWindowState;
    bool usedNativeTitleBar = false;
    int savedTitleBarHeight = 0;
    bool wasResizable = false;
    bool usedCornerResizer = false;
    bool wasFullScreen = false;

    JUCE_DECLARE_NON_COPYABLE (KioskModeHelper)
};
} // namespace orva
