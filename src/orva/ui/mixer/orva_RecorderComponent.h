#pragma once

#include "orva/engine/utility/orva_RecorderListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
class BlinkingOrvaButton;
class Box;
class OrvaButton;
class RecorderLabel;
class RecorderSkin;
class TransientInfoWindow;

/** The mixer's recording zone: three source switches (deck or line A, deck or line B,
    the master mix), the start/stop button, the recording time and the file format.
    Everything it shows comes from the recorder's notifications, whoever changed the
    recorder. A start that records nothing says why over the mixer for 4 s: no device
    running, or the recorder's own error. Message thread only. */
class RecorderComponent : public juce::Component, public juce::Button::Listener, private juce::Timer, public RecorderListener
{
public:
    static constexpr int errorSeconds = 4;

    /** The skin is used during construction only. Registers with the recorder, which
        tells the current state at once. */
    explicit RecorderComponent (const RecorderSkin& skin);
    ~RecorderComponent() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void recorderNotification (const Recorder* recorder, RecorderState state) override;

    /** "00:00", "01:15", "1:02:05", "11:06:40". */
    static juce::String formatTime (int seconds);
    /** 0 "WAV", 1 "AIFF", 2 "OGG", 3 "FLAC", else empty. */
    static juce::String formatName (int outputFormat);

    OrvaButton* getSwitch (int channel) const noexcept;
    OrvaButton* getStartStopButton() const noexcept { return startStop; }
    RecorderLabel* getTimeLabel() const noexcept { return timeLabel; }
    RecorderLabel* getFormatLabel() const noexcept { return formatLabel; }
    bool isBlinking() const noexcept { return blinking; }
    bool isTimerRunning() const noexcept { return juce::Timer::isTimerRunning(); }
    /** The error window while it shows, else null. */
    TransientInfoWindow* getShownError() const;

private:
    void timerCallback() override;
    void updateLabels();
    void stopBlinkingButton();
    void showError (const juce::String& text);

    std::unique_ptr<Box> layout;
    OrvaButton* switchA = nullptr;  // in the layout's slots
    OrvaButton* switchB = nullptr;
    OrvaButton* switchMix = nullptr;
    OrvaButton* startStop = nullptr;
    std::unique_ptr<BlinkingOrvaButton> blinker;
    RecorderLabel* timeLabel = nullptr;
    RecorderLabel* formatLabel = nullptr;
    std::unique_ptr<TransientInfoWindow> errorWindow;

    RecorderState last;
    bool showLabels = false;
    bool blinking = false;
    int shownSeconds = 0;
    juce::String shownTime { "00:00" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecorderComponent)
};
} // namespace orva
