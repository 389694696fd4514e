#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
/** A lean modal window for long jobs: a title, a message centred between the title and
    one progress bar, and optional buttons (a "Cancel"), on a grey gradient. It is moved
    by dragging anywhere on it and always kept whole on the screen.

    Message thread only. The progress bar reads the referenced value whenever it
    repaints, so whoever owns that value writes it on the message thread too.
*/
class ProgressAlertWindow : public juce::TopLevelWindow,
                            private juce::Button::Listener
{
public:
    ProgressAlertWindow (const juce::String& title,
                         const juce::String& message,
                         juce::AlertWindow::AlertIconType icon,
                         double& progress,
                         bool hasCancelButton);
    ~ProgressAlertWindow() override;

    /** Keeps the first 2048 characters; an unchanged message neither relayouts nor
        repaints. */
    void setMessage (const juce::String& newMessage);
    const juce::String& getMessage() const noexcept { return message; }

    void addProgressBarComponent (double& progress);

    /** A button that ends the modal state with `returnValue`, answering two shortcuts. */
    void addButton (const juce::String& name,
                    int returnValue,
                    const juce::KeyPress& shortcut1 = {},
                    const juce::KeyPress& shortcut2 = {});

    /** Called with a button's return value as it ends the modal state, before the modal
        loop has returned: the owner can act on it at once. */
    std::function<void (int returnValue)> onButtonExit;

    /** Places the children and areas for the present size, which it keeps. */
    void updateLayout();

    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }
    juce::Rectangle<int> getMessageArea() const noexcept { return messageArea; }
    const juce::Font& getMessageFont() const noexcept { return messageFont; }
    const juce::Font& getTitleFont() const noexcept { return titleFont; }

    /** The side of the icon square for a window height, and the room the message keeps
        free beside an icon. */
    static int iconSideFor (int height) noexcept { return juce::jmin (height + 20, 128); }
    static constexpr int iconSpace = 78;
    static constexpr int maximumMessageLength = 2048;

    //==============================================================================
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct ButtonEntry
    {
        std::unique_ptr<juce::TextButton> button;
        int returnValue;
    };

    void buttonClicked (juce::Button* button) override;
    void applyWindowFlags();
    void paintIcon (juce::Graphics& g) const;

    juce::String message;
    juce::TextLayout messageLayout;
    juce::AlertWindow::AlertIconType iconType;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
    juce::Rectangle<int> messageArea;
    std::vector<ButtonEntry> buttons;
    std::vector<std::unique_ptr<juce::ProgressBar>> progressBars;
    std::vector<juce::Component*> extraComponents;
    juce::Font messageFont;
    juce::Rectangle<int> titleArea;
    juce::Font titleFont;
    bool messageSet = false;
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE (ProgressAlertWindow)
};
} // namespace orva
