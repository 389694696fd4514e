#pragma once

namespace orva
{
class BeatMatcherComponent;
class MixerComponent;
class Player;
class PreviewPlayer;
class SessionComponent;
class SessionAudioProcessor;
class VirtualAudioIO;

/** The session component and its audio graph, valid while the session component lives
    (from the main window's construction until shutdown); null outside it. Message thread. */
SessionComponent* getSessionComponent();
SessionAudioProcessor* getSessionAudioProcessor();
VirtualAudioIO* getVirtualAudioIO();

/** Deck A (0, the left deck) or deck B (1) of the session; null for another index or
    outside the session component's life. */
Player* getPlayer (unsigned index);

/** The preview player of the session; null outside the session component's life. */
PreviewPlayer* getPreviewPlayer();
/** The session's mixer panel; null outside the session component's life. */
MixerComponent* getMixerComponent();
/** The session's beat-matcher view in the bar; null while there is none. */
BeatMatcherComponent* getBeatMatcherComponent();
/** The deck that receives the focus commands (deck A until deck B is focused); null
    outside the session component's life. */
Player* getFocusedPlayer();

/** Called by the session component alone, on construction and destruction. */
void setSessionComponent (SessionComponent* component);
void setFocusedPlayer (Player* player);
} // namespace orva
