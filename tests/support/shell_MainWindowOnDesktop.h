#pragma once

// The main component in a window on the desktop, its keys going through the command
// manager's mappings as the program's main window sends them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace shelltest
{
class MainWindowOnDesktop
{
public:
    MainWindowOnDesktop (juce::Component& content, juce::ApplicationCommandManager& commandManager)
        : commands (commandManager), window (std::make_unique<juce::DocumentWindow> ("Kestrune Tarsk", juce::Colours::black, 0, true))
    {
        window->setContentNonOwned (&content, false);
        window->setBounds (0, 0, 1300, 700);
        window->addKeyListener (commands.getKeyMappings());
        window->setVisible (true);
        window->toFront (true);
    }

    ~MainWindowOnDesktop() { close(); }

    /** Lets the content go and closes the window (before the content is deleted). */
    void close()
    {
        if (window == nullptr)
            return;
        window->clearContentComponent();
        window->removeKeyListener (commands.getKeyMappings());
        window.reset();
    }

    juce::DocumentWindow& getWindow() { return *window; }

private:
    juce::ApplicationCommandManager& commands;
    std::unique_ptr<juce::DocumentWindow> window;

    JUCE_DECLARE_NON_COPYABLE (MainWindowOnDesktop)
};
} // namespace shelltest
