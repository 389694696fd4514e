// The media rack on a real message loop: its state at start, its commands through the
// command manager, the pane-state cycle, docking, browsing by keys and by MIDI through
// the mapping set (queued for its Timer on the message loop), the shift redirections
// and a language change.

#include <gtest/gtest.h>

#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiEvent.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/components/orva_DockerButton.h"
#include "orva/ui/media/iTunes/orva_ITunesPane.h"
#include "orva/ui/media/orva_CollectionComponent.h"
#include "orva/ui/media/orva_CollectionPane.h"
#include "orva/ui/media/orva_DockablePane.h"
#include "orva/ui/media/orva_InfosPane.h"
#include "orva/ui/media/orva_MediaRack.h"
#include "orva/ui/media/orva_MinimizingButton.h"
#include "orva/ui/media/orva_PaneManager.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_Dock.h"
#include "orva/ui/utility/orva_LookAndFeel.h"
#include "orva/utility/orva_Localisation.h"
#include "orva/utility/orva_UtilityFunctions.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/browser_BrowserFixtures.h"
#include "support/ui_MouseEvents.h"

using namespace orva;
using Words = ParametersCommandsManager;
using browsertest::BrowserTest;
using browsertest::pump;
using browsertest::waitUntil;

namespace
{
// Runs as a static initialiser, so the environment is registered before the test runner starts, as
// GoogleTest requires. GoogleTest takes ownership of the object and deletes it.
const auto* const environment = testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment);

/** The target the session component would be: first until the rack takes the place. */
class SessionStandIn : public juce::ApplicationCommandTarget
{
public:
    // Null ends the chain of targets here. The rack passes unknown commands on to this object, so
    // pointing back to the rack would make a loop.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    // The one ID lies outside the IDs the rack lists, so its arrival here shows that the rack
    // passed it on.
    void getAllCommands (juce::Array<juce::CommandID>& c) override { c.add (0x12345); }
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override { info.setInfo ("x", "x", "x", 0); }
    // Returning true marks the command as handled, which is what lets invoke() report success for
    // a command that only the session knows.
    bool perform (const InvocationInfo& info) override
    {
        performed.add (info.commandID);
        return true;
    }
    juce::Array<juce::CommandID> performed;
};

class RackTest : public BrowserTest
{
protected:
    // The order matters: the base fixture comes first, the pane counter is set before any pane
    // exists, and the session is registered and put first before the rack is built, because the
    // rack then takes over the first place.
    void SetUp() override
    {
        BrowserTest::SetUp();
        numPanes = 1; // the toolbar's ids are the numbers 1 to 5
        commands = getCommandManager();
        ASSERT_NE (commands, nullptr);
        commands->registerAllCommandsForTarget (&session);
        commands->setFirstCommandTarget (&session);
        rack = std::make_unique<MediaRack> (&session);
        // The layout tests calculate from this size: of the 1000 pixels in width the dock gets
        // 940, which leaves 60 beside it.
        rack->setBounds (0, 0, 1000, 400);
        rack->setVisible (true);
    }

    // The rack goes first, as its end makes the session the first target again. Only then is the
    // command manager's pointer cleared; in the other order it would keep pointing to the session,
    // which dies with the fixture. A test may already have reset the rack, since a second reset
    // does nothing.
    void TearDown() override
    {
        rack.reset();
        commands->setFirstCommandTarget (nullptr);
        BrowserTest::TearDown();
    }

    // Sends the command in by the manager's first target, so the whole chain from rack to session
    // is exercised. The keyDown flag matters for the shift command, which tells a press from a
    // release by it.
    bool invoke (juce::CommandID id, bool keyDown = false)
    {
        juce::ApplicationCommandTarget::InvocationInfo info (id);
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
        info.isKeyDown = keyDown;
        // False asks for a synchronous call, so the callers can check the effects as soon as this
        // returns.
        return commands->invoke (info, false);
    }

    // Index 0 in the pane list is the Collection, which the start test confirms by name.
    CollectionPane& collectionPane() const { return *dynamic_cast<CollectionPane*> (rack->getPanes()[0]); }
    CollectionTableComponent& table() const { return *collectionPane().getCollectionComponent()->getTable(); }
    // The IDs come in toolbar order, so comparing the arrays checks the position of the buttons as
    // well as their presence.
    juce::Array<int> buttonIds() const
    {
        juce::Array<int> ids;
        auto& toolbar = rack->getMainPane().getToolbar();
        for (int i = 0; i < toolbar.getNumItems(); ++i)
            ids.add (toolbar.getItemId (i));
        return ids;
    }
    // Gives one digit for each pane in list order: 0 is minimised, 1 active, 2 docked. "20001"
    // thus means that the Collection is docked and iTunes is shown, with the three between them
    // minimised.
    juce::String states() const
    {
        juce::String s;
        for (auto* pane : rack->getPanes())
            s << (int) pane->getState();
        return s;
    }

    juce::ApplicationCommandManager* commands = nullptr;
    // Declared before the rack, which is given its address. Members are destroyed in reverse
    // order, so the session outlives the rack even if TearDown has not reset it.
    SessionStandIn session;
    std::unique_ptr<MediaRack> rack;
};
} // namespace

TEST_F (RackTest, AtStartTheCollectionIsShownAndTheRackIsTheFirstTarget)
{
    EXPECT_EQ (rack->getName(), "DockableMediaRack");
    EXPECT_FALSE (rack->getWantsKeyboardFocus());
    EXPECT_EQ (commands->getFirstCommandTarget (0), rack.get());
    EXPECT_EQ (states(), "10000");
    EXPECT_EQ (rack->getActivePane(), rack->getPanes()[0]);
    const juce::StringArray names { "Collection", "Info", "Playlist", "Explorer", "iTunes" };
    for (int i = 0; i < 5; ++i)
    {
        // Index and number differ by one: the pane at index 0 has number 1, and its toolbar button
        // carries that same number as its ID.
        EXPECT_EQ (rack->getPanes()[i]->getName(), names[i]);
        EXPECT_EQ (rack->getPanes()[i]->getNumber(), i + 1);
        EXPECT_EQ (rack->getDockablePane (rack->getPanes()[i])->getName(), "Dockable" + names[i]);
    }
    EXPECT_EQ (buttonIds(), juce::Array<int> ({ 1, 2, 3, 4, 5 }));
    EXPECT_NE (dynamic_cast<InfosPane*> (rack->getPanes()[1]), nullptr) << "the Info pane, not a stand-in";
    EXPECT_NE (dynamic_cast<ITunesPane*> (rack->getPanes()[4]), nullptr) << "the iTunes pane, not a stand-in";
    EXPECT_EQ (rack->getDock().getNumVisibleComponents(), 1);
    EXPECT_EQ (rack->getActiveBrowsable(), nullptr);
    EXPECT_FALSE (rack->isShiftDown());
    EXPECT_EQ (rack->getDock().getBounds(), juce::Rectangle<int> (0, 0, 940, 400));
    EXPECT_EQ (rack->getMainPane().getBounds(), juce::Rectangle<int> (0, 0, 940, 400));
    // The first 80 pixels of the main pane stay free for the toolbar side, so the shown pane gets
    // 940 - 80 = 860 in width.
    EXPECT_EQ (rack->getPanes()[0]->getBounds(), juce::Rectangle<int> (80, 0, 860, 400));

    // A command the rack does not know goes on to the session; gone, the session is first again.
    EXPECT_TRUE (invoke (0x12345));
    EXPECT_EQ (session.performed, juce::Array<juce::CommandID> ({ 0x12345 }));
    rack.reset();
    EXPECT_EQ (commands->getFirstCommandTarget (0), &session);
}

TEST_F (RackTest, ItsLookHasTheFolderAndDocumentImagesAndLightLabels)
{
    auto* look = dynamic_cast<OrvaLookAndFeel*> (&rack->getLookAndFeel());
    ASSERT_NE (look, nullptr);
    EXPECT_EQ (look->findColour (juce::Label::textColourId), ksLightGrey());

    // Counts the pixels that are more than half opaque. Of the 2304 pixels in a 48 by 48 image,
    // the checks below ask for more than 230 and fewer than 2073.
    const auto coverage = [] (const juce::Image& image)
    {
        int opaque = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                opaque += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return opaque;
    };
    const auto folder = look->getImage (OrvaLookAndFeel::folderImage);
    const auto document = look->getImage (OrvaLookAndFeel::documentImage);
    for (const auto* image : { &folder, &document })
    {
        ASSERT_TRUE (image->isValid());
        EXPECT_EQ (image->getBounds(), juce::Rectangle<int> (0, 0, 48, 48));
        // Drawn shapes on a clear ground: neither empty nor filled edge to edge.
        EXPECT_GT (coverage (*image), 48 * 48 / 10);
        EXPECT_LT (coverage (*image), 48 * 48 * 9 / 10);
        EXPECT_EQ (image->getPixelAt (1, 1).getAlpha(), 0);
        EXPECT_EQ (image->getPixelAt (46, 46).getAlpha(), 0);
    }
    // The folder's body is orange, the document's sheet a light grey-blue.
    EXPECT_EQ (folder.getPixelAt (24, 30).withAlpha (1.0f), juce::Colour (0xfff08730));
    EXPECT_EQ (document.getPixelAt (16, 24).withAlpha (1.0f), juce::Colour (0xffc6ced9));
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            differing += folder.getPixelAt (x, y) != document.getPixelAt (x, y) ? 1 : 0;
    // More than 115 of the 2304 pixels must differ, so that the two images cannot be the same
    // drawing with a few stray pixels changed.
    EXPECT_GT (differing, 48 * 48 / 20);
}

TEST_F (RackTest, EighteenCommandsHiddenWithoutKeysInTheirCategory)
{
    juce::Array<juce::CommandID> list;
    rack->getAllCommands (list);
    juce::Array<juce::CommandID> expected;
    // Ten IDs here, six in the next range and two parameter commands make the eighteen. The array
    // comparison also fixes their order.
    for (int id = 0x20050; id <= 0x20059; ++id)
        expected.add (id);
    for (int id = 0x20060; id <= 0x20065; ++id)
        expected.add (id);
    expected.add (Words::makeParameterCommand (15, 5, 1, 0), Words::makeParameterCommand (15, 5, 2, 0));
    EXPECT_EQ (list, expected);

    const std::pair<juce::CommandID, const char*> names[] = {
        { 0x20050, "Collection" }, { 0x20054, "iTunes" }, { 0x20055, "nextInSelectedPane" }, { 0x20058, "selectA" },
        { 0x20060, "selectFocus" }, { 0x20061, "nextActivePane" }, { 0x20064, "backInSelectedPane" }, { 0x20065, "shift" },
        { Words::makeParameterCommand (15, 5, 1, 0), "browseInSelectedPane" },
        { Words::makeParameterCommand (15, 5, 2, 0), "alternativeBrowseInSelectedPane" },
    };
    for (const auto& [id, name] : names)
    {
        const auto* info = commands->getCommandForID (id);
        ASSERT_NE (info, nullptr) << name;
        EXPECT_EQ (info->shortName, name);
        EXPECT_EQ (info->categoryName, "MediaRack");
        EXPECT_TRUE (info->defaultKeypresses.isEmpty());
        EXPECT_NE (info->flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor, 0) << name;
        // The shift command needs its release to end the redirection, and the parameter commands
        // carry a value; these three ask for key up and down callbacks, while the other sampled
        // commands must not.
        const bool upDown = id == 0x20065 || Words::isParameterCommand (id);
        EXPECT_EQ ((info->flags & juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks) != 0, upDown) << name;
    }
    // Parameter 3 is one past the two the rack offers. Its info must stay unfilled and perform()
    // must refuse it, which shows that matching the action and channel alone is not enough.
    juce::ApplicationCommandInfo third (Words::makeParameterCommand (15, 5, 3, 0));
    rack->getCommandInfo (third.commandID, third);
    EXPECT_TRUE (third.shortName.isEmpty());
    EXPECT_FALSE (rack->perform (juce::ApplicationCommandTarget::InvocationInfo (Words::makeParameterCommand (15, 5, 3, 9))));
    // With nothing docked there is no other pane to move to, so both commands report success and
    // leave the states as they were.
    EXPECT_TRUE (invoke (0x20061));
    EXPECT_TRUE (invoke (0x20062));
    EXPECT_EQ (states(), "10000");
}

TEST_F (RackTest, TheCollectionCommandCyclesDockedMinimisedActive)
{
    struct Step
    {
        const char* states;
        int shown; // list index, -1 none
        juce::Array<int> buttons;
        int docked;
    };
    // The same command is invoked for each step, so every row starts from the state the row before
    // it left. The rows can't be reordered or run alone.
    const Step steps[] = {
        { "20001", 4, { 2, 3, 4, 5 }, 1 },   // docked: the pane before it, searched backwards, is shown
        { "00001", 4, { 1, 2, 3, 4, 5 }, 0 }, // minimised: out of the dock, its button back
        { "10000", 0, { 1, 2, 3, 4, 5 }, 0 }, // active again: iTunes goes back behind its button
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.states);
        EXPECT_TRUE (invoke (0x20050));
        EXPECT_EQ (states(), step.states);
        EXPECT_EQ (rack->getActivePane(), rack->getPanes()[step.shown]);
        EXPECT_EQ (buttonIds(), step.buttons);
        // The main pane is always one of the visible components, and each docked pane adds one: 2
        // after the first step, then 1 and 1.
        EXPECT_EQ (rack->getDock().getNumVisibleComponents(), 1 + step.docked);
        // A pane that isn't shown in the main pane must be back in its own wrapper, whether docked
        // or minimised. One left under another parent would be missing when it is next docked.
        for (auto* pane : rack->getPanes())
            if (pane != rack->getActivePane())
                EXPECT_EQ (pane->getParentComponent(), rack->getDockablePane (pane)) << pane->getName();
    }
}

TEST_F (RackTest, DockedPanesSitSideBySideInDockingOrder)
{
    // The 60 pixels beside the dock come off first: 560 - 60 = 500. Three panes of at least 150
    // and two bars of 5 need 460, so the minimum widths still fit.
    rack->setSize (560, 300); // a dock 500 wide
    // Explorer is docked before Playlist although its number is higher, so the order in the dock
    // can be told apart from the number order.
    rack->getPanes()[3]->setState (Pane::Docked); // Explorer
    rack->getPanes()[2]->setState (Pane::Docked); // Playlist
    EXPECT_EQ (buttonIds(), juce::Array<int> ({ 1, 2, 5 }));
    auto& dock = rack->getDock();
    ASSERT_EQ (dock.getNumVisibleComponents(), 3);
    // Panes take the even indices and the resizer bars the odd ones: main pane 0, bar 1, Explorer
    // 2, bar 3, Playlist 4.
    EXPECT_EQ (dock.getComponent (0), &rack->getMainPane());
    EXPECT_EQ (dock.getComponent (2), rack->getDockablePane (rack->getPanes()[3]));
    EXPECT_EQ (dock.getComponent (4), rack->getDockablePane (rack->getPanes()[2]));
    int right = 0;
    for (int i = 0; i < 5; ++i)
    {
        auto* item = dock.getComponent (i);
        EXPECT_EQ (item->getX(), right) << i;
        EXPECT_EQ (item->getHeight(), 300);
        EXPECT_GE (item->getWidth(), i % 2 == 0 ? 150 : 5) << i;
        if (i % 2 == 1)
            EXPECT_EQ (item->getWidth(), 5);
        // Each component has to start where the one before it ended, so a gap or an overlap fails
        // at that index. The last edge must meet the dock's full width.
        right = item->getRight();
    }
    EXPECT_EQ (right, 500);

    // The docked Explorer's minimiser sends it back to the toolbar, in number order.
    auto* explorer = dynamic_cast<SimplePane*> (rack->getPanes()[3]);
    // The handler is called directly with the button as its source, so the result is there at once
    // without a mouse event or a turn of the message loop.
    explorer->buttonClicked (explorer->getMinimiser());
    EXPECT_EQ (explorer->getState(), Pane::Minimised);
    EXPECT_EQ (buttonIds(), juce::Array<int> ({ 1, 2, 4, 5 }));
    // What remains is the main pane and the docked Playlist.
    EXPECT_EQ (dock.getNumVisibleComponents(), 2);

    // Drags start only from the header of a docked pane; the main pane is no drop target.
    auto* wrapper = rack->getDockablePane (rack->getPanes()[2]);
    EXPECT_EQ (wrapper->getDragDescription(), "DockablePlaylist");
    EXPECT_FALSE (rack->getMainPane().getName().startsWith (Dock::dockablePrefix));
}

TEST_F (RackTest, BrowsingGoesToTheShownPaneAndADockedCollectionStillBrowses)
{
    addTracks (10);
    // With no row selected yet, "next" lands on row 0. The first browse also makes the Collection
    // the active browsable, which was null at start.
    EXPECT_TRUE (invoke (MediaRack::nextInSelectedPane));
    EXPECT_EQ (table().getSelectedRow(), 0);
    EXPECT_EQ (rack->getActiveBrowsable(), static_cast<Browsable*> (&collectionPane()));
    EXPECT_TRUE (collectionPane().getBrowsingIndicator()->active) << "its header lit";
    // Going back from row 0 wraps round to the last of the ten rows, 9. The "next" further down
    // wraps the other way, from 9 to 0.
    EXPECT_TRUE (invoke (MediaRack::previousInSelectedPane));
    EXPECT_EQ (table().getSelectedRow(), 9);

    // Docked, the Collection keeps browsing though the main pane shows iTunes.
    EXPECT_TRUE (invoke (0x20050));
    EXPECT_EQ (collectionPane().getState(), Pane::Docked);
    EXPECT_TRUE (invoke (MediaRack::nextInSelectedPane));
    EXPECT_EQ (table().getSelectedRow(), 0);

    // With only the Info pane shown nothing browses, and the commands are still handled.
    EXPECT_TRUE (invoke (0x20050)); // minimised
    EXPECT_TRUE (invoke (0x20051)); // Info active
    EXPECT_EQ (rack->getActivePane(), rack->getPanes()[1]);
    EXPECT_TRUE (rack->getAvailableBrowsablesInDock().isEmpty());
    // With no browsable to act on, the commands must still return true; otherwise they would
    // travel on to the session as if the rack did not know them.
    for (auto id : { MediaRack::nextInSelectedPane, MediaRack::selectACommand, MediaRack::selectFocusCommand })
        EXPECT_TRUE (invoke (id));
    // A parameter command takes the same path with a value, here 1, and must likewise be handled
    // without moving the Collection's selection.
    EXPECT_TRUE (rack->perform (juce::ApplicationCommandTarget::InvocationInfo (Words::makeParameterCommand (15, 5, 1, 1))));
    EXPECT_EQ (table().getSelectedRow(), 0);
}

TEST_F (RackTest, MidiBrowseValuesThroughTheMappingSet)
{
    // Seventy rows keep forward and backward moves apart when they start from row 0: 32 forward
    // gives row 32, while 32 back wraps to 70 - 32 = 38.
    addTracks (70);
    auto* midi = getMidiMappingSet();
    ASSERT_NE (midi, nullptr);
    // The mapped command holds the value 0 only as a base, since the incoming controller value
    // decides how far to browse. Controller 20 on channel 1 drives parameter 1, and controller 21
    // drives parameter 2.
    midi->addMidiEvent (Words::makeParameterCommand (15, 5, 1, 0), MidiEvent (20, 1, -1, MidiEvent::continuousController, {}));
    midi->addMidiEvent (Words::makeParameterCommand (15, 5, 2, 0), MidiEvent (21, 1, -1, MidiEvent::continuousController, {}));

    struct Row
    {
        int controller, value; // controller value v gives the byte v / 127 x 255
        int from, to;
    };
    // Parameter 1 moves further the further its value is from either end, up to the middle.
    // Controller value 100 gives byte 200, or 0.784; (1 - 0.784) x 128 is 27.6, rounded to 28
    // back, and 70 - 28 = 42. Parameter 2 moves a single row whatever the distance, with its
    // directions reversed.
    const Row rows[] = {
        { 20, 1, 0, 1 },    // byte 2: next(1)
        { 20, 32, 0, 32 },  // byte 64, about 0.25: next(32)
        { 20, 96, 0, 38 },  // byte 192, about 0.75: previous(32)
        { 20, 100, 0, 42 }, // byte 200: previous(28)
        { 21, 10, 5, 4 },   // the other way round: previous(1)
        { 21, 120, 5, 6 },  // next(1)
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.controller) + " " + juce::String (row.value));
        // Sets the starting row afresh, so that a row of the table does not depend on where the
        // one before it ended.
        table().selectRow (row.from);
        midi->handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, row.controller, row.value));
        // The mapping set hands the command on from a timer, so the selection has not moved yet
        // when the call above returns. Each case must therefore end on a row other than its start,
        // or this would time out.
        ASSERT_TRUE (waitUntil ([&] { return table().getSelectedRow() != row.from; }));
        EXPECT_EQ (table().getSelectedRow(), row.to);
    }
    midi->removeMidiEvent (MidiEvent (20, 1, -1, MidiEvent::continuousController, {}));
    midi->removeMidiEvent (MidiEvent (21, 1, -1, MidiEvent::continuousController, {}));

    // Exactly 0.5 (action 13 maps 127 to it) moves nothing and is handled.
    table().selectRow (3);
    // Calling perform() directly avoids the timer, so an unmoved selection can be checked at once
    // without mistaking a late command for none.
    EXPECT_TRUE (rack->perform (juce::ApplicationCommandTarget::InvocationInfo (Words::makeParameterCommand (13, 5, 1, 127))));
    EXPECT_EQ (table().getSelectedRow(), 3);
}

// Uses no fixture, because the step count depends on the value alone and can be called without a
// rack.
TEST (MediaRackSteps, BrowseValuesRoundHalvesToEven)
{
    // The expected counts follow v x 128 below the middle and (1 - v) x 128 above it: 0.25 and
    // 0.75 both give 32. Both ends give 1 rather than 0, so the extreme values still move, and
    // only the exact middle gives 0.
    const std::pair<float, int> cases[] = { { 1.0f / 255.0f, 1 }, { 0.25f, 32 }, { 0.75f, 32 }, { 0.5f, 0 },
                                            { 0.0f, 1 },           { 1.0f, 1 },    { 0.2421875f, 31 }, // 30.999..: 31
                                            { 2.5f / 128.0f, 2 },  { 3.5f / 128.0f, 4 } };            // halves to even
    for (const auto& [v, n] : cases)
        EXPECT_EQ (MediaRack::browseSteps (v), n) << v;
}

TEST_F (RackTest, ShiftRedirectsBrowsingAndSwitchesTheActiveBrowsable)
{
    addTracks (5);
    // Docking a pane that can't be browsed leaves the Collection as the one candidate, so the
    // select commands below have nothing to switch to.
    rack->getPanes()[1]->setState (Pane::Docked); // Info: not browsable
    // A press without its release leaves the shift state on, and it holds over the separate
    // commands that follow.
    EXPECT_TRUE (invoke (MediaRack::shiftCommand, true));
    EXPECT_TRUE (rack->isShiftDown());

    // next with shift runs "forth" later, which the Collection does not use: nothing moves.
    EXPECT_TRUE (invoke (MediaRack::nextInSelectedPane));
    // The redirected command runs later from the message loop. Without this wait the unmoved
    // selection would prove nothing, as the command might still be pending.
    pump (50);
    EXPECT_EQ (table().getSelectedRow(), -1);
    EXPECT_EQ (rack->getActiveBrowsable(), static_cast<Browsable*> (&collectionPane()));

    // With one browsable, selectB with shift keeps it active; selectA likewise.
    EXPECT_TRUE (invoke (MediaRack::selectBCommand));
    EXPECT_EQ (rack->getActiveBrowsable(), static_cast<Browsable*> (&collectionPane()));
    EXPECT_TRUE (invoke (MediaRack::selectACommand));
    EXPECT_EQ (rack->getActiveBrowsable(), static_cast<Browsable*> (&collectionPane()));

    EXPECT_TRUE (invoke (MediaRack::shiftCommand, false));
    EXPECT_FALSE (rack->isShiftDown());
    // The same command that moved nothing under shift now selects row 0 before invoke() returns,
    // which shows that the release ended the redirection.
    EXPECT_TRUE (invoke (MediaRack::nextInSelectedPane));
    EXPECT_EQ (table().getSelectedRow(), 0);
}

namespace
{
/** The rack, noting every command it performs, in order. */
class RecordingRack : public MediaRack
{
public:
    using MediaRack::MediaRack;
    // Holds the commands sent in by the test as well as those the rack later sends to itself,
    // since both pass through internalPerform().
    juce::Array<juce::CommandID> performed;

protected:
    // The ID is noted before the base class acts, so a command stands ahead of whatever it sets
    // off.
    bool internalPerform (const InvocationInfo& info) override
    {
        performed.add (info.commandID);
        return MediaRack::internalPerform (info);
    }
};
} // namespace

TEST_F (RackTest, WithShiftHeldNextPreviousAndTheMidiControlsRunForthAndBackAfterTheCommand)
{
    rack.reset(); // one device for channel 5 at a time
    numPanes = 1;
    // Lives on the stack, so it is gone before TearDown clears the first target and before the
    // session is destroyed.
    RecordingRack recording (&session);
    const auto shiftInvocation = [] (bool down)
    {
        juce::ApplicationCommandTarget::InvocationInfo info (MediaRack::shiftCommand);
        info.isKeyDown = down;
        return info;
    };
    ASSERT_TRUE (recording.perform (shiftInvocation (true)));

    struct Row
    {
        juce::CommandID command;
        juce::CommandID redirected;
    };
    // Byte 64 is 64 / 255, about 0.25, and so below the middle; byte 192 is about 0.75 and above
    // it. Parameter 1 turns low into forth and high into back, and parameter 2 does the reverse.
    const Row rows[] = {
        { MediaRack::nextInSelectedPane, MediaRack::forthInSelectedPane },
        { MediaRack::previousInSelectedPane, MediaRack::backInSelectedPane },
        { Words::makeParameterCommand (15, 5, 1, 64), MediaRack::forthInSelectedPane },  // parameter 1 below 0.5
        { Words::makeParameterCommand (15, 5, 1, 192), MediaRack::backInSelectedPane },  // above
        { Words::makeParameterCommand (15, 5, 2, 64), MediaRack::backInSelectedPane },   // parameter 2 the other way
        { Words::makeParameterCommand (15, 5, 2, 192), MediaRack::forthInSelectedPane },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString (row.command));
        // Emptied for each row, so index 0 is the command sent and index 1 its redirection.
        recording.performed.clear();
        EXPECT_TRUE (recording.perform (juce::ApplicationCommandTarget::InvocationInfo (row.command)));
        // Exactly one entry on return shows that the redirected command is queued and not run
        // inside the first one.
        EXPECT_EQ (recording.performed, juce::Array<juce::CommandID> ({ row.command })) << "not within the command";
        ASSERT_TRUE (waitUntil ([&] { return recording.performed.size() == 2; }));
        EXPECT_EQ (recording.performed[1], row.redirected);
    }

    // Released, the same commands browse at once and redirect nothing.
    ASSERT_TRUE (recording.perform (shiftInvocation (false)));
    recording.performed.clear();
    EXPECT_TRUE (recording.perform (juce::ApplicationCommandTarget::InvocationInfo (MediaRack::nextInSelectedPane)));
    // Gives a redirection the time to arrive if one had been queued, so that the single entry
    // below means none was sent and not that it was late.
    pump (50);
    EXPECT_EQ (recording.performed, juce::Array<juce::CommandID> ({ MediaRack::nextInSelectedPane }));
}

TEST_F (RackTest, ALanguageChangeTranslatesTitlesLabelsAndTheViewMenuNotTooltips)
{
    auto* localisation = Localisation::getInstance();
    localisation->loadLocalisation (Localisation::french);
    // The command manager keeps its own copy of each command's info, so the names change there
    // only once the rack's commands are registered again. The labels and buttons below follow the
    // language without this.
    commands->registerAllCommandsForTarget (rack.get());
    EXPECT_EQ (commands->getCommandForID (0x20051)->shortName, "Infos");
    auto* info = dynamic_cast<SimplePane*> (rack->getPanes()[1]);
    EXPECT_EQ (info->getInfosLabel()->getText(), "Infos");
    auto& toolbar = rack->getMainPane().getToolbar();
    // Looked up by item ID 2, the Info pane's number, and not by position, as the button's index
    // depends on which panes are docked.
    auto* button = dynamic_cast<PaneButton*> (toolbar.getItemComponent (toolbar.getItemIndex (2)));
    EXPECT_EQ (button->getButtonText(), "Infos");
    // The tooltips stay in English while the texts around them are translated.
    EXPECT_EQ (button->getDocker()->getTooltip(), "Undock this pane");
    EXPECT_EQ (info->getMinimiser()->getTooltip(), "Dock this pane");
    localisation->loadLocalisation (Localisation::english);
    // Clears the global mappings before the names are registered again, so that neither the checks
    // below nor later tests see French text.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    commands->registerAllCommandsForTarget (rack.get());
    EXPECT_EQ (commands->getCommandForID (0x20051)->shortName, "Info");
    EXPECT_EQ (button->getButtonText(), "Info");
}

TEST_F (RackTest, ADockedPaneIsDraggedOnlyByItsHeader)
{
    // The framework's drag itself needs a real pointer; whether the wrapper started one is
    // what it decides here.
    rack->getPanes()[2]->setState (Pane::Docked);
    auto* wrapper = rack->getDockablePane (rack->getPanes()[2]);
    ASSERT_TRUE (rack->getDock().contains (wrapper));

    // The three heights fix the header's edge: a press at 29 can start a drag and one at 30 can't,
    // so the header covers 0 up to but not including 30.
    for (const auto& [y, drags] : { std::pair<float, bool> { 30.0f, false }, { 29.0f, true }, { 0.0f, true } })
    {
        SCOPED_TRACE (y);
        const juce::Point<float> down (40.0f, y), moved (120.0f, y + 40.0f);
        wrapper->mouseDown (uitest::mouseEvent (*wrapper, down, down, 1, false));
        // A press alone must not start a drag. This also checks that the mouseUp of the round
        // before ended its drag.
        EXPECT_FALSE (wrapper->isDragging());
        wrapper->mouseDrag (uitest::mouseEvent (*wrapper, moved, down, 1, true));
        EXPECT_EQ (wrapper->isDragging(), drags);
        wrapper->mouseUp (uitest::mouseEvent (*wrapper, moved, down, 1, true));
    }

    wrapper->setEnabled (false);
    // A height of 5 is well inside the header, where a drag would start on an enabled wrapper, so
    // being disabled is the one reason left for refusing it.
    const juce::Point<float> down (40.0f, 5.0f), moved (120.0f, 45.0f);
    wrapper->mouseDown (uitest::mouseEvent (*wrapper, down, down, 1, false));
    wrapper->mouseDrag (uitest::mouseEvent (*wrapper, moved, down, 1, true));
    EXPECT_FALSE (wrapper->isDragging()) << "disabled";
}
