// The MIDI page over the program's settings (the MIDI settings listener included) and
// inputs of our own: what a tab shows for a slot, what the page stores for a pick, a
// message or a click, which inputs it opens, and a page deleted under MIDI traffic.

#include "orva/ui/settings/orva_MidiSettingsEditor.h"

#include "orva/engine/settings/orva_ControllerMappingPropertyValue.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/midi_CommandFixtures.h"
#include "support/prefs_PreferencesEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>

namespace
{
// Registered during static initialisation, so that its set-up runs before the first fixture
// touches the settings.
auto* const environment = ::testing::AddGlobalTestEnvironment (new prefstest::PreferencesEnvironment());

using Id = orva::KestruneSettingsProvider::SettingId;
using Slot = std::tuple<juce::String, int, int>;
using miditest::runMessageLoop;

// Reads the stored mapping from the settings, not from the page, so it shows what was really
// written. The -9 values mark a value of the wrong type and can't be mistaken for an empty slot,
// which is ("", 0, -1).
Slot slot (int index)
{
    const auto& value = orva::getSettingsManager()->getValueOf (Id::midiControllerMapping0 + index);
    const auto* mapping = dynamic_cast<const orva::ControllerMappingPropertyValue*> (value.asCustomValue());
    return mapping != nullptr ? Slot (mapping->getDeviceName(), mapping->getChannel(), mapping->getLayout()) : Slot ("?", -9, -9);
}

// Writes behind the page's back. The slots have consecutive setting ids, so the index is added to
// the first.
void store (int index, const juce::String& device, int channel, int layout)
{
    orva::getSettingsManager()->setValueOf (Id::midiControllerMapping0 + index,
                                            orva::ControllerMappingPropertyValue (device, channel, layout), true);
}

// No device, channel 0 and layout -1 make an empty slot. The settings outlive a test, so all eight
// are reset around each one.
void clearSlots()
{
    for (int i = 0; i < 8; ++i)
        store (i, {}, 0, -1);
}

/** What a tab shows: device, channel text, which pictures are lit. */
struct Shown
{
    juce::String device, channel;
    bool vcm, vci, cdjA, cdjFocus, cdjB, totalControl;

    // Compares member by member, so one check covers everything a tab shows, including the
    // pictures that must stay dark.
    bool operator== (const Shown&) const = default;
};

// GoogleTest finds this overload through the type's namespace and prints both sides of a failed
// comparison with it.
std::ostream& operator<< (std::ostream& out, const Shown& s)
{
    return out << s.device << " ch " << s.channel << " lit " << s.vcm << s.vci << s.cdjA << s.cdjFocus << s.cdjB << s.totalControl;
}

// The channel is taken as the slider's text, so that "no channel" reads as "-" just as the user
// sees it.
Shown shown (orva::MidiMappingContentComponent& tab)
{
    auto& slider = tab.getChannelSlider();
    return { tab.getSelectedMidiDevice(), slider.getTextFromValue (slider.getValue()),
             tab.getVcmButton().getToggleState(), tab.getVciButton().getToggleState(),
             tab.getCdjButton().getHalf (0).getToggleState(), tab.getCdjButton().getHalf (1).getToggleState(),
             tab.getCdjButton().getHalf (2).getToggleState(), tab.getTotalControlButton().getToggleState() };
}

// False means either missing from the list or listed but disabled; indexOfItemId gives -1 for a
// missing entry.
bool isListedEnabled (orva::MidiMappingContentComponent& tab, const juce::String& device)
{
    auto& list = tab.getDeviceList();
    const int index = list.indexOfItemId (device.hashCode());
    return index >= 0 && list.isItemEnabled (device.hashCode());
}

// Gives each test its own four inputs and empty slots. The ports are declared before the page and
// so outlive it, which the page needs because it works on them by reference.
class MidiPage : public ::testing::Test
{
protected:
    MidiPage()
    {
        for (auto name : { "A", "B", "C", "D" })
            ports.addInput (name);
        clearSlots();
    }

    // The page goes first, so that no open page reacts while the slots are cleared.
    ~MidiPage() override
    {
        page.reset();
        clearSlots();
    }

    // Not part of the constructor, so that a test can fill slots before the page reads them.
    void open()
    {
        page = std::make_unique<orva::MidiSettingsEditor> (ports);
        page->setSize (450, 425);
    }

    orva::MidiMappingContentComponent& tab (int i) { return *page->getTab (i); }

    /** A pick in the tab's list, as the user makes it. */
    void pick (int i, const juce::String& device)
    {
        // The list's ids are hashes of the device names. The notification is asynchronous, so
        // messages have to run before the pick takes effect.
        tab (i).getDeviceList().setSelectedId (device.hashCode(), juce::sendNotificationAsync);
        runMessageLoop (50);
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        runMessageLoop (50);
    }

    void message (const juce::String& device, const juce::MidiMessage& m)
    {
        // Calls the page's handler directly and passes by the ports, so it works whether or not
        // the input is open.
        page->handleIncomingMidiMessageFrom (device, m);
        runMessageLoop (50);
    }

    miditest::FakeMidiInputPorts ports;
    std::unique_ptr<orva::MidiSettingsEditor> page;
};

// Two slots are filled before the page opens. The test then checks the tabs, their colours, the
// open inputs and the lists, and that showing a slot does not write to it.
TEST_F (MidiPage, ShowsEachSlotOpensOnlyTheNamedInputsAndListsThemDisabledElsewhere)
{
    store (0, "A", 1, 5);
    store (1, "B", 2, 9);
    open();

    ASSERT_EQ (page->getTabs().getNumTabs(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (page->getTabs().getTabNames()[i], "MIDI " + juce::String (i + 1));
    EXPECT_EQ (page->getTabs().getBounds(), page->getLocalBounds());

    EXPECT_EQ (shown (tab (0)), (Shown { "A", "1", true, false, false, false, false, false }));
    EXPECT_EQ (shown (tab (1)), (Shown { "B", "2", false, false, false, false, false, true }));
    EXPECT_EQ (shown (tab (2)), (Shown { "", "-", false, false, false, false, false, false }));
    EXPECT_EQ (slot (0), Slot ("A", 1, 5)) << "reading a slot writes nothing";
    EXPECT_EQ (slot (1), Slot ("B", 2, 9));

    EXPECT_EQ (page->getTabs().getTabBackgroundColour (0), orva::MidiSettingsEditor::getMappedTabColour());
    EXPECT_EQ (page->getTabs().getTabBackgroundColour (1), orva::MidiSettingsEditor::getMappedTabColour());
    EXPECT_EQ (page->getTabs().getTabBackgroundColour (2), juce::Colour (0xffededed));
    EXPECT_EQ (orva::MidiSettingsEditor::getMappedTabColour(), juce::Colour (0xffededed).overlaidWith (orva::ksOrange().withAlpha (0.2f)));

    // Sorted first, because the order in which the inputs are opened is not part of what is
    // checked.
    ports.enabledInputs.sort (false);
    EXPECT_EQ (ports.enabledInputs, juce::StringArray ({ "A-id", "B-id" })) << "only the inputs the slots name are open";

    struct Listing
    {
        int tab;
        bool aEnabled, bEnabled, cEnabled;
    };
    // A device in use can be chosen only in the tab that holds it: A is enabled in tab 0 and
    // disabled in tabs 1 and 5, B the other way round for the first two, and C, which no slot
    // names, is enabled in all three.
    for (const auto& l : { Listing { 0, true, false, true }, Listing { 1, false, true, true }, Listing { 5, false, false, true } })
    {
        EXPECT_EQ (isListedEnabled (tab (l.tab), "A"), l.aEnabled) << l.tab;
        EXPECT_EQ (isListedEnabled (tab (l.tab), "B"), l.bEnabled) << l.tab;
        EXPECT_EQ (isListedEnabled (tab (l.tab), "C"), l.cEnabled) << l.tab;
    }

    // Entries by name hash, a separator, the no-device entry.
    auto& list = tab (2).getDeviceList();
    // Four devices and the no-device entry make 5; JUCE doesn't count separators, so the last
    // entry has index 4.
    EXPECT_EQ (list.getNumItems(), 5);
    EXPECT_EQ (list.getItemId (4), juce::String ("<< No MIDI device >>").hashCode());
    EXPECT_EQ (list.getItemText (4), "<< No MIDI device >>");
    EXPECT_EQ (list.getSelectedId(), orva::MidiMappingContentComponent::noMidiDeviceItemId);
}

// Follows one tab from an empty slot to a full mapping. The steps build on one another: the device
// is picked, its channel is heard, and then the pictures store layouts for that channel.
TEST_F (MidiPage, APickTheChannelAndAPictureStoreTheSlotAsTheUserGoes)
{
    open();
    // A device chosen in an empty tab stores nothing yet and is opened.
    pick (2, "C");
    EXPECT_EQ (slot (2), Slot ("", 0, -1));
    EXPECT_EQ (shown (tab (2)), (Shown { "C", "-", false, false, false, false, false, false }));
    EXPECT_TRUE (ports.isInputEnabled ("C-id"));
    EXPECT_FALSE (isListedEnabled (tab (0), "C"));

    // The first channel heard stores the device with neither channel nor layout; the
    // second stays in the display; a picture then stores the displayed channel.
    message ("C", miditest::controller (3, 7, 64));
    EXPECT_EQ (slot (2), Slot ("C", 0, 16));
    EXPECT_EQ (shown (tab (2)).channel, "-");
    // The same controller with another value, 65 after 64. It changes the display from "-" to 3
    // but leaves the slot as it was.
    message ("C", miditest::controller (3, 7, 65));
    EXPECT_EQ (slot (2), Slot ("C", 0, 16));
    EXPECT_EQ (shown (tab (2)).channel, "3");

    struct Click
    {
        // Fetches the button at the time of the click. The lambdas below spell out the reference
        // as return type, since a deduced one would try to copy the button.
        std::function<juce::Button&()> button;
        Slot stored;
        Shown after;
    };
    // The rows run in order on one tab. The third moves the channel from 3 to 1, which is why the
    // fourth is stored with channel 1.
    const Click clicks[] = {
        // VCM-100 wants channel 1 or 2: ignored on 3.
        { [&]() -> juce::Button& { return tab (2).getVcmButton(); }, Slot ("C", 0, 16), { "C", "3", false, false, false, false, false, false } },
        // CDJ-400 "PLAYER B" on 3: layout 3, only that half lit.
        { [&]() -> juce::Button& { return tab (2).getCdjButton().getHalf (2); }, Slot ("C", 3, 3), { "C", "3", false, false, false, false, true, false } },
        // TOTAL CONTROL always on channel 1.
        { [&]() -> juce::Button& { return tab (2).getTotalControlButton(); }, Slot ("C", 1, 9), { "C", "1", false, false, false, false, false, true } },
        // VCI-100 on 1, old firmware first.
        { [&]() -> juce::Button& { return tab (2).getVciButton(); }, Slot ("C", 1, 0), { "C", "1", false, true, false, false, false, false } },
    };
    for (const auto& c : clicks)
    {
        // The first row expects no change, so its condition holds at once; the 50 ms spent in
        // click give a wrong change time to appear.
        click (c.button());
        // A half's click reaches the picture one message later.
        EXPECT_TRUE (miditest::runMessageLoopUntil ([&] { return slot (2) == c.stored && shown (tab (2)) == c.after; }, 10000))
            << "the click reached the slot and the picture";
        EXPECT_EQ (slot (2), c.stored);
        EXPECT_EQ (shown (tab (2)), c.after);
    }

    // TOTAL CONTROL on a tab showing "-".
    pick (3, "D");
    // No message has been heard from D, but this layout brings its own channel 1, so the click
    // alone completes the slot.
    click (tab (3).getTotalControlButton());
    EXPECT_EQ (slot (3), Slot ("D", 1, 9));
    EXPECT_EQ (shown (tab (3)), (Shown { "D", "1", false, false, false, false, false, true }));

    // Another device drops the previous one's layout.
    pick (3, "B");
    // The slot is empty again, as after the first pick in a fresh tab, and B waits in the display
    // for a channel.
    EXPECT_EQ (slot (3), Slot ("", 0, -1));
    EXPECT_EQ (shown (tab (3)).device, "B");
    EXPECT_FALSE (ports.isInputEnabled ("D-id")) << "D is named by no slot any more";
}

// Clock, start and song position are system messages, for which JUCE reports channel 0. They must
// not be taken for a newly heard channel, which would wipe the stored mapping.
TEST_F (MidiPage, AMessageWithoutChannelLeavesTheChannelAndTheMappingAlone)
{
    store (0, "A", 1, 5);
    open();
    for (const auto& m : { juce::MidiMessage::midiClock(), juce::MidiMessage::midiStart(), juce::MidiMessage::songPositionPointer (4) })
    {
        message ("A", m);
        EXPECT_EQ (slot (0), Slot ("A", 1, 5)) << m.getDescription();
        EXPECT_EQ (shown (tab (0)), (Shown { "A", "1", true, false, false, false, false, false })) << m.getDescription();
    }

    // A message with a channel still teaches the tab that device's channel.
    message ("A", miditest::noteOn (2, 60, 100));
    // Channel 2 differs from the stored 1, so the slot falls back to the device with channel 0 and
    // layout 16, the same state as after a first channel heard.
    EXPECT_EQ (slot (0), Slot ("A", 0, 16));
}

// Changes the language while the page is open. Selection and slots must not depend on the text of
// an entry, or the translated no-device entry would look like a device of that name.
TEST_F (MidiPage, ALanguageKeepsTheSlotsAndTheNoDeviceEntrysId)
{
    store (0, "A", 2, 4);
    open();
    // JUCE takes ownership of the mappings. Texts without an entry here stay as they are, which is
    // why the tabs are still called "MIDI 1".
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: Test\n\"No MIDI device\" = \"Aucun appareil\"\n\"Old firmware\" = \"Ancien\"\n", false));
    // Setting the mappings tells no component about it; this call is what makes the page fetch its
    // texts again.
    orva::Localisation::getInstance()->notifyListeners();

    auto& list = tab (1).getDeviceList();
    EXPECT_EQ (list.getSelectedId(), orva::MidiMappingContentComponent::noMidiDeviceItemId);
    EXPECT_EQ (list.getText(), "<< Aucun appareil >>");
    EXPECT_EQ (tab (1).getSelectedMidiDevice(), "") << "the translated entry is still no device";
    EXPECT_EQ (tab (0).getVciButton().getFirmwareList().getItemText (0), "Ancien");
    EXPECT_EQ (page->getTabs().getTabNames()[0], "MIDI 1");
    EXPECT_EQ (slot (0), Slot ("A", 2, 4));
    EXPECT_EQ (shown (tab (0)), (Shown { "A", "2", false, false, false, true, false, false }));

    // A null pointer removes the mappings. It happens with the page still open, so the entry must
    // turn back as well, and later tests start untranslated.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    orva::Localisation::getInstance()->notifyListeners();
    EXPECT_EQ (list.getText(), "<< No MIDI device >>");
}

// An input is plugged in after the page has opened. Being heard and being listed are checked
// apart: the first follows the change message, the second a change of tab.
TEST_F (MidiPage, AnInputThatAppearsIsHeardAndListed)
{
    open();
    ports.addInput ("E");
    // Sent synchronously, so the new registration can be looked for on the next lines without
    // running messages.
    ports.changes.sendSynchronousChangeMessage();
    bool registered = false;
    for (const auto& r : ports.registrations)
        registered |= r.identifier == "E-id";
    EXPECT_TRUE (registered) << "the fan-in hears the new input";

    page->getTabs().setCurrentTabIndex (4); // a change of tab refreshes the lists
    EXPECT_TRUE (miditest::runMessageLoopUntil ([&] { return isListedEnabled (tab (4), "E"); }, 10000)) << "the lists were refreshed";
    EXPECT_TRUE (isListedEnabled (tab (4), "E"));
}

// A second thread plays the MIDI driver while the message thread deletes the page. It shows that
// deliveries before, during and after the deletion are survived and that no registration stays
// behind.
TEST_F (MidiPage, DeletedWhileAThreadSendsTenThousandMessages)
{
    store (0, "A", 1, 5);
    open();
    // Both are shared between the threads and so atomic: the sender counts up, the message thread
    // reports the deletion.
    std::atomic<int> sent { 0 };
    std::atomic<bool> deleted { false };
    // The wait at message 9000 is capped at 20000 sleeps of 1 ms, so the thread ends and can be
    // joined even if the deletion is never reported.
    std::thread sender ([&] {
        for (int i = 0; i < 10000; ++i)
        {
            // The last thousand wait for the deletion, so that some surely come after it.
            for (int waited = 0; i == 9000 && ! deleted.load() && waited < 20000; ++waited)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            // Runs through channels 1 to 16 and values 0 to 127, for example channel 2 and value
            // 17 for i = 17, so the page keeps hearing a new channel instead of settling on one.
            ports.deliver ("A-id", miditest::controller (1 + i % 16, 7, i % 128));
            sent.store (i + 1);
            if (i % 20 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (1)); // a controller's pace, not a flood
        }
    });

    // The page hears the traffic for a while on the message thread, then goes under it.
    miditest::runMessageLoopUntil ([&] { return sent.load() >= 3000; }, 20000);
    runMessageLoop (20);
    // Deleted on the message thread with the sender still running, so a delivery may be under way
    // at this very moment.
    page.reset();
    // Read before the flag is set. The sender holds at 9000 until then, so the count stays below
    // 10000 unless its wait has run out.
    const int sentAtDeletion = sent.load();
    deleted = true;
    // The sender uses the ports and the locals by reference, so it must have finished before they
    // are inspected or destroyed.
    sender.join();
    // Lets messages posted before the deletion arrive now that their page is gone.
    runMessageLoop (50);

    EXPECT_EQ (sent.load(), 10000);
    EXPECT_LT (sentAtDeletion, 10000) << "the page went while messages were still coming";
    for (const auto& r : ports.registrations)
        EXPECT_EQ (dynamic_cast<orva::MultiMidiInputCallback*> (r.callback), nullptr);
    EXPECT_TRUE (ports.registrations.empty()) << "the page's fan-in left every input";
}
} // namespace
