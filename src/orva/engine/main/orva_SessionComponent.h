#pragma once

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_VirtualAudioIO.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
/** The session: owns the audio graph (the session processor with every stage of it)
    and the VirtualAudioIO that runs it, and binds them to the audio device through
    AudioIO for as long as it lives. Its panels come with the application shell.

    The graph is handed to the VirtualAudioIO before it is attached, and the callback is
    detached before the graph goes, so no block ever runs on a half-built or deleted
    graph. While it lives, getSessionComponent, getSessionAudioProcessor and
    getVirtualAudioIO return its objects.
*/
class SessionComponent : public juce::Component
{
public:
    static constexpr int numSessionInputs = 4;
    static constexpr int numSessionOutputs = 8;

    /** Message thread. The routing follows the settings manager given (the program's
        when none is). */
    explicit SessionComponent (SettingsManager* settings = nullptr);
    /** Message thread: detaches from the device first. */
    ~SessionComponent() override;

    SessionAudioProcessor& getSessionAudioProcessor() noexcept { return *sessionAudioProcessor; }
    VirtualAudioIO& getVirtualAudioIO() noexcept { return *virtualAudioIO; }

private:
    std::unique_ptr<SessionAudioProcessor> sessionAudioProcessor;
    std::unique_ptr<VirtualAudioIO> virtualAudioIO;

    JUCE_DECLARE_NON_COPYABLE (SessionComponent)
};
} // namespace orva
