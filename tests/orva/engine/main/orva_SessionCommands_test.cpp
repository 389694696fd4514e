// The session's command routing over test panels in its slots, the main component's
// layout, bar and display modes, and the quit check on the session's real decks. The quit
// question is a modal box on a desktop: that test runs under the Xvfb of
// tests/kestrune/ks_TarskOnScreen_test.sh and is skipped without a display.

#include "kestrune/ks_Application.h"
#include "kestrune/ks_QueuedWindowEvents.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_MainComponent.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/main/orva_SessionView.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_DeviceComponent.h"
#include "orva/ui/components/orva_LogoComponent.h"
#include "orva/ui/components/orva_SystemMonitor.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/ui/utility/orva_Dock.h"
#include "recording/rec_RecorderThread.h"
#include "support/MediaSourceFixtures.h"
#include "support/ProgressWindowTestSupport.h"
#include "support/orva_FakeAudioDevice.h"
#include "support/orvatest_MessageWaits.h"
#include "support/shell_MainWindowOnDesktop.h"
#include "support/shell_ShellEnvironment.h"

#include <gtest/gtest.h>

static const orvatest::StandaloneForDisplay standaloneForDisplay;

namespace
{
using Words = orva::ParametersCommandsManager;
using Id = orva::KestruneSettingsProvider::SettingId;

const auto* const environment = testing::AddGlobalTestEnvironment (new shelltest::ShellEnvironment);

/** A panel of one channel that counts what reaches it; a deck also takes focus commands. */
class TestPanel : public orva::DeviceComponent
{
public:
    TestPanel (unsigned char channel, bool deck) : orva::DeviceComponent (channel, "panel" + juce::String (channel), nullptr)
    {
        acceptsFocusCommands = deck;
        nonFocusedCommands.add (Words::makeParameterCommand (0, channel, 10, 0));
    }

    bool internalPerform (const InvocationInfo& info) override
    {
        performed.add (info.commandID);
        return true;
    }

    void internalGetCommandInfo (juce::CommandID c, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("test", "test", "test", 0);
    }

    juce::Array<juce::CommandID> performed;
};

juce::ApplicationCommandTarget::InvocationInfo invocation (juce::CommandID c, bool fromKeyPress, bool keyDown = true)
{
    juce::ApplicationCommandTarget::InvocationInfo info (c);
    info.invocationMethod = fromKeyPress ? juce::ApplicationCommandTarget::InvocationInfo::fromKeyPress
                                         : juce::ApplicationCommandTarget::InvocationInfo::direct;
    info.isKeyDown = keyDown;
    return info;
}

TEST (SessionCommands, FocusBroadcastAndChannelCommandsReachTheirPanels)
{
    orva::SessionComponent session;
    auto& box = session.getSessionBox();
    // The session's own deck panels leave the decks' channels to the test's.
    box.findSlot ("playerA")->setComponent (nullptr);
    box.findSlot ("playerB")->setComponent (nullptr);
    auto* deckA = new TestPanel (2, true);
    auto* deckB = new TestPanel (3, true);
    // The session's own mixer panel leaves the mixer's channel to the test's.
    box.findSlot ("mixer")->setComponent (nullptr);
    auto* mixer = new TestPanel (1, false);
    box.findSlot ("playerA")->setComponent (deckA);
    box.findSlot ("playerB")->setComponent (deckB);
    box.findSlot ("mixer")->setComponent (mixer);
    session.switchFocusedPlayer();
    ASSERT_EQ (session.getFocusedDeckPanel(), deckA) << "without the keyboard focus anywhere deck A takes it";
    EXPECT_EQ (orva::getFocusedPlayer(), &session.getPlayer (0));

    const auto focusPlay = Words::makeParameterCommand (0, 0, 20, 0);
    const auto momentary = Words::makeParameterCommand (7, 0, 21, 0);

    struct Row
    {
        const char* what;
        juce::CommandID command;
        bool fromKeyPress;
        bool keyDown;
        bool result;
        juce::Array<juce::CommandID> a, b, m;
    };

    const Row rows[] = {
        { "focus command by MIDI: the focused deck", focusPlay, false, true, true, { focusPlay }, {}, {} },
        { "broadcast: both decks, as focus commands", session.playPauseAllPlayers, false, true, true,
          { Words::makeFocusCommand (session.playPauseAllPlayers) }, { Words::makeFocusCommand (session.playPauseAllPlayers) }, {} },
        { "the mixer's channel, by MIDI", Words::makeParameterCommand (0, 1, 10, 5), false, true, true, {}, {}, { Words::makeParameterCommand (0, 1, 10, 5) } },
        { "deck B's own channel", Words::makeParameterCommand (0, 3, 10, 1), false, true, true, {}, { Words::makeParameterCommand (0, 3, 10, 1) }, {} },
        { "no device on channel 200", Words::makeParameterCommand (0, 200, 10, 0), false, true, false, {}, {}, {} },
        { "a key without the focus in the session: used up", focusPlay, true, true, true, {}, {}, {} },
        { "a broadcast key without the focus: used up", session.playPauseAllPlayers, true, true, true, {}, {}, {} },
        { "not a parameter command", 0x1234, false, true, false, {}, {}, {} },
        { "a momentary press: the focused deck", momentary, false, true, true, { momentary }, {}, {} },
        { "its release: the deck that had the press", momentary, false, false, true, { momentary }, {}, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        for (auto* panel : { deckA, deckB, mixer })
            panel->performed.clear();

        juce::ApplicationCommandInfo info (row.command);
        session.getCommandInfo (row.command, info);
        EXPECT_EQ (session.perform (invocation (row.command, row.fromKeyPress, row.keyDown)), row.result);
        EXPECT_EQ (deckA->performed, row.a);
        EXPECT_EQ (deckB->performed, row.b);
        EXPECT_EQ (mixer->performed, row.m);
    }

    juce::Array<juce::CommandID> commands;
    session.getAllCommands (commands);
    ASSERT_GE (commands.size(), 6);
    EXPECT_EQ (commands[0], session.playPauseAllPlayers);
    EXPECT_EQ (commands[1], session.focusOnNextPlayer);
    EXPECT_EQ (commands[2], session.focusOnPreviousPlayer);
    EXPECT_EQ (commands[3], Words::makeParameterCommand (0, 2, 10, 0));
    EXPECT_EQ (commands[4], Words::makeParameterCommand (0, 3, 10, 0));
    EXPECT_EQ (commands[5], Words::makeParameterCommand (0, 1, 10, 0));

    juce::ApplicationCommandInfo tab (session.focusOnNextPlayer);
    session.getCommandInfo (session.focusOnNextPlayer, tab);
    EXPECT_EQ (tab.shortName, "Focus on Next Player");
    EXPECT_EQ (tab.categoryName, "All Players");
    ASSERT_EQ (tab.defaultKeypresses.size(), 1);
    EXPECT_EQ (tab.defaultKeypresses[0], juce::KeyPress (juce::KeyPress::tabKey));
    juce::ApplicationCommandInfo previous (session.focusOnPreviousPlayer);
    session.getCommandInfo (session.focusOnPreviousPlayer, previous);
    EXPECT_EQ (previous.flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor, juce::ApplicationCommandInfo::hiddenFromKeyEditor);
}

void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

/** Pumps until the window holds the keyboard focus and the framework has handled the
    focus event that came with it, under a deadline only a hang misses: that event gives
    the focus to the window, so a panel's focus taken before it would be lost again. */
bool waitForWindowFocus (juce::Component& window)
{
    // As the program does: events a round trip left in the display's queue are handed on.
    const kestrune::QueuedWindowEvents queued;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        if (auto* peer = window.getPeer(); peer != nullptr && peer->isFocused() && window.hasKeyboardFocus (true))
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return false;
}

/** Gives `component` the keyboard focus until it keeps it over a further pass of the loop,
    under a deadline only a hang misses: focus events the display still held from the window
    shown before hand the focus to the window, and a grab made before them is lost. */
bool takeFocusUntilItStays (juce::Component& component)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        if (! component.hasKeyboardFocus (true))
            component.grabKeyboardFocus();
        pump();
        if (component.hasKeyboardFocus (true))
        {
            pump();
            if (component.hasKeyboardFocus (true))
                return true;
        }
    }
    return false;
}

TEST (SessionCommands, TabSwitchesTheFocusedDeckAndAMomentaryControlEndsWhereItBegan)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "keyboard focus needs a window on a display (run under Xvfb)";

    juce::Component outside;
    outside.setWantsKeyboardFocus (true);
    orva::SessionComponent session;
    session.getSessionBox().findSlot ("playerA")->setComponent (nullptr);
    session.getSessionBox().findSlot ("playerB")->setComponent (nullptr);
    auto* deckA = new TestPanel (2, true);
    auto* deckB = new TestPanel (3, true);
    for (auto* deck : { deckA, deckB })
        deck->setWantsKeyboardFocus (true);
    session.getSessionBox().findSlot ("playerA")->setComponent (deckA);
    session.getSessionBox().findSlot ("playerB")->setComponent (deckB);

    juce::Component content;
    content.addAndMakeVisible (session);
    content.addAndMakeVisible (outside);
    session.setBounds (0, 0, 1300, 400);
    outside.setBounds (0, 400, 100, 100);
    juce::DocumentWindow window ("session", juce::Colours::black, 0, true);
    window.setContentNonOwned (&content, false);
    window.setBounds (0, 0, 1300, 500);
    window.setVisible (true);
    window.toFront (true);
    ASSERT_TRUE (waitForWindowFocus (window)) << "the window did not take the keyboard focus within 10 s";
    pump();

    const auto tab = [&session] { session.perform (invocation (session.focusOnNextPlayer, true)); pump(); };

    session.switchFocusedPlayer();
    pump();
    ASSERT_TRUE (deckA->hasKeyboardFocus (true)) << "deck A's panel takes the focus";
    EXPECT_EQ (orva::getFocusedPlayer(), &session.getPlayer (0));

    // A momentary control pressed on deck A, released after Tab: both halves reach deck A.
    const auto momentary = Words::makeParameterCommand (7, 0, 21, 0);
    EXPECT_TRUE (session.perform (invocation (momentary, true, true)));

    tab();
    EXPECT_TRUE (deckB->hasKeyboardFocus (true));
    EXPECT_EQ (session.getFocusedDeckPanel(), deckB);
    EXPECT_EQ (orva::getFocusedPlayer(), &session.getPlayer (1));

    EXPECT_TRUE (session.perform (invocation (momentary, true, false)));
    EXPECT_EQ (deckA->performed, juce::Array<juce::CommandID> ({ momentary, momentary }));
    EXPECT_TRUE (deckB->performed.isEmpty());

    tab();
    EXPECT_EQ (session.getFocusedDeckPanel(), deckA);

    // Focus elsewhere: the key is used up, and Tab first brings the focus back to deck A.
    outside.grabKeyboardFocus();
    pump();
    EXPECT_EQ (session.getFocusedDeckPanel(), deckA);
    const auto play = Words::makeParameterCommand (0, 0, 20, 0);
    deckA->performed.clear();
    EXPECT_TRUE (session.perform (invocation (play, true)));
    EXPECT_TRUE (deckA->performed.isEmpty());
    tab();
    EXPECT_TRUE (deckA->hasKeyboardFocus (true));
    EXPECT_EQ (session.getFocusedDeckPanel(), deckA);

    // A click into deck B's panel (its focus) makes it the focused deck. The framework
    // tells focus changes through a posted message; a key that comes before it (the
    // message loop has not run) already acts on deck B.
    deckB->grabKeyboardFocus();
    EXPECT_TRUE (session.perform (invocation (play, true)));
    EXPECT_EQ (deckB->performed, juce::Array<juce::CommandID> ({ play }));
    EXPECT_TRUE (deckA->performed.isEmpty());
    EXPECT_EQ (session.getFocusedDeckPanel(), deckB);
    EXPECT_EQ (orva::getFocusedPlayer(), &session.getPlayer (1));
    ASSERT_TRUE (orvatest::deliverPosted());
    EXPECT_EQ (session.getFocusedDeckPanel(), deckB) << "the framework's notice keeps deck B";

    window.clearContentComponent();
}

TEST (SessionCommands, OnceTheSessionIsGoneItsAccessorsAnswerNone)
{
    auto* commands = orva::getCommandManager();
    ASSERT_NE (commands, nullptr);
    {
        orva::SessionComponent session;
        EXPECT_EQ (orva::getPlayer (0), &session.getPlayer (0));
        EXPECT_EQ (orva::getPlayer (2), nullptr);
        EXPECT_EQ (orva::getBeatMatcherComponent(), nullptr) << "no bar, no beat-matcher view";
        EXPECT_EQ (commands->getFirstCommandTarget (0), &session) << "every command starts at the session";
    }
    EXPECT_EQ (orva::getPlayer (0), nullptr);
    EXPECT_EQ (orva::getFocusedPlayer(), nullptr);
    EXPECT_EQ (orva::getSessionComponent(), nullptr);
    // Nothing holds the focus and no application runs: the manager has no target at all.
    EXPECT_EQ (commands->getFirstCommandTarget (0), nullptr);
}

/** The application at the end of every command's road: it takes Ctrl+Q and counts it. */
class QuitCountingApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Tarsk"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    void initialise (const juce::String&) override {}
    void shutdown() override {}
    void systemRequestedQuit() override { ++quitRequests; }

    int quitRequests = 0;
};

/** A deck panel as the real ones are: it answers its own commands and names no next
    target, so a command that started at it would end there. */
class DeadEndDeckPanel : public TestPanel
{
public:
    explicit DeadEndDeckPanel (unsigned char channel) : TestPanel (channel, true)
    {
        allCommands.add (Words::makeParameterCommand (0, channel, 10, 0));
        setWantsKeyboardFocus (true);
    }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
};

TEST (SessionCommands, EveryCommandStartsAtTheSessionWhateverPanelHoldsTheKeyboard)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "keyboard focus needs a window on a display (run under Xvfb)";

    auto* commands = orva::getCommandManager();
    ASSERT_NE (commands, nullptr);
    // Made before the application object: with one, a device failure would ask a modal box.
    ASSERT_NE (orva::AudioIO::getInstance(), nullptr);

    auto application = std::make_unique<QuitCountingApplication>();
    commands->registerAllCommandsForTarget (application.get());
    auto main = std::make_unique<orva::MainComponent>();
    auto& session = *main->getSessionView().getSessionComponent();
    session.getSessionBox().findSlot ("playerA")->setComponent (nullptr);
    session.getSessionBox().findSlot ("playerB")->setComponent (nullptr);
    auto* deckA = new DeadEndDeckPanel (2);
    auto* deckB = new DeadEndDeckPanel (3);
    session.getSessionBox().findSlot ("mixer")->setComponent (nullptr);
    auto* mixer = new TestPanel (1, false);
    session.getSessionBox().findSlot ("playerA")->setComponent (deckA);
    session.getSessionBox().findSlot ("playerB")->setComponent (deckB);
    session.getSessionBox().findSlot ("mixer")->setComponent (mixer);
    // The panels' commands join the table, with the default keys.
    commands->registerAllCommandsForTarget (&session);
    commands->getKeyMappings()->resetToDefaultMappings();

    // As the program does for its whole life: events a round trip left in the display's
    // queue are handed on at once, not when the next event comes.
    const kestrune::QueuedWindowEvents queued;
    shelltest::MainWindowOnDesktop window (*main, *commands);
    ASSERT_TRUE (waitForWindowFocus (window.getWindow())) << "the window did not take the keyboard focus within 10 s";
    pump();

    const bool deckAKeepsTheFocus = takeFocusUntilItStays (*deckA);
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_TRUE (deckAKeepsTheFocus) << "deck A's panel holds the keyboard, not "
                                                 << (focused != nullptr ? typeid (*focused).name() : "nothing")
                                                 << ", deck A showing " << deckA->isShowing() << " at "
                                                 << deckA->getScreenBounds().toString();

    // As the MIDI layer looks them up: the words as the targets list them.
    const auto deckBWord = Words::makeParameterCommand (0, 3, 10, 0);
    const auto mixerWord = Words::makeParameterCommand (0, 1, 10, 0);
    const auto key = [&] (juce::KeyPress press) { return commands->getKeyMappings()->keyPressed (press, deckA); };
    const auto midi = [&] (juce::CommandID c) { return commands->invoke (invocation (c, false), false); };

    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::tabKey))) << "Tab is taken";
    pump();
    EXPECT_EQ (session.getFocusedDeckPanel(), deckB) << "Tab reached the session and switched decks";
    EXPECT_TRUE (deckB->hasKeyboardFocus (true));

    ASSERT_TRUE (takeFocusUntilItStays (*deckA));

    // The window itself taking the keyboard (its late focus event at start-up, a click on
    // its frame) hands it back to the focused deck.
    window.getWindow().grabKeyboardFocus();
    const auto handedBack = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (! deckA->hasKeyboardFocus (true) && juce::Time::getMillisecondCounterHiRes() < handedBack)
        pump();
    EXPECT_TRUE (deckA->hasKeyboardFocus (true)) << "the window kept the keyboard";
    ASSERT_TRUE (takeFocusUntilItStays (*deckA));

    struct Row
    {
        const char* what;
        juce::CommandID command;
        TestPanel* target;
    };
    const Row rows[] = {
        { "a word for deck B's channel", deckBWord, deckB },
        { "a word for the mixer's channel", mixerWord, mixer },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        for (auto* panel : { (TestPanel*) deckA, (TestPanel*) deckB, mixer })
            panel->performed.clear();
        EXPECT_TRUE (midi (row.command));
        EXPECT_EQ (row.target->performed, juce::Array<juce::CommandID> ({ row.command }));
        EXPECT_TRUE (deckA->performed.isEmpty()) << "not kept by the panel with the keyboard";
    }

    EXPECT_TRUE (key (juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0))) << "Ctrl+Q is taken";
    EXPECT_EQ (application->quitRequests, 1) << "Ctrl+Q reached the application";

    window.close();
    main.reset();
    application.reset();
    EXPECT_EQ (commands->getFirstCommandTarget (0), nullptr) << "the deleted session is no target any more";
}

TEST (MainComponent, LaysOutTheBarAndTheDockAndSwitchesDisplayModes)
{
    orva::MainComponent main;
    main.setBounds (0, 0, 1400, 900);

    EXPECT_EQ (main.getBeatMatcherBar().getBounds(), juce::Rectangle<int> (0, 0, 1400, 98));
    EXPECT_EQ (main.getDock().getBounds(), juce::Rectangle<int> (0, 98, 1400, 802));
    auto& view = main.getSessionView();
    EXPECT_EQ (view.getName(), "Session");
    EXPECT_LE (view.getHeight(), 360);
    EXPECT_GE (view.getHeight(), 222);
    EXPECT_TRUE (main.getMediaRack().isVisible());
    EXPECT_LT (view.getY(), main.getMediaRack().getY()) << "the session over the rack";
    ASSERT_NE (view.getSessionComponent(), nullptr);
    EXPECT_EQ (orva::getSessionComponent(), view.getSessionComponent());
    EXPECT_GE (view.getSessionComponent()->getWidth(), 1278);

    juce::Image image (juce::Image::ARGB, 1400, 900, true);
    {
        juce::Graphics g (image);
        main.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (700, 450), juce::Colour (31, 32, 34));

    const auto perform = [&main] (juce::CommandID c) { return main.perform (juce::ApplicationCommandTarget::InvocationInfo (c)); };

    struct Step
    {
        juce::CommandID command;
        orva::MainComponent::DisplayMode mode;
        bool sessionShown, rackShown;
    };
    const Step steps[] = {
        { main.nextDisplayMode, orva::MainComponent::sessionOnly, true, false },
        { main.nextDisplayMode, orva::MainComponent::mediaRackOnly, false, true },
        { main.nextDisplayMode, orva::MainComponent::sessionAndMediaRack, true, true },
        { main.previousDisplayMode, orva::MainComponent::mediaRackOnly, false, true },
        { main.previousDisplayMode, orva::MainComponent::sessionOnly, true, false },
        { main.previousDisplayMode, orva::MainComponent::sessionAndMediaRack, true, true },
    };
    for (const auto& step : steps)
    {
        EXPECT_TRUE (perform (step.command));
        EXPECT_EQ (main.getDisplayMode(), step.mode);
        EXPECT_EQ (view.isVisible(), step.sessionShown);
        EXPECT_EQ (main.getMediaRack().isVisible(), step.rackShown);
    }

    EXPECT_TRUE (perform (main.reverseSplitDisplay));
    EXPECT_GT (view.getY(), main.getMediaRack().getY()) << "the rack on top at once in mode 0";

    EXPECT_TRUE (perform (main.nextDisplayMode));
    EXPECT_TRUE (perform (main.reverseSplitDisplay));
    EXPECT_FALSE (main.getMediaRack().isVisible()) << "in mode 1 nothing moves";
    EXPECT_TRUE (perform (main.previousDisplayMode));
    EXPECT_LT (view.getY(), main.getMediaRack().getY());

    EXPECT_FALSE (perform (0x20099));
}

TEST (MainComponent, TheBarShowsTheLogoAndTheSystemMonitorAtTheirSlots)
{
    // An empty slot paints its name and a light grey outline: its left edge shows it.
    const auto edgeOf = [] (orva::ComponentBox& bar, const juce::Image& image, const char* slotName)
    {
        auto* slot = bar.findSlot (slotName);
        const auto area = bar.getLocalArea (slot, slot->getLocalBounds());
        return image.getPixelAt (area.getX(), area.getCentreY());
    };

    {
        std::unique_ptr<orva::ComponentBox> bare (orva::BoxBuilder::createBeatMatcherBar());
        bare->setBounds (0, 0, 1280, 98);
        const auto image = bare->createComponentSnapshot (bare->getLocalBounds(), true, 1.0f);
        ASSERT_EQ (edgeOf (*bare, image, "logoComponent"), juce::Colours::lightgrey) << "the check sees an empty slot";
    }

    // The window's smallest width, the session's content width, this screen's, a wide one.
    for (const int width : { 320, 1278, 1280, 1920 })
    {
        SCOPED_TRACE (width);
        orva::MainComponent main;
        main.setBounds (0, 0, width, 600);
        auto& bar = main.getBeatMatcherBar();
        auto* logoSlot = bar.findSlot ("logoComponent");
        auto* monitorSlot = bar.findSlot ("systemMonitor");
        ASSERT_NE (logoSlot, nullptr);
        ASSERT_NE (monitorSlot, nullptr);
        EXPECT_NE (dynamic_cast<orva::LogoComponent*> (logoSlot->getComponent()), nullptr);
        EXPECT_NE (dynamic_cast<orva::SystemMonitor*> (monitorSlot->getComponent()), nullptr);

        const auto logoArea = bar.getLocalArea (logoSlot, logoSlot->getLocalBounds());
        EXPECT_EQ (logoArea, juce::Rectangle<int> (0, 0, 101, 98));
        EXPECT_EQ (bar.getLocalArea (monitorSlot, monitorSlot->getLocalBounds()), juce::Rectangle<int> (width - 101, 0, 101, 98));
        EXPECT_EQ (logoSlot->getComponent()->getBounds(), logoSlot->getLocalBounds());
        EXPECT_EQ (monitorSlot->getComponent()->getBounds(), monitorSlot->getLocalBounds());

        const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
        // The logo's orange label, off its black spindle hole.
        EXPECT_EQ (image.getPixelAt (logoArea.getCentreX() + 8, logoArea.getCentreY()), orva::ksOrange());
        for (const auto* name : { "logoComponent", "systemMonitor" })
            EXPECT_NE (edgeOf (bar, image, name), juce::Colours::lightgrey) << name << " paints its name";
    }
}

/** Answers the quit question once it is up, and notes that it was asked. */
class QuitAnswer : private juce::Timer
{
public:
    explicit QuitAnswer (int answer) : answer (answer) { startTimer (20); }

    juce::String title;

private:
    void timerCallback() override
    {
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
        {
            title = box->getName();
            stopTimer();
            box->exitModalState (answer);
        }
    }

    int answer;
};

TEST (QuitCheck, AsksOnlyWhileADeckPlaysWithSecurityModeOn)
{
    if (! orvatest::hasDisplayForWindows())
        GTEST_SKIP() << "the quit question needs a display (run under Xvfb)";

    auto* settings = orva::getSettingsManager();
    auto* audio = orva::AudioIO::getInstance();
    ASSERT_NE (audio, nullptr);

    orvatest::FakeAudioDevice device (44100.0, 256);
    audio->audioDeviceAboutToStart (&device);
    orva::SessionComponent session;
    auto& deckB = session.getSessionAudioProcessor().getDeckB();

    // A track on deck B, taken by the audio thread at the next block.
    juce::AudioSampleBuffer track (2, 44100);
    track.clear();
    auto* source = decktest::makeMediaSource (track, 44100.0);
    deckB.setMediaSource (source);
    auto inputs = orvatest::FakeChannels::allPresent (2, 256);
    auto outputs = orvatest::FakeChannels::allPresent (6, 256);
    audio->setOtherAudioIODeviceCallback (&session.getVirtualAudioIO());
    audio->audioDeviceIOCallbackWithContext (inputs.read(), inputs.size(), outputs.write(), outputs.size(), 256, {});
    ASSERT_EQ (deckB.getMediaSource(), source);

    struct Row
    {
        const char* what;
        bool securityMode;
        bool deckBPlays;
        int answer;
        bool asked;
        bool quits;
    };

    const Row rows[] = {
        { "both decks idle", true, false, 1, false, true },
        { "security mode off, deck B playing", false, true, 1, false, true },
        { "deck B playing, answered No", true, true, 0, true, false },
        { "deck B playing, answered Yes", true, true, 1, true, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        settings->setValueOf (Id::securityMode, row.securityMode, true);
        deckB.setParameter (deckB.playbackStateIndex, row.deckBPlays ? 0.0f : 0.5f);
        ASSERT_EQ (session.getPlayer (1).isPlaying(), row.deckBPlays);
        audio->setOtherAudioIODeviceCallback (&session.getVirtualAudioIO());

        QuitAnswer answer (row.answer);
        EXPECT_EQ (kestrune::confirmQuit(), row.quits);
        EXPECT_EQ (answer.title.isNotEmpty(), row.asked);
        if (row.asked)
            EXPECT_EQ (answer.title, "Quit Tarsk ?");
        audio->setOtherAudioIODeviceCallback (nullptr);
    }

    audio->audioDeviceStopped();
}

TEST (Recording, WithoutADeviceNothingStartsAndNoFileIsWritten)
{
    auto* audio = orva::AudioIO::getInstance();
    ASSERT_NE (audio, nullptr);
    if (audio->getCurrentDevice() != nullptr)
        GTEST_SKIP() << "a device runs on this machine";

    auto* recorder = orva::Recorder::getInstance();
    const auto folder = juce::File::createTempFile ("rec");
    folder.createDirectory();
    recorder->getRecorderThread()->setOutputPath (folder);
    recorder->setRecordMix (true);

    EXPECT_FALSE (audio->startRecording());
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_TRUE (audio->flushOutputStream (-1)) << "nothing records: a flush";
    folder.deleteRecursively();
}
} // namespace
