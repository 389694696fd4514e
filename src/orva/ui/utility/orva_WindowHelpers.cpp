/*
 * Fits windows to the connected monitors, builds connecting curves between components and switches
 * a window in and out of kiosk mode. The two monitor-based sizing functions change nothing for a
 * null window or without a display. The link functions replace the caller's path with a single
 * cubic curve between component centres. KioskModeHelper keeps state between calls: enter()
 * records the window's settings before changing them and leave() puts them back, so the two must
 * alternate, which setKioskMode() ensures.
 */
#include "orva/ui/utility/orva_WindowHelpers.h"

#include <cmath>

#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
namespace
{
juce::Point<float> centreInParent (const juce::Component* c)
{
    return { c->getX() + c->getWidth() * 0.5f, c->getY() + c->getHeight() * 0.5f };
}

// Nearest whole pixel, ties to even.
int roundToEven (double v)
{
    return static_cast<int> (std::nearbyint (v));
}

// The point is given in the coordinates of c's parent; without a parent it is taken as a screen
// position already.
juce::Point<int> centreOnScreen (const juce::Component* c, int x, int y)
{
    const juce::Point<int> local { x, y };
    if (auto* parent = c->getParentComponent())
        return parent->localPointToGlobal (local);
    return local;
}

bool hasDisplays()
{
    return juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}
} // namespace

juce::Point<int> getLargestMonitorSize (const juce::Array<juce::Rectangle<int>>& monitorAreas)
{
    // Monitors of 1920 x 1080 and 1200 x 1920 give 1920 x 1920, a size neither of them has; no
    // areas give 0 x 0.
    juce::Point<int> largest;
    for (const auto& area : monitorAreas)
        largest = { juce::jmax (largest.x, area.getWidth()), juce::jmax (largest.y, area.getHeight()) };
    return largest;
}

void setResizeLimitsToLargestMonitor (juce::ResizableWindow* window, int minimumWidth, int minimumHeight)
{
    if (window == nullptr || ! hasDisplays())
        return;

    juce::Array<juce::Rectangle<int>> areas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.add (display.totalArea);

    const auto largest = getLargestMonitorSize (areas);
    window->setResizeLimits (minimumWidth, minimumHeight, largest.x, largest.y);
}

void setFriendlyMenuBar (juce::DocumentWindow* window, juce::MenuBarModel* model, int menuBarHeight)
{
    if (window != nullptr)
        window->setMenuBar (model, menuBarHeight);
}

void maximiseWindow (juce::ResizableWindow* window)
{
    if (window == nullptr || ! hasDisplays())
        return;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (window->getScreenBounds().getCentre());
    if (display == nullptr)
        return;

    const auto area = display->userArea;
    // The height shrinks by the same 22 pixels as the top moves down, so the bottom edge stays on
    // the work area's: a height of 1040 at y 0 becomes 1018 at y 22.
    window->setBounds (area.getX(), area.getY() + 22, area.getWidth(), area.getHeight() - 22);
}

void makeComponentLink (const juce::Component* a, const juce::Component* b, juce::Path& path)
{
    const auto p = centreInParent (a);
    const auto q = centreInParent (b);
    // Horizontal distance over vertical distance. Equal heights would divide by zero, so they take
    // 1 and the second branch, whose control points then fall on the end points and give a
    // straight line.
    const float steepness = p.y != q.y ? std::abs ((q.x - p.x) / (q.y - p.y)) : 1.0f;

    path.clear();
    path.startNewSubPath (p);
    // A mostly horizontal link leaves and arrives horizontally, other links vertically: from (0,
    // 0) to (200, 100) the ratio is 2 and the control points are (200, 0) and (0, 100).
    if (steepness > 1.0f)
        path.cubicTo ({ q.x, p.y }, { p.x, q.y }, q);
    else
        path.cubicTo ({ p.x, q.y }, { q.x, p.y }, q);
}

void makeVerticalComponentLink (const juce::Component* a, const juce::Component* b, juce::Path& path)
{
    const auto p = centreInParent (a);
    const auto q = centreInParent (b);
    // Both control points lie at half height, above or below their own end point: (0, 0) to (200,
    // 100) uses (0, 50) and (200, 50).
    const float m = (p.y + q.y) * 0.5f;

    path.clear();
    path.startNewSubPath (p);
    path.cubicTo ({ p.x, m }, { q.x, m }, q);
}

void makeVerticalComponentLink (const juce::Component* a, const juce::Component* b, const juce::Component* target,
                                juce::Path& path)
{
    // Positions under different parents cannot be compared directly, so both centres go through
    // screen coordinates, where the middle height is taken too, before being converted to
    // target's.
    const auto pa = centreOnScreen (a, roundToEven (a->getX() + a->getWidth() * 0.5), roundToEven (a->getY() + a->getHeight() * 0.5));
    const auto pb = centreOnScreen (b, roundToEven (b->getX() + b->getWidth() * 0.5), roundToEven (b->getY() + b->getHeight() * 0.5));
    const int m = roundToEven ((pa.y + pb.y) * 0.5);

    const auto toTarget = [target] (juce::Point<int> screen) { return target->getLocalPoint (nullptr, screen).toFloat(); };

    path.clear();
    path.startNewSubPath (toTarget (pa));
    path.cubicTo (toTarget ({ pa.x, m }), toTarget ({ pb.x, m }), toTarget (pb));
}

KioskModeHelper::KioskModeHelper (juce::DocumentWindow* w) : window (w)
{
}

void KioskModeHelper::setKioskMode (bool shouldBeInKioskMode)
{
    // Without a window on a display there is nothing to cover: the wish is kept in the
    // setting, so that the next start on a display restores it.
    bool stored = shouldBeInKioskMode;
    if (window != nullptr && hasDisplays())
    {
        // Only a real change of state acts: entering twice would overwrite the saved window
        // settings with those of kiosk mode.
        if (shouldBeInKioskMode && ! inKioskMode)
            enter();
        else if (! shouldBeInKioskMode && inKioskMode)
            leave();
        stored = inKioskMode;
    }

    if (auto* settings = getSettingsManager())
        settings->setValueOf (KestruneSettingsProvider::mainWindowKioskMode, PropertyValue (stored), true);
}

void KioskModeHelper::enter()
{
    inKioskMode = true;

    // Full screen is left before the state string is taken, so that the string describes the
    // normal window; the flag is kept separately for leave().
    wasFullScreen = window->isFullScreen();
    window->setFullScreen (false);

    savedWindowState = window->getWindowStateAsString();

    usedNativeTitleBar = window->isUsingNativeTitleBar() && window->isOnDesktop();
    if (usedNativeTitleBar)
        window->setUsingNativeTitleBar (false);

    // Read only after the native title bar is off, because JUCE reports a height of 0 while one is
    // in use.
    savedTitleBarHeight = window->getTitleBarHeight();
    window->setTitleBarHeight (0);

    wasResizable = window->isResizable();
    if (wasResizable)
    {
        // JUCE has no getter for the corner resizer: it is one of the window's children.
        usedCornerResizer = false;
        // The search must come before setResizable(), which removes the corner component.
        for (auto* child : window->getChildren())
            usedCornerResizer = usedCornerResizer || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr;
        window->setResizable (false, false);
    }

    // Whole monitor, not its work area; no system-mode call and no menu strip here.
    const auto centre = window->getScreenBounds().getCentre();
    // If no display is found the bounds stay as they are, though the other kiosk changes remain in
    // force.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (centre))
        window->setBounds (display->totalArea);

    window->toFront (true);
}

void KioskModeHelper::leave()
{
    // Title bar and resizer come back before the saved bounds, so that the bounds are applied to
    // the window in its usual form. Full screen comes last, on top of the restored normal
    // position.
    if (usedNativeTitleBar)
        window->setUsingNativeTitleBar (true);
    if (wasResizable)
        window->setResizable (true, usedCornerResizer);
    window->setTitleBarHeight (savedTitleBarHeight);
    window->restoreWindowStateFromString (savedWindowState);
    window->setFullScreen (wasFullScreen);
    inKioskMode = false;
}
} // namespace orva
