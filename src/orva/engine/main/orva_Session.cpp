/*
 * Gives free functions access to the live session through one pointer. SessionComponent sets it
 * while being constructed and clears it in its destructor, and the getters ask the session for its
 * parts or return null when the pointer is null.
 */
#include "orva/engine/main/orva_Session.h"

#include "orva/engine/main/orva_SessionComponent.h"

#include <atomic>

namespace orva
{
namespace
{
std::atomic<SessionComponent*> currentSession { nullptr };
Player* focusedPlayer = nullptr;
} // namespace

SessionComponent* getSessionComponent() { return currentSession.load(); }

SessionAudioProcessor* getSessionAudioProcessor()
{
    // Loaded once into a local, so the test and the use see the same pointer.
    auto* session = currentSession.load();
    return session != nullptr ? &session->getSessionAudioProcessor() : nullptr;
}

VirtualAudioIO* getVirtualAudioIO()
{
    auto* session = currentSession.load();
    return session != nullptr ? &session->getVirtualAudioIO() : nullptr;
}

Player* getPlayer (unsigned index)
{
    auto* session = currentSession.load();
    // The index is unsigned, so a negative number passed in becomes huge and fails the range test.
    return session != nullptr && index < 2 ? &session->getPlayer (static_cast<int> (index)) : nullptr;
}

PreviewPlayer* getPreviewPlayer()
{
    auto* session = currentSession.load();
    return session != nullptr ? &session->getPreviewPlayer() : nullptr;
}

MixerComponent* getMixerComponent()
{
    auto* session = currentSession.load();
    // Can be null with a session alive too, when the mixer slot holds no panel.
    return session != nullptr ? session->getMixerComponent() : nullptr;
}

BeatMatcherComponent* getBeatMatcherComponent()
{
    auto* session = currentSession.load();
    return session != nullptr ? session->getBeatMatcherComponent() : nullptr;
}

void setSessionComponent (SessionComponent* component) { currentSession = component; }

Player* getFocusedPlayer() { return currentSession.load() != nullptr ? focusedPlayer : nullptr; }

void setFocusedPlayer (Player* player) { focusedPlayer = player; }
} // namespace orva
