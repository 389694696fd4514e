/*
 * Lets the user choose the sources to record and start or stop a recording, and shows its elapsed
 * time and format. Clicks go to the shared Recorder, with start and stop passing through AudioIO.
 * The recorder answers through recorderNotification, which stores the state in last and brings
 * buttons, blinking, timer and labels into line with it. While a recording runs, a one-second
 * timer refreshes the labels from that stored state. Widgets may be null where the layout refused
 * them, so they are tested before use.
 */
#include "orva/ui/mixer/orva_RecorderComponent.h"

#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "orva/ui/components/orva_BlinkingButton.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_TransientInfoWindow.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/ui/mixer/orva_RecorderLabel.h"
#include "orva/ui/mixer/orva_RecorderSkin.h"
#include "orva/ui/utility/orva_Blinker.h"
#include "orva/ui/utility/orva_Box.h"
#include "orva/ui/utility/orva_BoxBuilder.h"
#include "orva/ui/utility/orva_ColourPalette.h"

namespace orva
{
namespace
{
juce::String tr (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

/** The slot takes the widget; a refused one is already deleted and must not be kept. */
template <typename Widget>
Widget* place (Box& box, Widget* widget, const char* slot)
{
    // A null widget passes through here too, since deleting null does nothing, so callers need not
    // test what they hand in.
    if (widget == nullptr || box.getNormalBox() == nullptr)
    {
        delete widget;
        return nullptr;
    }
    return box.getNormalBox()->insertComponent (widget, slot) ? widget : nullptr;
}

// Sets the button's own state and its JUCE toggle flag together; buttonClicked reads only the
// flag, so setting one alone would let them disagree.
void setToggleSilently (OrvaButton* button, bool on)
{
    if (button == nullptr)
        return;
    button->setState (on ? 1u : 0u, false);
    button->setToggleState (on, juce::dontSendNotification);
}

RecorderLabel* makeLabel (const char* text, juce::Justification justification)
{
    auto* label = new RecorderLabel (text, tr (text));
    label->setJustificationType (justification);
    label->setFont (juce::Font (12.0f, juce::Font::bold));
    label->setColour (juce::Label::textColourId, ksOrange());
    label->setVisible (false);
    return label;
}
} // namespace

RecorderComponent::RecorderComponent (const RecorderSkin& skin)
{
    layout = std::make_unique<Box> (BoxBuilder::createRecorder(), BoxBuilder::createRecorder(), 24);

    // Only handed to the skin and not read back here: the named slot decides where a widget goes.
    PositionedRectangle rect;
    auto makeSwitch = [&] (int channel, const char* slot)
    {
        auto* button = skin.createChannelSwitch (rect, channel);
        if (button != nullptr)
        {
            // A click may be refused, for example on a source switch during a recording, so the
            // button must not flip by itself.
            button->setClickingTogglesState (false);
            button->setTriggeredOnMouseDown (true);
            button->addListener (this);
        }
        return place (*layout, button, slot);
    };
    switchA = makeSwitch (0, "recordA");
    switchB = makeSwitch (1, "recordB");
    switchMix = makeSwitch (2, "recordMix");

    timeLabel = place (*layout, makeLabel ("Recording Time", juce::Justification::centredRight), "recordTime");
    formatLabel = place (*layout, makeLabel ("Recording Format", juce::Justification::centred), "recordFormat");

    if (auto* button = skin.createStartStopButton (rect))
    {
        button->setClickingTogglesState (false);
        button->setTriggeredOnMouseDown (true);
        button->addListener (this);
        startStop = place (*layout, button, "toggleRecord");
    }
    blinker = std::make_unique<BlinkingOrvaButton> (startStop, 0, 1);

    addAndMakeVisible (*layout);
    // Registered last, so that a notification finds the widgets and the blinker in place.
    if (auto* recorder = Recorder::getInstance())
        recorder->addListener (this);
}

RecorderComponent::~RecorderComponent()
{
    if (auto* recorder = Recorder::getInstanceIfMade())
        recorder->removeListener (this);
    stopTimer();
    errorWindow.reset();
    // The blinker was given startStop, so it goes before that button is deleted below.
    blinker.reset();
    // Each widget leaves its slot as it goes; the layout then holds none of them.
    for (auto** widget : { (juce::Component**) &timeLabel, (juce::Component**) &formatLabel, (juce::Component**) &switchA,
                           (juce::Component**) &switchB, (juce::Component**) &switchMix, (juce::Component**) &startStop })
    {
        delete *widget;
        *widget = nullptr;
    }
    layout.reset();
}

// 0 is A, 1 is B, 2 is the mix; another number, or a switch the layout refused, gives null.
OrvaButton* RecorderComponent::getSwitch (int channel) const noexcept
{
    return channel == 0 ? switchA : channel == 1 ? switchB : channel == 2 ? switchMix : nullptr;
}

void RecorderComponent::resized()
{
    layout->setBounds (getLocalBounds());
}

void RecorderComponent::buttonClicked (juce::Button* button)
{
    auto* recorder = Recorder::getInstance();
    auto* io = AudioIO::getInstance();
    if (recorder == nullptr || button == nullptr)
        return;

    if (button == startStop)
    {
        // An armed recorder counts as started, so a second press while it still waits cancels the
        // start.
        if (recorder->isWaiting() || recorder->isRecording())
        {
            if (io != nullptr)
                io->stopRecording();
            stopBlinkingButton();
            setToggleSilently (startStop, false);
            return;
        }
        const bool anySource = (switchA != nullptr && switchA->getToggleState())
                               || (switchB != nullptr && switchB->getToggleState())
                               || (switchMix != nullptr && switchMix->getToggleState());
        // With no source switched on the press is ignored, and the button stays off.
        if (! anySource)
            return;
        if (io == nullptr || ! io->startRecording())
        {
            showError (tr ("No audio device is running: nothing is recorded."));
            return;
        }
        // A start the recorder refused leaves its reason.
        if (! recorder->isRecording() && ! recorder->isWaiting() && recorder->getLastError().isNotEmpty())
            showError (recorder->getLastError());
        // The button is not lit here: recorderNotification lights it or makes it blink once the
        // recorder reports its state.
        return;
    }

    if (button != switchA && button != switchB && button != switchMix)
        return;
    // Sources are locked while sound is being recorded, but can still be changed while the
    // recorder is only armed.
    if (recorder->isRecording() && ! recorder->isWaiting())
        return;

    const bool on = ! button->getToggleState();
    setToggleSilently (static_cast<OrvaButton*> (button), on);
    if (button == switchA)
        recorder->setRecordA (on);
    else if (button == switchB)
        recorder->setRecordB (on);
    else
        recorder->setRecordMix (on);

    // showLabels keeps the last recording's time and format on view after it ends; choosing
    // sources anew clears them away.
    showLabels = false;
    for (auto* label : { timeLabel, formatLabel })
        if (label != nullptr)
            label->setVisible (false);
    repaint();
}

void RecorderComponent::recorderNotification (const Recorder*, RecorderState state)
{
    last = state;
    // The recorder tells {recording, waiting} while armed: waiting decides, so an armed
    // recorder neither counts time nor shows the labels.
    const bool recording = state.recording && ! state.waiting;

    if (state.waiting)
    {
        // The recorder may notify repeatedly while armed; the flag lets only the first one start
        // the blinking.
        if (! blinking && startStop != nullptr)
        {
            SlowBlinker::getInstance()->startBlinking (blinker.get());
            blinking = true;
        }
    }
    else if (recording)
    {
        stopBlinkingButton();
        // Starting a running timer again would restart its interval and delay the next tick.
        if (! isTimerRunning())
            startTimer (1000);
        setToggleSilently (startStop, true);
        showLabels = true;
    }
    else
    {
        stopTimer();
        stopBlinkingButton();
        setToggleSilently (startStop, false);
    }

    updateLabels();
    for (auto* label : { timeLabel, formatLabel })
        if (label != nullptr)
            label->setVisible (recording || showLabels);

    // While the button blinks its look belongs to the blinker, so it is written only when no
    // blinking is under way.
    if (! blinking)
        setToggleSilently (startStop, recording);
    setToggleSilently (switchA, state.recordA);
    setToggleSilently (switchB, state.recordB);
    setToggleSilently (switchMix, state.recordMix);
    repaint();
}

// The time is read from the recorder, not counted in ticks, so a late tick does not make the clock
// drift.
void RecorderComponent::timerCallback()
{
    updateLabels();
    repaint();
}

void RecorderComponent::stopBlinkingButton()
{
    if (blinking)
    {
        blinker->stopBlinking();
        blinking = false;
    }
}

// Gives minutes and seconds, with hours in front only when there are some: 65 becomes 01:05 and
// 3725 becomes 1:02:05. Negative input counts as 0.
juce::String RecorderComponent::formatTime (int s)
{
    s = juce::jmax (0, s);
    const int hours = s / 3600;
    juce::String text;
    // The hour digits are taken apart so that no leading zero appears: 45296 seconds give tens 1
    // and units 2, hence 12:34:56.
    const int tens = (s / 36000) % 10, units = hours % 10;
    if (tens != 0 || units != 0)
    {
        if (tens != 0)
            text << tens;
        text << units << ":";
    }
    text << juce::String ((s / 60) % 60).paddedLeft ('0', 2) << ":" << juce::String (s % 60).paddedLeft ('0', 2);
    return text;
}

// An unknown number gives an empty text; updateLabels passes -1 when there is no recorder.
juce::String RecorderComponent::formatName (int outputFormat)
{
    switch (outputFormat)
    {
        case 0: return "WAV";
        case 1: return "AIFF";
        case 2: return "OGG";
        case 3: return "FLAC";
        default: return {};
    }
}

void RecorderComponent::updateLabels()
{
    auto* recorder = Recorder::getInstanceIfMade();
    const bool recording = last.recording && ! last.waiting;
    // Outside a recording the last shown value is kept, so the final time stays readable after a
    // stop.
    const int seconds = recording && recorder != nullptr ? recorder->getCurrentTime() : shownSeconds;
    if (seconds != shownSeconds)
    {
        shownSeconds = seconds;
        shownTime = formatTime (seconds);
    }

    // A single source gives its channel's colour, yellow for A or red for B; the mix, several
    // sources together or none give orange.
    const bool onlyA = last.recordA && ! last.recordB && ! last.recordMix;
    const bool onlyB = last.recordB && ! last.recordA && ! last.recordMix;
    const auto colour = onlyA ? ksYellow() : onlyB ? ksRed() : ksOrange();
    for (auto* label : { timeLabel, formatLabel })
        if (label != nullptr)
            label->setColour (juce::Label::textColourId, colour);

    if (timeLabel != nullptr)
        timeLabel->setText (shownTime, juce::dontSendNotification);
    if (formatLabel != nullptr)
        formatLabel->setText (formatName (recorder != nullptr ? recorder->getOutputFormat() : -1), juce::dontSendNotification);
}

// Shows the message over the whole mixer panel if there is one, otherwise over the parent or this
// component. A new message replaces the previous window.
void RecorderComponent::showError (const juce::String& text)
{
    juce::Component* host = findParentComponentOfClass<MixerComponent>();
    if (host == nullptr)
        host = getParentComponent() != nullptr ? getParentComponent() : this;

    errorWindow = std::make_unique<TransientInfoWindow> (text, errorSeconds,
                                                         *PositionedRectangle::fromString ("50%c 50%c 10M 64"));
    host->addAndMakeVisible (*errorWindow);
    // Called after the window has been added, because before that it has no parent to fit.
    errorWindow->fitToParent();
    errorWindow->toFront (false);
}

// A held errorWindow is not proof that a message is on view: it must also have a parent and be
// visible.
TransientInfoWindow* RecorderComponent::getShownError() const
{
    return errorWindow != nullptr && errorWindow->getParentComponent() != nullptr && errorWindow->isVisible()
               ? errorWindow.get()
               : nullptr;
}
} // namespace orva
