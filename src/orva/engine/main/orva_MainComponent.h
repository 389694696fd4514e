/*
 * Declares the owner of the window's main parts and the commands that change their layout. The
 * accessors hand out references to what the unique_ptr members hold, which the constructor fills
 * and the destructor empties, so they are valid only during the component's life. The display
 * state is a mode plus a separate flag for the split order, changed through setDisplayMode and
 * perform.
 */
#pragma once

#include "orva/ui/components/orva_ColouredTooltipWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orva
{
// Declared only: the unique_ptr members need the full types where they are destroyed, so the
// destructor is defined in the .cpp file.
class ComponentBox;
class Dock;
class MediaRack;
class SessionView;

/** The main window's content: the beat-matcher bar along the top (98 pixels) and below
    it the dock with the session view over the media rack, which can be shown together
    (either on top), or one alone. */
class MainComponent : public juce::Component,
                      public juce::DragAndDropContainer,
                      public juce::ApplicationCommandTarget
{
public:
    // The values run from 0 without a gap, because perform steps through them with arithmetic
    // modulo 3.
    enum DisplayMode { sessionAndMediaRack = 0, sessionOnly = 1, mediaRackOnly = 2 };

    static constexpr juce::CommandID previousDisplayMode = 0x20040;
    static constexpr juce::CommandID nextDisplayMode = 0x20041;
    static constexpr juce::CommandID reverseSplitDisplay = 0x20046;
    static constexpr int barHeight = 98;
    static constexpr int dockMinimumSize = 222;

    MainComponent();
    ~MainComponent() override;

    void setDisplayMode (DisplayMode mode);
    DisplayMode getDisplayMode() const noexcept { return displayMode; }
    // The flag is kept in every mode, so it can be true while one panel is shown alone.
    bool isSplitReversed() const noexcept { return reverseSplit; }

    ComponentBox& getBeatMatcherBar() const noexcept { return *beatMatcherBar; }
    SessionView& getSessionView() const noexcept { return *sessionView; }
    ColouredTooltipWindow& getTooltipWindow() const noexcept { return *tooltipWindow; }
    // Defined in the .cpp file: turning a MediaRack into a juce::Component needs its full type.
    juce::Component& getMediaRack() const noexcept;
    MediaRack& getMediaRackComponent() const noexcept { return *mediaRack; }
    Dock& getDock() const noexcept { return *dock; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

private:
    std::unique_ptr<ColouredTooltipWindow> tooltipWindow;
    std::unique_ptr<ComponentBox> beatMatcherBar;
    std::unique_ptr<Dock> dock;
    std::unique_ptr<SessionView> sessionView;
    std::unique_ptr<MediaRack> mediaRack;
    DisplayMode displayMode = sessionAndMediaRack;
    bool reverseSplit = false;

    JUCE_DECLARE_NON_COPYABLE (MainComponent)
};
} // namespace orva
