#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orva
{
class PaneListener;

/** Panes are numbered from 1 in creation order; the pane toolbar's button ids are
    these numbers. */
extern int numPanes;

/** One page of the media browser: a number, a state (shown in the main pane, hidden
    behind its toolbar button, or docked beside the main pane) and the listeners told
    when the state changes. Message thread only. */
class Pane : public juce::Component
{
public:
    enum State
    {
        Minimised = 0,
        Active = 1,
        Docked = 2
    };

    Pane();
    ~Pane() override;

    State getState() const noexcept { return state; }
    int getNumber() const noexcept { return number; }

    /** Stores the state and tells the listeners, last first; the state the pane already
        has tells nobody. */
    void setState (State newState);

    void addPaneListener (PaneListener* listener);
    void removePaneListener (PaneListener* listener);

    virtual juce::Component* getContentComponent() const = 0;
    virtual int getCommandId() const = 0;
    virtual juce::Drawable* getIcon1() const = 0;
    virtual juce::Drawable* getIcon2() const = 0;
    virtual juce::Component* getSpecialComponent() const { return nullptr; }

protected:
    /** Called with the new state stored, before the listeners hear of it. */
    virtual void stateChanged() {}

private:
    State state = Minimised;
    const int number;
    juce::SortedSet<PaneListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (Pane)
};

/** Told of every change of a pane's state, after the pane holds the new one. */
class PaneListener
{
public:
    virtual ~PaneListener() = default;
    virtual void paneStateChanged (Pane* pane, Pane::State state) = 0;
};

/** The mark of the one pane that keyboard and MIDI browsing go to. Whoever switches
    the flag calls the matching operation after it. */
class Activable
{
public:
    virtual ~Activable() = default;

    /** By default they repaint the component this object is part of. */
    virtual void activated();
    virtual void deactivated();

    bool active = false;
};

/** What the rack's browse commands and MIDI browse controls do on a pane. */
class Browsable : public Activable
{
public:
    virtual void next (int step) = 0;
    virtual void previous (int step) = 0;
    virtual void selectA() = 0;
    virtual void selectB() = 0;
    virtual void select() = 0;
    virtual void selectFocus() = 0;
    virtual void back() {}
    virtual void forth() {}
    virtual juce::String getBrowsableName() const = 0;
};
} // namespace orva
