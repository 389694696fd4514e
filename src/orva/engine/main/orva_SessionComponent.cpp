#include "orva/engine/main/orva_SessionComponent.h"

#include "orva/core/audio/audioProcessors/orva_ChannelSelectorAudioProcessor.h"
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/main/orva_CommandCategories.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_Device.h"
#include "orva/ui/components/orva_LogoComponent.h"
#include "orva/ui/components/orva_SystemMonitor.h"
#include "orva/ui/mixer/orva_DefaultMixerSkin.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/ui/player/orva_BeatMatcherComponent.h"
#include "orva/ui/player/orva_DefaultPlayerSkin.h"
#include "orva/ui/player/orva_PlayerComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ComponentBox.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
namespace
{
using Words = ParametersCommandsManager;

constexpr const char* allPlayersCategory = CommandCategories::allDevices;

bool isFromKeyPress (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    return Device::getRawInvocationMethod (info) == (int) juce::ApplicationCommandTarget::InvocationInfo::fromKeyPress;
}

bool holdsFocus (const juce::Component* panel)
{
    if (panel == nullptr)
        return false;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == panel || panel->isParentOf (focused));
}
} // namespace

SessionComponent::SessionComponent (SettingsManager* settings, juce::ApplicationCommandTarget* next, ComponentBox* bar)
    : sessionAudioProcessor (std::make_unique<SessionAudioProcessor> (numSessionInputs, numSessionOutputs, settings)),
      virtualAudioIO (std::make_unique<VirtualAudioIO> (VirtualAudioIO::defaultNumInputChannels,
                                                        VirtualAudioIO::defaultNumOutputChannels)),
      deckA (std::make_unique<Player> (nullptr)),
      deckB (std::make_unique<Player> (nullptr)),
      previewPlayer (std::make_unique<PreviewPlayer> (sessionAudioProcessor->getTrackPreviewer())),
      sessionBox (BoxBuilder::createSession()),
      nextCommandTarget (next)
{
    setWantsKeyboardFocus (false);
    addAndMakeVisible (*sessionBox);
    juce::Desktop::getInstance().addFocusChangeListener (this);

    setSessionComponent (this);
    setFocusedPlayer (deckA.get());
    deckA->setPlayerAudioProcessor (getPlayerAudioPocessor (0));
    deckB->setPlayerAudioProcessor (getPlayerAudioPocessor (1));
    beatMatcher = std::make_unique<BeatMatcher> (deckA.get(), deckB.get());
    beatMatcher->setMethodToUse (BeatMatching::correlationWithComb);

    // Before the deck panels: their sync buttons preview on it. The bar's slot owns it.
    if (bar != nullptr)
    {
        auto* view = new BeatMatcherComponent (beatMatcher.get(), ksYellow(), ksRed(), false);
        if (bar->insertComponent (view, "beatMatcher"))
            beatMatcherView = view;
    }

    // The mixer panel's strips select their deck inputs; the slot owns the panel.
    sessionBox->insertComponent (new MixerComponent (&sessionAudioProcessor->getMixer(), 1, DefaultMixerSkin()), "mixer");

    {
        const DefaultPlayerSkin skin;
        sessionBox->insertComponent (new PlayerComponent (deckA.get(), 2, ksYellow(), "Player A", skin), "playerA");
        sessionBox->insertComponent (new PlayerComponent (deckB.get(), 3, ksRed(), "Player B", skin), "playerB");
    }

    if (bar != nullptr)
    {
        bar->insertComponent (new LogoComponent(), "logoComponent");
        bar->insertComponent (new SystemMonitor(), "systemMonitor");
    }

    if (auto* commands = getCommandManager())
    {
        commands->registerAllCommandsForTarget (this);
        commands->setFirstCommandTarget (this);
    }

    virtualAudioIO->setMainAudioProcessor (sessionAudioProcessor.get());

    if (auto* audioIO = AudioIO::getInstance())
        audioIO->setOtherAudioIODeviceCallback (virtualAudioIO.get());

    pendingMomentary.reserve (10);

    // The deck panels come later: deck A is focused until one is there to take the focus.
    if (getDeckPanel (0) != nullptr && getDeckPanel (1) != nullptr)
        switchFocusedPlayer();
    else
        setFocused (0);
}

SessionComponent::~SessionComponent()
{
    // Before anything a command could reach through it goes.
    if (auto* commands = getCommandManager(); commands != nullptr && commands->getFirstCommandTarget (0) == this)
        commands->setFirstCommandTarget (nullptr);

    if (auto* audioIO = AudioIO::getInstance())
        audioIO->setOtherAudioIODeviceCallback (nullptr);

    virtualAudioIO->setMainAudioProcessor (nullptr);

    // The panels go first: they may watch the decks and the graph. A view still in a bar
    // that outlives the session would watch freed decks and a freed matcher.
    removeChildComponent (sessionBox.get());
    sessionBox.reset();
    delete beatMatcherView.getComponent();
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    // Once gone, nothing of it is handed out any more.
    setFocusedPlayer (nullptr);
    setSessionComponent (nullptr);

    beatMatcher.reset();
    deckA.reset();
    deckB.reset();
    previewPlayer.reset();

    virtualAudioIO.reset();
    sessionAudioProcessor.reset();
}

MixerComponent* SessionComponent::getMixerComponent() const
{
    if (sessionBox == nullptr)
        return nullptr;
    auto* slot = sessionBox->findSlot ("mixer");
    return slot != nullptr ? dynamic_cast<MixerComponent*> (slot->getComponent()) : nullptr;
}

juce::Component* SessionComponent::getDeckPanel (int index) const
{
    if (sessionBox == nullptr)
        return nullptr;
    if (auto* slot = sessionBox->findSlot (index == 0 ? "playerA" : "playerB"))
        return slot->getComponent();
    return nullptr;
}

bool SessionComponent::hasFocusInside() const
{
    return holdsFocus (this);
}

void SessionComponent::setFocused (int index)
{
    focusedIndex = index;
    focusedDeckPanel = getDeckPanel (index);
    setFocusedPlayer (index == 0 ? deckA.get() : deckB.get());
    updateIndicators();
}

void SessionComponent::followKeyboardFocus()
{
    for (int i = 0; i < 2; ++i)
        if (i != focusedIndex && holdsFocus (getDeckPanel (i)))
            setFocused (i);
}

void SessionComponent::updateIndicators()
{
    if (focusedDeckPanel == nullptr)
        return;
    const unsigned int focusedState = hasFocusInside() ? 1u : 2u;
    for (int i = 0; i < 2; ++i)
        if (auto* panel = dynamic_cast<PlayerComponent*> (getDeckPanel (i)))
            if (auto* indicator = panel->getFocusIndicator())
                indicator->setState (panel == focusedDeckPanel.getComponent() ? focusedState : 0u, false);
}

void SessionComponent::switchFocusedPlayer()
{
    auto* a = getDeckPanel (0);
    auto* b = getDeckPanel (1);

    if (a == nullptr || b == nullptr)
    {
        // Without both panels there is no focus to follow: Tab just changes decks.
        setFocused (1 - focusedIndex);
        return;
    }

    int next = 0;
    if (focusedDeckPanel == b)
        next = holdsFocus (b) ? 0 : 1;
    else if (focusedDeckPanel == a)
        next = holdsFocus (a) ? 1 : 0;
    else
        next = holdsFocus (a) ? 1 : 0;

    // A panel that is not on screen cannot take the focus (the framework ignores it).
    if (auto* panel = next == 0 ? a : b; panel->isShowing())
        panel->grabKeyboardFocus();
    setFocused (next);
}

void SessionComponent::globalFocusChanged (juce::Component* focused)
{
    // The window itself took the keyboard: on X11 its focus event can come after the
    // session gave the keyboard to deck A at start-up, and a click on the window's frame
    // does the same. The focused deck takes it back, so its keys act without a click.
    if (focused != nullptr && focused != this && focused == getTopLevelComponent())
    {
        if (auto* panel = focusedDeckPanel.getComponent();
            panel != nullptr && panel->isShowing() && panel->getWantsKeyboardFocus())
        {
            panel->grabKeyboardFocus();
            if (panel->hasKeyboardFocus (true))
                return;
        }
    }

    if (holdsFocus (getDeckPanel (0)))
        setFocused (0);
    if (holdsFocus (getDeckPanel (1)))
        setFocused (1);
    // The focus left the session: the focused deck's light dims.
    updateIndicators();
}

void SessionComponent::resized()
{
    sessionBox->setBounds (getLocalBounds());
}

void SessionComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (playPauseAllPlayers, focusOnNextPlayer, focusOnPreviousPlayer);

    for (int i = 0; i < 2; ++i)
        if (auto* device = dynamic_cast<Device*> (getDeckPanel (i)))
            device->getNonFocusedCommands (commands);

    if (auto* view = beatMatcherView.getComponent())
        view->getNonFocusedCommands (commands);

    if (sessionBox != nullptr)
        if (auto* slot = sessionBox->findSlot ("mixer"))
            if (auto* device = dynamic_cast<Device*> (slot->getComponent()))
                device->getNonFocusedCommands (commands);

    // The framework finds a command's target by its exact id: the focus words are listed
    // here too (once, both decks have the same), so a key reaches the session first.
    if (auto* device = dynamic_cast<Device*> (focusedDeckPanel.getComponent()))
        device->getAllCommands (commands);
}

void SessionComponent::getCommandInfo (juce::CommandID c, juce::ApplicationCommandInfo& info)
{
    if (c == focusOnNextPlayer || c == focusOnPreviousPlayer)
    {
        const auto* text = c == focusOnNextPlayer ? "Focus on Next Player" : "Focus on Previous Player";
        info.setInfo (text, text, allPlayersCategory, c == focusOnNextPlayer ? 0 : juce::ApplicationCommandInfo::hiddenFromKeyEditor);
        if (c == focusOnNextPlayer)
            info.addDefaultKeypress (juce::KeyPress::tabKey, juce::ModifierKeys::noModifiers);
        return;
    }

    if (! Words::isParameterCommand (c))
        return;

    if (Words::isBroadcastCommand (c))
    {
        if (Words::getDeviceParameterId (c) == Words::getDeviceParameterId (playPauseAllPlayers))
        {
            info.setInfo ("Play / Pause", "Play / Pause all players", allPlayersCategory, 0);
            if (c == playPauseAllPlayers)
                info.addDefaultKeypress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier);
        }
        return;
    }

    if (Words::isFocusCommand (c))
    {
        if (auto* device = dynamic_cast<Device*> (focusedDeckPanel.getComponent()))
            device->getCommandInfo (c, info);
        return;
    }

    for (int i = 0; i < 2; ++i)
        if (auto* device = dynamic_cast<Device*> (getDeckPanel (i)))
            device->getCommandInfo (c, info);

    if (auto* view = beatMatcherView.getComponent())
        view->getCommandInfo (c, info);

    if (auto* slot = sessionBox->findSlot ("mixer"))
        if (auto* device = dynamic_cast<Device*> (slot->getComponent()))
            device->getCommandInfo (c, info);
}

bool SessionComponent::perform (const InvocationInfo& info)
{
    const auto c = info.commandID;

    if (c == focusOnNextPlayer || c == focusOnPreviousPlayer)
    {
        switchFocusedPlayer();
        return true;
    }

    if (! Words::isParameterCommand (c))
        return false;

    // Deck keys act only while the keyboard is in the session; they are used up elsewhere.
    if (isFromKeyPress (info) && ! hasFocusInside())
        return true;

    if (Words::isFocusCommand (c))
    {
        const bool momentary = Words::getAction (c) == Device::momentaryAction;

        if (momentary && ! info.isKeyDown)
        {
            for (auto it = pendingMomentary.begin(); it != pendingMomentary.end(); ++it)
            {
                if (Words::getDeviceParameterId (it->commandID) != Words::getDeviceParameterId (c))
                    continue;

                const auto channel = Words::getDeviceChannelId (it->commandID);
                pendingMomentary.erase (it);
                if (auto* device = dynamic_cast<Device*> (channel == 2 ? getDeckPanel (0) : channel == 3 ? getDeckPanel (1) : nullptr))
                    device->perform (info);
                return true;
            }
        }

        // The framework tells focus listeners through a posted message, which a key
        // typed just after a click into the other deck can overtake on a busy message
        // thread: the command goes to the deck that holds the keyboard now.
        followKeyboardFocus();
        auto* device = dynamic_cast<Device*> (focusedDeckPanel.getComponent());
        const bool result = device != nullptr && device->perform (info);

        if (momentary && device != nullptr)
        {
            InvocationInfo first (Words::makeDeviceCommand (c, (unsigned char) (focusedIndex == 0 ? 2 : 3)));
            pendingMomentary.push_back (first);
        }
        return result;
    }

    if (Words::isBroadcastCommand (c))
    {
        InvocationInfo copy (info);
        copy.commandID = Words::makeFocusCommand (c);
        auto* a = dynamic_cast<Device*> (getDeckPanel (0));
        auto* b = dynamic_cast<Device*> (getDeckPanel (1));
        const bool handledA = a != nullptr && a->perform (copy);
        const bool handledB = b != nullptr && b->perform (copy);
        return handledA || handledB;
    }

    auto* manager = Words::getInstance();
    auto* device = manager != nullptr ? manager->getDevice (Words::getDeviceChannelId (c)) : nullptr;
    return device != nullptr && device->perform (info);
}
} // namespace orva
