#pragma once

namespace orva
{
class SessionComponent;
class SessionAudioProcessor;
class VirtualAudioIO;

/** The session component and its audio graph, valid while the session component lives
    (from the main window's construction until shutdown); null outside it. Message thread. */
SessionComponent* getSessionComponent();
SessionAudioProcessor* getSessionAudioProcessor();
VirtualAudioIO* getVirtualAudioIO();

/** Called by the session component alone, on construction and destruction. */
void setSessionComponent (SessionComponent* component);
} // namespace orva
