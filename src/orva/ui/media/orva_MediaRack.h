#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_DeviceComponent.h"
#include "orva/ui/media/orva_Pane.h"

namespace orva
{
class Dock;
class DockablePane;
class MainPane;
class PreviewComponent;

/** The browser area of the main window and the device of channel 5 ("MediaRack"): five
    panes (Collection, Info, Playlist, Explorer, iTunes) shown one at a time in the main
    pane beside the pane toolbar, minimised to their buttons or docked beside the main
    pane; the browser commands and the two MIDI browse controls, which go to the active
    browsable pane. It is the command manager's first target while it exists, so every
    command is offered to it first. The preview strip fills a 60-pixel column at the
    right. Message thread only. */
class MediaRack : public DeviceComponent, public PaneListener
{
public:
    static constexpr unsigned char channel = 5;
    static constexpr int previewStripWidth = 60;
    static constexpr int dockMinimumItemSize = 150;
    static constexpr int numPaneSlots = 5;

    enum CommandIds
    {
        collectionPaneCommand = 0x20050,
        infoPaneCommand = 0x20051,
        playlistPaneCommand = 0x20052,
        explorerPaneCommand = 0x20053,
        iTunesPaneCommand = 0x20054,
        nextInSelectedPane = 0x20055,
        previousInSelectedPane = 0x20056,
        selectCommand = 0x20057,
        selectACommand = 0x20058,
        selectBCommand = 0x20059,
        selectFocusCommand = 0x20060,
        nextActivePane = 0x20061,
        previousActivePane = 0x20062,
        forthInSelectedPane = 0x20063,
        backInSelectedPane = 0x20064,
        shiftCommand = 0x20065
    };

    static constexpr unsigned char browseParameter = 1;
    static constexpr unsigned char alternativeBrowseParameter = 2;

    explicit MediaRack (juce::ApplicationCommandTarget* nextCommandTarget);
    ~MediaRack() override;

    void resized() override;

    void paneStateChanged (Pane* pane, Pane::State state) override;
    void minimizePane (Pane* pane);
    void activatePane (Pane* pane);
    void dockPane (Pane* pane);

    juce::Array<Browsable*> getAvailableBrowsablesInDock() const;
    Browsable* getActiveBrowsable() const;
    void changeActiveBrowsable (bool backwards);
    void ensureThereIsAnActiveBrowsable();

    int getPaneIndex (Pane* pane) const;
    DockablePane* getDockablePane (Pane* pane) const;
    void setActivePane (int index);
    Pane* getActivePane() const;

    void getNonParameterCommands (juce::Array<juce::CommandID>& commands) const;

    const juce::Array<Pane*>& getPanes() const noexcept { return panes; }
    MainPane& getMainPane() const noexcept { return *mainPane; }
    Dock& getDock() const noexcept { return *dock; }
    PreviewComponent& getPreviewStrip() const noexcept { return *previewStrip; }
    bool isShiftDown() const noexcept { return shift; }

    /** The steps a browse value moves: 2v x 64 forward below 0.5, 2(1 - v) x 64 back
        above, rounded half to even, at least 1; 0 for exactly 0.5. */
    static int browseSteps (float normalisedValue);

protected:
    bool internalPerform (const InvocationInfo& info) override;
    void internalGetCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;

private:
    void performParameter (unsigned char parameterId, float value);
    void browse (juce::CommandID commandId);

    std::unique_ptr<MainPane> mainPane;
    std::unique_ptr<PreviewComponent> previewStrip;
    std::unique_ptr<Dock> dock;
    bool shift = false;
    juce::Array<Pane*> panes;
    juce::OwnedArray<DockablePane> dockablePanes;
    // The session component was first until the rack took its place; it gets it back.
    juce::ApplicationCommandTarget* targetToRestore = nullptr;

    JUCE_DECLARE_NON_COPYABLE (MediaRack)
};
} // namespace orva
