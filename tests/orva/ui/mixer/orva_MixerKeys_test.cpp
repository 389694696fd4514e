// The mixer's keys on a real desktop: a window on the display, the keyboard focus inside
// the session. Run under the Xvfb of tests/kestrune/ks_TarskOnScreen_test.sh; skipped
// without a display.

#include <gtest/gtest.h>

#include <typeinfo>

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_MainComponent.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/main/orva_SessionView.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include "kestrune/ks_QueuedWindowEvents.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/midi_CommandFixtures.h"
#include "support/shell_MainWindowOnDesktop.h"
#include "support/shell_ShellEnvironment.h"

static const orvatest::StandaloneForDisplay standaloneForDisplay;

namespace
{
const auto* const environment = testing::AddGlobalTestEnvironment (new shelltest::ShellEnvironment);

void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

/** Something in a deck's slot that takes the keyboard, as a deck panel does. */
struct FocusTaker : juce::Component
{
    FocusTaker() { setWantsKeyboardFocus (true); }
};
} // namespace

TEST (MixerKeys, TypingAWithTheFocusInTheSessionTogglesCueA)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "keyboard focus needs a window on a display (run under Xvfb)";

    auto* commands = orva::getCommandManager();
    ASSERT_NE (commands, nullptr);
    ASSERT_NE (orva::AudioIO::getInstance(), nullptr);
    auto main = std::make_unique<orva::MainComponent>();
    auto& session = *main->getSessionView().getSessionComponent();
    auto* taker = new FocusTaker();
    session.getSessionBox().findSlot ("playerA")->setComponent (taker);
    commands->registerAllCommandsForTarget (&session);
    commands->getKeyMappings()->resetToDefaultMappings();

    shelltest::MainWindowOnDesktop window (*main, *commands);
    // The typed key goes to the window that has the display's input focus.
    ASSERT_TRUE (miditest::runMessageLoopUntil ([&] { return window.getWindow().getPeer() != nullptr && window.getWindow().getPeer()->isFocused(); }));
    // As the program does: keys read into the display's queue by a round trip are handed on.
    const kestrune::QueuedWindowEvents queued;
    pump();
    // The showing's own focus events may still move the focus: it is taken until it stays.
    miditest::runMessageLoopUntil ([&]
                                   {
                                       if (taker->hasKeyboardFocus (true))
                                           return true;
                                       taker->grabKeyboardFocus();
                                       return false;
                                   });
    pump();
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_TRUE (taker->hasKeyboardFocus (true)) << "focused: " << (focused != nullptr ? typeid (*focused).name() : "nothing")
                                                 << ", the taker showing: " << taker->isShowing();

    auto& cue = *session.getSessionAudioProcessor().getMixer().getCueingAudioProcessor (1);
    auto* cueSwitch = dynamic_cast<juce::Button*> (session.getMixerComponent()->getStrip (0).getElement (orva::ChannelStrip::cueSwitchId));
    ASSERT_NE (cueSwitch, nullptr);
    ASSERT_FALSE (cue.isCueing());

    // Typed for real: the mixer's words ask for key-up and key-down, which the framework
    // answers from the keyboard's state, not from a key event alone.
    const auto type = [&] (bool expected)
    {
        juce::ChildProcess xdotool;
        ASSERT_TRUE (xdotool.start ("xdotool key a")) << "xdotool types the key";
        ASSERT_TRUE (xdotool.waitForProcessToFinish (10000));
        // A deadline only a hang misses.
        miditest::runMessageLoopUntil ([&] { return cue.isCueing() == expected; }, 10000);
        pump();
    };
    type (true);
    EXPECT_TRUE (cue.isCueing()) << "cue A toggled on";
    EXPECT_TRUE (cueSwitch->getToggleState()) << "the switch follows";
    EXPECT_FALSE (session.getSessionAudioProcessor().getMixer().getCueingAudioProcessor (2)->isCueing());
    type (false);
    EXPECT_FALSE (cue.isCueing()) << "and off again: the release did not toggle it back";

    window.close();
    main.reset();
}
