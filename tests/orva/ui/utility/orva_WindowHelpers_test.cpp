/*
 * Tests free functions that measure monitors, draw links between components and size a window,
 * together with the helper that switches a window to kiosk mode. Link curves are compared command
 * by command with a path built by hand. The kiosk tests look at both the window and the stored
 * setting, because the helper changes the two together. What needs a real monitor is skipped or
 * reduced when there is none.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/ProgressWindowTestSupport.h"
#include "support/analysis_SettingsEnvironment.h"
#include "orva/ui/utility/orva_WindowHelpers.h"

using namespace orva;

namespace
{
const orvatest::StandaloneForDisplay standalone;
// Initialised before main, so the environment is registered by the time the tests start.
// GoogleTest takes ownership of it, and the variable exists only to make the call happen.
const auto* environment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

bool kioskSetting()
{
    return getSettingsManager()->getValueOf (KestruneSettingsProvider::mainWindowKioskMode).asBool();
}

void storeKioskSetting (bool value)
{
    getSettingsManager()->setValueOf (KestruneSettingsProvider::mainWindowKioskMode, PropertyValue (value), true);
}

bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}

// Every command of the path with its points, for comparison with the expected curve.
std::vector<float> pathPoints (const juce::Path& path)
{
    std::vector<float> points;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        // Seven floats for each element, the type first, so a line and a curve with equal
        // coordinates still compare as different.
        points.push_back (static_cast<float> (it.elementType));
        for (float v : { it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 })
            points.push_back (v);
    }
    return points;
}

juce::Path curve (juce::Point<float> p, juce::Point<float> c1, juce::Point<float> c2, juce::Point<float> q)
{
    juce::Path path;
    path.startNewSubPath (p);
    path.cubicTo (c1, c2, q);
    return path;
}

std::unique_ptr<juce::Component> componentCentredAt (juce::Component& parent, int x, int y)
{
    auto c = std::make_unique<juce::Component>();
    // A square of 20 moved back by 10 has its centre exactly at (x, y), the point from which the
    // links are expected to start or end.
    c->setBounds (x - 10, y - 10, 20, 20);
    parent.addAndMakeVisible (*c);
    return c;
}

struct MainWindow : juce::DocumentWindow
{
    // Not put on the desktop by the constructor, so tests can create the window without a display.
    MainWindow() : juce::DocumentWindow ("Kiosk", juce::Colours::black, juce::DocumentWindow::allButtons, false)
    {
        setUsingNativeTitleBar (false);
        setResizable (true, true);
        setBounds (100, 80, 500, 400);
    }
    void closeButtonPressed() override {}
};
} // namespace

TEST (WindowHelpers, TheLargestMonitorSizeTakesWidthAndHeightApart)
{
    using Areas = juce::Array<juce::Rectangle<int>>;
    using R = juce::Rectangle<int>;
    struct Case
    {
        Areas areas;
        juce::Point<int> expected;
    };
    // The first expected size, 1920 by 1440, belongs to neither monitor: the width comes from one
    // and the height from the other. Origins do not count, not even negative ones, and an empty
    // list gives zero.
    const Case cases[] = {
        { Areas (R (0, 0, 1920, 1080), R (1920, 0, 1280, 1440)), { 1920, 1440 } },
        { Areas (R (0, 0, 1280, 800)), { 1280, 800 } },
        { Areas (R (-1024, 0, 1024, 768), R (0, 0, 800, 600)), { 1024, 768 } },
        { Areas(), { 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getLargestMonitorSize (c.areas), c.expected);
}

TEST (WindowHelpers, ComponentLinksBendByTheirSteepness)
{
    struct Case
    {
        juce::Point<int> a, b, control1, control2;
    };
    // Steepness is the horizontal distance divided by the vertical one, 100 / 10 = 10 in the first
    // row. A flat link bends through (b.x, a.y) and then (a.x, b.y), a steep one through the same
    // points in reverse order. Equal y would divide by zero, so it counts as 1; the order of the
    // control points in the last row shows which rule was used.
    const Case cases[] = {
        { { 0, 0 }, { 100, 10 }, { 100, 0 }, { 0, 10 } }, // steepness 10: leaves horizontally
        { { 0, 0 }, { 10, 100 }, { 0, 100 }, { 10, 0 } },  // steepness 0.1
        { { 0, 50 }, { 200, 50 }, { 0, 50 }, { 200, 50 } }, // equal y: steepness 1, the second rule
    };
    juce::Component parent;
    for (const auto& c : cases)
    {
        auto a = componentCentredAt (parent, c.a.x, c.a.y);
        auto b = componentCentredAt (parent, c.b.x, c.b.y);
        juce::Path path;
        path.addRectangle (0, 0, 5, 5); // replaced, not added to
        makeComponentLink (a.get(), b.get(), path);
        EXPECT_EQ (pathPoints (path), pathPoints (curve (c.a.toFloat(), c.control1.toFloat(), c.control2.toFloat(), c.b.toFloat())))
            << c.a.toString() << " -> " << c.b.toString();
    }
}

TEST (WindowHelpers, VerticalLinksLeaveAndArriveVertically)
{
    juce::Component parent;
    auto a = componentCentredAt (parent, 20, 10);
    auto b = componentCentredAt (parent, 120, 90);
    juce::Path path;
    makeVerticalComponentLink (a.get(), b.get(), path);
    // Both control points lie halfway down, at (10 + 90) / 2 = 50, each straight above or below
    // its own end.
    EXPECT_EQ (pathPoints (path), pathPoints (curve ({ 20, 10 }, { 20, 50 }, { 120, 50 }, { 120, 90 })));

    // Different parents: the curve comes out in the target's coordinates.
    juce::Component root, left, right;
    root.setBounds (0, 0, 400, 300);
    left.setBounds (10, 20, 100, 100);
    right.setBounds (200, 100, 150, 150);
    root.addAndMakeVisible (left);
    root.addAndMakeVisible (right);
    auto c = componentCentredAt (left, 30, 40);   // (40, 60) in root
    auto d = componentCentredAt (right, 51, 100); // (251, 200) in root
    juce::Path crossing;
    makeVerticalComponentLink (c.get(), d.get(), &root, crossing);
    EXPECT_EQ (pathPoints (crossing), pathPoints (curve ({ 40, 60 }, { 40, 130 }, { 251, 130 }, { 251, 200 })));
    // The origin of right is (200, 100) in root, so (40, 60) becomes (-160, -40) and the middle
    // height 130 becomes 30. The path still holds the previous curve, which must be replaced.
    makeVerticalComponentLink (c.get(), d.get(), &right, crossing);
    EXPECT_EQ (pathPoints (crossing), pathPoints (curve ({ -160, -40 }, { -160, 30 }, { 51, 30 }, { 51, 100 })));
}

TEST (WindowHelpers, EveryKioskCallStoresTheSetting)
{
    MainWindow window;
    KioskModeHelper helper (&window);

    // Stored without the helper, so the setting and the window disagree. The next call changes no
    // mode and must correct the setting all the same.
    storeKioskSetting (true);
    helper.setKioskMode (false);
    EXPECT_FALSE (kioskSetting()) << "off in normal mode stores false";
    EXPECT_FALSE (helper.isInKioskMode());

    helper.setKioskMode (true);
    EXPECT_TRUE (kioskSetting());
    // The same disagreement the other way round, with the window already in kiosk mode.
    storeKioskSetting (false);
    helper.setKioskMode (true);
    EXPECT_TRUE (kioskSetting()) << "the second call stores true again";
    helper.setKioskMode (false);
    EXPECT_FALSE (kioskSetting());
}

TEST (WindowHelpers, KioskModeCoversTheMonitorAndComesBack)
{
    if (! haveDisplay())
    {
        // With this variable set, a missing display is a failure, so a run that is meant to have
        // one cannot pass by skipping.
        if (std::getenv ("ORVA_TEST_EXPECT_DISPLAY") != nullptr)
            FAIL() << "no display although one was expected";
        GTEST_SKIP() << "no display";
    }

    MainWindow window;
    window.addToDesktop();
    window.setVisible (true);
    const auto before = window.getBounds();
    const auto titleBarHeight = window.getTitleBarHeight();
    // Looked up before the switch, from the centre of the window, as the monitor that kiosk mode
    // is expected to cover.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (window.getScreenBounds().getCentre());
    ASSERT_NE (display, nullptr);

    KioskModeHelper helper (&window);
    helper.setKioskMode (true);
    EXPECT_TRUE (helper.isInKioskMode());
    EXPECT_EQ (window.getBounds(), display->totalArea) << "the whole monitor, not its work area";
    EXPECT_EQ (window.getTitleBarHeight(), 0);
    EXPECT_FALSE (window.isResizable());

    // If this call saved the window's state again, the monitor's bounds would replace the original
    // ones, and leaving kiosk mode below would not restore them.
    helper.setKioskMode (true);
    EXPECT_EQ (window.getBounds(), display->totalArea) << "the second call changes nothing";

    helper.setKioskMode (false);
    EXPECT_FALSE (helper.isInKioskMode());
    EXPECT_EQ (window.getBounds(), before);
    EXPECT_EQ (window.getTitleBarHeight(), titleBarHeight);
    EXPECT_TRUE (window.isResizable());
    EXPECT_FALSE (kioskSetting());

    window.setFullScreen (true);
    helper.setKioskMode (true);
    // Full screen has to be ended on entering kiosk mode and remembered, so that leaving it can
    // bring it back.
    EXPECT_FALSE (window.isFullScreen()) << "kiosk mode is not the framework's full screen";
    helper.setKioskMode (false);
    EXPECT_TRUE (window.isFullScreen()) << "full screen before and after";
}

TEST (WindowHelpers, LimitsAndMaximisingFollowTheMonitors)
{
    MainWindow window;
    setResizeLimitsToLargestMonitor (&window, 320, 240);
    maximiseWindow (&window);
    if (! haveDisplay())
    {
        EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (100, 80, 500, 400)) << "no display: nothing changes";
        return;
    }

    juce::Array<juce::Rectangle<int>> areas;
    // Uses the total areas for the size limits, whereas maximising further down goes by the work
    // area of the primary display.
    for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
        areas.add (d.totalArea);
    const auto largest = getLargestMonitorSize (areas);
    auto* limits = window.getConstrainer();
    EXPECT_EQ (limits->getMinimumWidth(), 320);
    EXPECT_EQ (limits->getMinimumHeight(), 240);
    EXPECT_EQ (limits->getMaximumWidth(), largest.x);
    EXPECT_EQ (limits->getMaximumHeight(), largest.y);

    const auto work = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The maximised window leaves a strip of 22 pixels free at the top of the work area.
    EXPECT_EQ (window.getBounds(), work.withTrimmedTop (22));
}
