// A key that a round trip read into the display's queue, with nothing arriving after it,
// is still handed to the focused component. Needs a display: run under the Xvfb of
// tests/kestrune/ks_TarskOnScreen_test.sh, skipped without one.

// GoogleTest before the X11 headers, whose macros (None) clash with its names; the
// framework's header first among ours, so it brings in its X11 declarations.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "kestrune/ks_QueuedWindowEvents.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/midi_CommandFixtures.h"


static const orvatest::StandaloneForDisplay standaloneForDisplay;

namespace
{
// X's KeyPress event type, a name the framework's header takes back for its own class.
constexpr int xKeyPressEvent = 2;

class KeyRecorder : public juce::Component
{
public:
    KeyRecorder() { setWantsKeyboardFocus (true); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        keys.add (key);
        return true;
    }

    juce::Array<juce::KeyPress> keys;
};

using miditest::runMessageLoopUntil; // its deadlines only a hang misses

TEST (QueuedWindowEvents, AKeyLeftInTheDisplaysQueueByARoundTripReachesTheFocusedComponent)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "needs a display (run under Xvfb)";

    KeyRecorder content;
    content.setSize (200, 100);
    juce::DocumentWindow window ("keys", juce::Colours::black, 0, true);
    window.setContentNonOwned (&content, true);
    window.setVisible (true);
    window.toFront (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer() != nullptr && window.getPeer()->isFocused(); }));
    // What the showing brought is handled before the key comes; the showing itself
    // leaves events in the queue (its focus among them), handed on here.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    kestrune::QueuedWindowEvents::dispatchQueuedEvents();
    ASSERT_FALSE (kestrune::QueuedWindowEvents::dispatchQueuedEvents()) << "nothing is left waiting";
    content.grabKeyboardFocus();
    ASSERT_TRUE (content.hasKeyboardFocus (false));

    auto* x = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (display, nullptr);
    // Another client types the key, as xdotool does.
    auto* typist = x->xOpenDisplay (nullptr);
    ASSERT_NE (typist, nullptr);
    const auto windowHandle = (::Window) window.getPeer()->getNativeHandle();

    XEvent event {};
    event.xkey.type = xKeyPressEvent;
    event.xkey.display = typist;
    event.xkey.window = windowHandle;
    event.xkey.root = x->xDefaultRootWindow (typist);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = x->xKeysymToKeycode (typist, XK_a);
    ASSERT_NE (x->xSendEvent (typist, windowHandle, True, KeyPressMask, &event), 0);
    // Once this returns the server has queued the key for the program's connection.
    x->xSync (typist, False);
    x->xCloseDisplay (typist);

    // A round trip of the program's own, outside the dispatch of X events: the key is
    // read into Xlib's queue and the socket is left empty.
    int waiting = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        x->xSync (display, False);
        waiting = x->xEventsQueued (display, QueuedAlready);
    }
    ASSERT_GT (waiting, 0) << "the key is in the queue";

    const kestrune::QueuedWindowEvents queued;
    EXPECT_TRUE (runMessageLoopUntil ([&] { return content.keys.size() == 1; }, 2000)) << "the key was handed on";
    ASSERT_EQ (content.keys.size(), 1);
    EXPECT_EQ (content.keys[0].getKeyCode(), 'a');

    window.clearContentComponent();
}

TEST (QueuedWindowEvents, WithoutADisplayItDoesNothing)
{
    if (juce::XWindowSystem::getInstanceWithoutCreating() != nullptr
        && juce::XWindowSystem::getInstanceWithoutCreating()->getDisplay() != nullptr)
        GTEST_SKIP() << "a display is there";
    EXPECT_FALSE (kestrune::QueuedWindowEvents::dispatchQueuedEvents());
}
} // namespace
