/*
 * Holds the browser's panes, shows one in the main area and others beside it in a dock, and routes
 * commands to them. A pane's state change comes back through the listener callback, which moves
 * the pane between the main area, its wrapper and the dock. Browsing commands go to the single
 * active browsable among those on display, and one is made active first if there is none. The
 * order in which the panes are created is shared by the pane commands and their names, so the
 * three must change together.
 */
#include "orva/ui/media/orva_MediaRack.h"

#include <cmath>

#include "OrvaImages.h"
#include "OrvaResources.h"
#include "orva/engine/main/orva_Session.h"
#include "orva/engine/media/orva_MediaPlaylistAdapter.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/media/iTunes/orva_ITunesComponent.h"
#include "orva/ui/media/iTunes/orva_ITunesPane.h"
#include "orva/ui/media/orva_CollectionComponent.h"
#include "orva/ui/media/orva_CollectionPane.h"
#include "orva/ui/media/orva_DockablePane.h"
#include "orva/ui/media/orva_ExplorerPane.h"
#include "orva/ui/media/orva_InfosPane.h"
#include "orva/ui/media/orva_PaneManager.h"
#include "orva/ui/media/orva_PlaylistPane.h"
#include "orva/ui/media/orva_PreviewComponent.h"
#include "orva/ui/media/orva_SimplePane.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_Dock.h"
#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"
#include "orva/utility/orva_UtilityFunctions.h"

namespace orva
{
using Words = ParametersCommandsManager;

namespace
{
    // The icons are drawn on a 48-unit canvas. Fitting their drawn shapes to the image
    // instead would stretch them to its edges and lose their margins and proportions.
    juce::Image renderSvg (const void* data, int size, int side)
    {
        // Starts out transparent, and stays so if the data yields no drawable.
        juce::Image image (juce::Image::ARGB, side, side, true);
        if (auto drawable = juce::Drawable::createFromImageData (data, (size_t) size))
        {
            juce::Graphics g (image);
            // Maps the 48-unit canvas onto the image: a side of 48 draws at scale 1, a side of 96
            // at scale 2.
            drawable->draw (g, 1.0f, juce::AffineTransform::scale ((float) side / 48.0f));
        }
        return image;
    }

    // Indexed by command id minus collectionPaneCommand, so the order must match both the ids and
    // the panes created in the constructor.
    const char* const paneCommandNames[] = { "Collection", "Info", "Playlist", "Explorer", "iTunes" };

    juce::ApplicationCommandManager* commandManager()
    {
        return getCommandManager();
    }
} // namespace

MediaRack::MediaRack (juce::ApplicationCommandTarget* next) : DeviceComponent (channel, "MediaRack", next)
{
    setName ("DockableMediaRack");
    setWantsKeyboardFocus (false);
    acceptsOtherCommands = true;

    if (auto* commands = commandManager())
    {
        // Remembered only if it really was the first target, so that the destructor puts back what
        // was there; otherwise it puts back null.
        if (next != nullptr && commands->getFirstCommandTarget (0) == next)
            targetToRestore = next;
        commands->setFirstCommandTarget (this);
    }

    // The position here is the pane's index, which the pane commands use to find it.
    Pane* created[] = {
        new CollectionPane (new CollectionComponent()),
        new InfosPane(),
        new PlaylistPane (new MediaPlaylistAdapter()),
        new ExplorerPane(),
        new ITunesPane (new ITunesComponent()),
    };
    for (auto* pane : created)
        dockablePanes.add (new DockablePane (pane));
    for (auto* wrapper : dockablePanes)
    {
        wrapper->addPaneListener (this);
        panes.add (wrapper->getPane());
    }

    // Built after the loop above, because it takes the filled list of panes.
    mainPane = std::make_unique<MainPane> (panes);
    dock = std::make_unique<Dock> (dockMinimumItemSize);
    addAndMakeVisible (*dock);
    juce::Component* first[] = { mainPane.get() };
    dock->addDockPanel (first, 1, false, -1, -1);

    // Needs the listeners and the main pane in place, as the change of state is answered by
    // activatePane().
    panes.getFirst()->setState (Pane::Active);

    previewStrip = std::make_unique<PreviewComponent> (getPreviewPlayer(), false);
    addAndMakeVisible (*previewStrip);

    juce::Array<juce::CommandID> commands;
    getNonParameterCommands (commands);
    // A parameter command carries its value inside the id; these two stand for their parameters
    // with value 0.
    commands.add (Words::makeParameterCommand (15, channel, browseParameter, 0));
    commands.add (Words::makeParameterCommand (15, channel, alternativeBrowseParameter, 0));
    allCommands = commands;

    auto* lookAndFeel = new OrvaLookAndFeelDeletedAtShutdown();
    lookAndFeel->setImage (OrvaLookAndFeel::folderImage, renderSvg (OrvaResources::orva_folder_svg, OrvaResources::orva_folder_svgSize, 48));
    lookAndFeel->setImage (OrvaLookAndFeel::documentImage, renderSvg (OrvaResources::orva_doc_svg, OrvaResources::orva_doc_svgSize, 48));
    lookAndFeel->setColour (juce::Label::textColourId, ksLightGrey());
    // Child components without a look and feel of their own inherit this one, and with it the
    // folder and document images.
    setLookAndFeel (lookAndFeel);

    // Registering asks this target for its commands and their infos, so the list must be filled by
    // now.
    if (auto* manager = commandManager())
        manager->registerAllCommandsForTarget (this);
}

MediaRack::~MediaRack()
{
    // Comes first, so that nothing done to the panes below calls back into a half-dismantled rack.
    for (auto* pane : panes)
        pane->removePaneListener (this);

    // The dock gives up the main pane and the wrappers before it goes, as they are still needed
    // below.
    dock->removeAllComponents (false);
    dock.reset();
    previewStrip.reset();

    // A pane may be sitting in the main pane, so each goes back to its wrapper before the wrappers
    // and the main pane are destroyed.
    for (auto* wrapper : dockablePanes)
        wrapper->reclaimPane();
    for (int i = dockablePanes.size(); --i >= 0;)
        dockablePanes.remove (i);
    mainPane.reset();
    setLookAndFeel (nullptr);

    // Another target may have been installed since; only our own entry is replaced.
    if (auto* commands = commandManager(); commands != nullptr && commands->getFirstCommandTarget (0) == this)
        commands->setFirstCommandTarget (targetToRestore);
}

void MediaRack::resized()
{
    // The strip keeps its fixed width at the right edge. In a rack narrower than that, the dock
    // shrinks to zero and the strip takes the whole width.
    dock->setBounds (0, 0, juce::jmax (0, getWidth() - previewStripWidth), getHeight());
    previewStrip->setBounds (juce::jmax (0, getWidth() - previewStripWidth), 0, juce::jmin (getWidth(), previewStripWidth), getHeight());
}

//==============================================================================
void MediaRack::paneStateChanged (Pane* pane, Pane::State state)
{
    switch (state)
    {
        case Pane::Minimised: minimizePane (pane); break;
        case Pane::Active: activatePane (pane); break;
        case Pane::Docked: dockPane (pane); break;
    }
}

void MediaRack::minimizePane (Pane* pane)
{
    // Done while the pane is still on display, because the search for the active browsable covers
    // only what is shown. The null test matters: a pane that is not browsable casts to null and
    // would otherwise match "none active".
    if (auto* active = getActiveBrowsable(); active != nullptr && active == dynamic_cast<Browsable*> (pane))
    {
        active->active = false;
        active->deactivated();
    }

    // A pane that was pushed out of the main area is not in the dock and needs nothing here.
    if (auto* wrapper = getDockablePane (pane); wrapper != nullptr && dock->contains (wrapper))
    {
        dock->removeComponent (wrapper);
        dock->resizeLayout();
        mainPane->showPaneButton (pane->getNumber());
    }
}

void MediaRack::activatePane (Pane* pane)
{
    auto* shown = mainPane->getActivePane();
    if (shown == pane)
        return;

    // Re-enters this class through minimizePane(). A pane that is just being docked is no longer
    // Active, so it keeps its new state.
    if (shown != nullptr && shown->getState() == Pane::Active)
        shown->setState (Pane::Minimised);

    mainPane->setActivePane (getPaneIndex (pane));

    // The pane it replaced goes back into its wrapper, out of sight.
    if (shown != nullptr && shown->getParentComponent() == nullptr)
        if (auto* wrapper = getDockablePane (shown))
            wrapper->reclaimPane();
}

void MediaRack::dockPane (Pane* pane)
{
    // Docking the pane in the main area leaves a gap, so the nearest minimised pane before it,
    // going round the end, takes its place.
    if (mainPane->getActivePane() == pane)
    {
        const int n = panes.size();
        const int index = getPaneIndex (pane);
        bool replaced = false;
        for (int step = 1; step <= n && ! replaced; ++step)
        {
            // Adding n before the second remainder keeps the index positive: with 5 panes and
            // index 1, the steps try 0, 4, 3, 2 and then the pane itself, which the test below
            // rejects.
            auto* candidate = panes[((index - step) % n + n) % n];
            if (candidate != pane && candidate->getState() == Pane::Minimised)
            {
                // This reaches activatePane(), which puts the candidate in the main area.
                candidate->setState (Pane::Active);
                replaced = true;
            }
        }
        if (! replaced)
            mainPane->setActivePane (-1);
    }

    if (auto* wrapper = getDockablePane (pane))
    {
        // The wrapper must have its pane back from the main area before it is shown in the dock.
        wrapper->reclaimPane();
        if (! dock->contains (wrapper))
            dock->addComponent (wrapper, false);
        dock->resizeLayout();
    }
    mainPane->hidePaneButton (pane->getNumber());
}

//==============================================================================
juce::Array<Browsable*> MediaRack::getAvailableBrowsablesInDock() const
{
    juce::Array<Browsable*> browsables;
    const int visible = dock->getNumVisibleComponents();
    if (visible == 0)
        return browsables;

    if (auto* shown = dynamic_cast<Browsable*> (mainPane->getActivePane()))
        browsables.add (shown);
    // Only even positions are read, after the main area's pane: with 3 visible components these
    // are 2 and 4. Wrappers whose pane is not browsable are left out.
    for (int i = 2; i < 2 * visible; i += 2)
        if (auto* wrapper = dynamic_cast<DockablePane*> (dock->getComponent (i)))
            if (auto* browsable = dynamic_cast<Browsable*> (wrapper->getPane()))
                browsables.add (browsable);
    return browsables;
}

// A browsable out of sight is not found, even if its flag is set.
Browsable* MediaRack::getActiveBrowsable() const
{
    for (auto* browsable : getAvailableBrowsablesInDock())
        if (browsable->active)
            return browsable;
    return nullptr;
}

void MediaRack::changeActiveBrowsable (bool backwards)
{
    auto list = getAvailableBrowsablesInDock();
    if (list.isEmpty())
        return;
    // With the order reversed, the same forward search serves both directions.
    if (backwards)
        std::reverse (list.begin(), list.end());

    const auto gain = [] (Browsable* b)
    {
        // The test keeps activated() from being called twice in a row on the same browsable.
        if (! b->active)
        {
            b->active = true;
            b->activated();
        }
    };

    // With A, B, C on display and B active, the move goes to C, or backwards to A. Past the end it
    // wraps round, so a lone browsable is deactivated and activated again.
    for (int i = 0; i < list.size(); ++i)
    {
        if (! list[i]->active)
            continue;
        list[i]->active = false;
        list[i]->deactivated();
        gain (i + 1 < list.size() ? list[i + 1] : list.getFirst());
        return;
    }
    // Nothing was active: forwards this takes the first on display, backwards the last.
    gain (list.getFirst());
}

// Can still leave none active when nothing browsable is on display, so callers test for null
// afterwards.
void MediaRack::ensureThereIsAnActiveBrowsable()
{
    if (getActiveBrowsable() == nullptr)
        changeActiveBrowsable (false);
}

int MediaRack::getPaneIndex (Pane* pane) const
{
    return panes.indexOf (pane);
}

DockablePane* MediaRack::getDockablePane (Pane* pane) const
{
    for (auto* wrapper : dockablePanes)
        if (wrapper->getPane() == pane)
            return wrapper;
    return nullptr;
}

void MediaRack::setActivePane (int index)
{
    mainPane->setActivePane (index);
}

Pane* MediaRack::getActivePane() const
{
    return mainPane->getActivePane();
}

//==============================================================================
void MediaRack::getNonParameterCommands (juce::Array<juce::CommandID>& commands) const
{
    // Two runs of consecutive ids; a command added outside them is not registered.
    for (juce::CommandID id = collectionPaneCommand; id <= selectBCommand; ++id)
        commands.add (id);
    for (juce::CommandID id = selectFocusCommand; id <= shiftCommand; ++id)
        commands.add (id);
}

void MediaRack::internalGetCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    const int flags = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
    const auto set = [&] (const juce::String& name, int extraFlags = 0)
    { info.setInfo (name, name, "MediaRack", flags | extraFlags); };

    // The value in the id plays no part in the name, so only the parameter is looked at.
    if (Words::isParameterCommand (commandId))
    {
        const auto parameter = Words::getDeviceParameterId (commandId);
        if (parameter == browseParameter)
            set ("browseInSelectedPane");
        else if (parameter == alternativeBrowseParameter)
            set ("alternativeBrowseInSelectedPane");
        return;
    }

    if (commandId >= collectionPaneCommand && commandId <= iTunesPaneCommand)
    {
        set (juce::LocalisedStrings::translateWithCurrentMappings (paneCommandNames[commandId - collectionPaneCommand]));
        return;
    }

    switch (commandId)
    {
        case nextInSelectedPane: set ("nextInSelectedPane"); break;
        case previousInSelectedPane: set ("previousInSelectedPane"); break;
        case selectCommand: set ("select"); break;
        case selectACommand: set ("selectA"); break;
        case selectBCommand: set ("selectB"); break;
        case selectFocusCommand: set ("selectFocus"); break;
        case nextActivePane: set ("nextActivePane"); break;
        case previousActivePane: set ("previousActivePane"); break;
        case forthInSelectedPane: set ("forthInSelectedPane"); break;
        case backInSelectedPane: set ("backInSelectedPane"); break;
        // Without the key-up callback the release would not be reported and shift would stay on.
        case shiftCommand: set ("shift", juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks); break;
        default: break;
    }
}

int MediaRack::browseSteps (float value)
{
    if (value == 0.5f)
        return 0;
    // The distance to the nearer end sets the count: 1/127 and 126/127 both give 1.008, so 1 step,
    // while 0.25 and 0.75 give 32. At 0 or 1 the amount is 0 and the minimum of 1 applies.
    const double amount = value < 0.5f ? 2.0 * value * 64.0 : 2.0 * (1.0 - value) * 64.0;
    return juce::jmax (1, (int) std::nearbyint (amount)); // the default rounding: halves to even
}

void MediaRack::performParameter (unsigned char parameterId, float value)
{
    // Runs before the centre test, so a value of 0.5 can make a browsable active although it moves
    // nothing.
    ensureThereIsAnActiveBrowsable();
    auto* browsable = getActiveBrowsable();
    if (value == 0.5f)
        return;
    const bool below = value < 0.5f;

    if (parameterId == browseParameter)
    {
        // Below the centre means onward: 0.25 moves 32 rows down, or goes forth with shift held.
        if (shift)
            invokeDirectly (below ? forthInSelectedPane : backInSelectedPane, true);
        else if (browsable != nullptr)
            below ? browsable->next (browseSteps (value)) : browsable->previous (browseSteps (value));
    }
    else
    {
        // The alternative parameter runs the other way and ignores the distance: 0.25 moves one
        // row up, or goes back with shift held.
        if (shift)
            invokeDirectly (below ? backInSelectedPane : forthInSelectedPane, true);
        else if (browsable != nullptr)
            below ? browsable->previous (1) : browsable->next (1);
    }
}

void MediaRack::browse (juce::CommandID commandId)
{
    ensureThereIsAnActiveBrowsable();
    if (shift && (commandId == nextInSelectedPane || commandId == previousInSelectedPane))
    {
        // After the current command, not within it.
        invokeDirectly (commandId == nextInSelectedPane ? forthInSelectedPane : backInSelectedPane, true);
        return;
    }

    if (shift && (commandId == selectACommand || commandId == selectBCommand))
    {
        // Shift turns the two load commands into a change of active browsable: selectA goes
        // backwards, selectB forwards.
        changeActiveBrowsable (commandId == selectACommand);
        return;
    }

    auto* browsable = getActiveBrowsable();
    if (browsable == nullptr)
        return;
    // The forth and back commands posted with shift held arrive here too, since neither shift test
    // above catches them.
    switch (commandId)
    {
        case nextInSelectedPane: browsable->next (1); break;
        case previousInSelectedPane: browsable->previous (1); break;
        case selectCommand: browsable->select(); break;
        case selectACommand: browsable->selectA(); break;
        case selectBCommand: browsable->selectB(); break;
        case selectFocusCommand: browsable->selectFocus(); break;
        case forthInSelectedPane: browsable->forth(); break;
        case backInSelectedPane: browsable->back(); break;
        default: break;
    }
}

bool MediaRack::internalPerform (const InvocationInfo& info)
{
    const auto id = info.commandID;

    if (Words::isParameterCommand (id))
    {
        const auto parameter = Words::getDeviceParameterId (id);
        if (parameter != browseParameter && parameter != alternativeBrowseParameter)
            return false;
        // The value is unpacked from the command id itself.
        performParameter (parameter, Words::getNormalizedParameterValue (id));
        return true;
    }

    if (id >= collectionPaneCommand && id <= iTunesPaneCommand)
    {
        // Each press steps to the next state, with the value after 2 wrapping to 0. An index
        // beyond the list gives null and is ignored.
        if (auto* pane = panes[id - collectionPaneCommand])
            pane->setState ((Pane::State) ((pane->getState() + 1) % 3));
        return true;
    }

    switch (id)
    {
        case nextActivePane:
        case previousActivePane:
            return true;
        case shiftCommand:
            // Follows the key, so shift lasts just as long as it is held.
            shift = info.isKeyDown;
            return true;
        case nextInSelectedPane:
        case previousInSelectedPane:
        case selectCommand:
        case selectACommand:
        case selectBCommand:
        case selectFocusCommand:
        case forthInSelectedPane:
        case backInSelectedPane:
            browse (id);
            return true;
        default:
            return false;
    }
}
} // namespace orva
