// The audio device selector over the program's device manager with a device type of our
// own: what each kind of device makes of the rate buttons, the buffer-size slider and the
// channel lists, what the page asks the manager for, a failed open and the control panel.

#include "orva/ui/audio/orva_OrvaAudioDeviceSelectorComponent.h"

#include "support/audiopage_TestSupport.h"
#include "support/orvatest_FakeAudioDeviceType.h"
#include "support/orvatest_TraceRecorder.h"
#include "support/prefs_PreferencesEnvironment.h"
#include "support/ui_MouseEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
auto* const environment = ::testing::AddGlobalTestEnvironment (new prefstest::PreferencesEnvironment());

using audiopagetest::settle;
using orva::OrvaAudioDeviceSelectorComponent;
using orvatest::FakeDeviceSpec;

constexpr const char* base = "Fake base";

// Each entry gives a name, the rates, the buffer sizes and the size the device opens at when asked
// for size 0. The two optional flags mark a device with a control panel and one that refuses to
// open. The cases below are worked out from these numbers, so a change here changes their expected
// values.
std::vector<FakeDeviceSpec> fakeDevices()
{
    std::vector<FakeDeviceSpec> specs;
    // SetUp opens this device for each test, so its range of 256 to 1024 is what the slider shows
    // before another device is chosen.
    specs.push_back ({ base, { 44100.0, 48000.0 }, { 256, 512, 1024 }, 512 });
    specs.push_back ({ "Fake 16", { 44100.0 }, { 16 }, 16 });
    specs.push_back ({ "Fake 32", { 44100.0 }, { 32 }, 32 });
    specs.push_back ({ "Fake 48", { 44100.0 }, { 48 }, 48 });
    specs.push_back ({ "Fake 4096", { 44100.0 }, { 64, 100, 512, 2048, 4096 }, 4096 });
    specs.push_back ({ "Fake 16 to 64", { 44100.0 }, { 16, 32, 64 }, 16 });
    specs.push_back ({ "Fake 32000", { 32000.0, 44100.0 }, { 512 }, 512 });
    specs.push_back ({ "Fake 48000", { 48000.0, 44100.0 }, { 512 }, 512 });
    specs.push_back ({ "Fake panel", { 44100.0 }, { 512 }, 512, true });
    specs.push_back ({ "Fake broken", { 44100.0 }, { 512 }, 512, false, true });
    return specs;
}

// One manager serves the whole process: the device, type and channels that one test leaves are
// what the next one finds. That is why SetUp opens the base device again.
juce::AudioDeviceManager& manager()
{
    return orva::AudioIO::getInstance()->getAudioDeviceManager();
}

/** Added to the program's device manager once; the manager owns it. */
orvatest::FakeAudioDeviceType& fakeType()
{
    static orvatest::FakeAudioDeviceType* type = []
    {
        auto owned = std::make_unique<orvatest::FakeAudioDeviceType> ("Fake", fakeDevices());
        // Taken before the move, which leaves `owned` null; later calls reach the type through
        // this pointer for as long as the manager holds it.
        auto* raw = owned.get();
        manager().addAudioDeviceType (std::move (owned));
        return raw;
    }();
    return *type;
}

/** Opens a fake device on the manager directly, with its inputs, outputs 1-2 active. */
juce::String openDirectly (const juce::String& name)
{
    // Called for its side effect: the type has to be registered before the manager can select it
    // by name.
    fakeType();
    if (manager().getCurrentAudioDeviceType() != "Fake")
        manager().setCurrentAudioDeviceType ("Fake", true);
    auto setup = manager().getAudioDeviceSetup();
    setup.outputDeviceName = name;
    setup.inputDeviceName = name;
    setup.bufferSize = 512;
    setup.sampleRate = 44100.0;
    setup.inputChannels.clear();
    // setRange() sets bits 0 and 1 and leaves the others alone, so without this an earlier test's
    // outputs would stay on.
    setup.outputChannels.clear();
    setup.outputChannels.setRange (0, 2, true);
    // With these flags on, the manager would replace the channel sets above by its own defaults.
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    return manager().setAudioDeviceSetup (setup, true);
}

using audiopagetest::itemIdOf;

juce::AlertWindow* findAlert()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            return alert;
    return nullptr;
}

/** The page inside an always-on-top window stand-in, at the audio page's size. */
class Selector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here makes gtest skip the test body, so no test runs over the wrong device.
        ASSERT_EQ (openDirectly (base), "");
        // Reset after the open, not before: opening the base device may itself be logged, and the
        // tests count opens from zero. This also drops a control panel callback left by an earlier
        // test.
        fakeType().log = {};
        window.setAlwaysOnTop (true);
        window.setSize (450, 234);
        // The last two numbers are the fewest and the most outputs that may be active, 2 and 6;
        // the flip cases run into both. Inputs have a minimum of 0, so all of them can be off.
        page = std::make_unique<OrvaAudioDeviceSelectorComponent> (manager(), 0, 4, 2, 6);
        window.addAndMakeVisible (*page);
        page->setBounds (0, 0, 450, 234);
        // The manager announces changes by an asynchronous message, so the page shows the new
        // state only once the queue has run. The tests wait in the same way after their own
        // actions.
        ASSERT_TRUE (settle());
    }

    void TearDown() override { page.reset(); }

    /** Picks the device in the box, as a user does. */
    void choose (const juce::String& name)
    {
        // An empty name stands for the entry for no device. JUCE keeps the id 0 for "nothing
        // selected", so the check below can use it to catch a name that is not in the box.
        const int id = name.isEmpty() ? OrvaAudioDeviceSelectorComponent::noDeviceItemId : itemIdOf (page->getDeviceBox(), name);
        ASSERT_NE (id, 0) << name;
        page->getDeviceBox().setSelectedId (id, juce::sendNotificationSync);
        ASSERT_TRUE (settle());
    }

    // One character per rate button from left to right, so "0100" means that 48000 alone is lit.
    // Comparing the whole string also catches a second button left on.
    juce::String litRates()
    {
        juce::String lit;
        for (int i = 0; i < page->getNumSampleRateButtons(); ++i)
            lit << (page->getSampleRateButton (i).getToggleState() ? "1" : "0");
        return lit;
    }

    juce::String enabledRates()
    {
        juce::String enabled;
        for (int i = 0; i < page->getNumSampleRateButtons(); ++i)
            enabled << (page->getSampleRateButton (i).isEnabled() ? "1" : "0");
        return enabled;
    }

    juce::Component window;
    std::unique_ptr<OrvaAudioDeviceSelectorComponent> page;
};

TEST_F (Selector, LaysOutItsWidgetsAtTheAudioPagesWidth)
{
    EXPECT_EQ (page->getDeviceBox().getName(), "device");
    EXPECT_EQ (page->getDeviceBox().getBounds(), juce::Rectangle<int> (45, 0, 354, 20));
    EXPECT_EQ (page->getDeviceBox().getText(), base);
    EXPECT_EQ (page->getDeviceBox().indexOfItemId (-1), page->getDeviceBox().getNumItems() - 1);
    EXPECT_EQ (page->getDeviceLabel().getName(), "l1");
    EXPECT_EQ (page->getDeviceLabel().getText(), "Audio device :");

    // Four buttons of 60 leave 450 - 240 = 210 pixels, which make five equal gaps of 42: the first
    // x is 42, the next 42 + 60 + 42 = 144.
    const int xs[] = { 42, 144, 246, 348 };
    const char* texts[] = { "44100Hz", "48000Hz", "88200Hz", "96000Hz" };
    for (int i = 0; i < 4; ++i)
    {
        auto& button = page->getSampleRateButton (i);
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (xs[i], 36, 60, 20)) << i;
        EXPECT_EQ (button.getButtonText(), texts[i]);
        // Sharing one group makes JUCE switch the other buttons off when one is switched on.
        EXPECT_EQ (button.getRadioGroupId(), 19);
    }

    EXPECT_EQ (page->getBufferSizeSlider().getBounds(), juce::Rectangle<int> (90, 87, 270, 20));
    EXPECT_EQ (page->getBufferSizeLabel().getBounds(), juce::Rectangle<int> (0, 67, 450, 20));
    EXPECT_EQ (page->getBufferSizeLabel().getText(), "Buffer size : 512 samples (11.6 ms)");

    ASSERT_NE (page->getInputChannelList(), nullptr);
    ASSERT_NE (page->getOutputChannelList(), nullptr);
    // The lists start at y 143 and end 20 pixels above the bottom, which leaves 234 - 163 = 71.
    // Two columns of 165 with 40 pixels before, between and after them fill the 450.
    EXPECT_EQ (page->getInputChannelList()->getBounds(), juce::Rectangle<int> (40, 143, 165, 234 - 163));
    EXPECT_EQ (page->getOutputChannelList()->getBounds(), juce::Rectangle<int> (245, 143, 165, 234 - 163));
    EXPECT_EQ (page->getInputChannelLabel()->getName(), "l4");
    EXPECT_EQ (page->getInputChannelLabel()->getText(), "Active input channels :");
    EXPECT_EQ (page->getOutputChannelLabel()->getName(), "l3");
    EXPECT_EQ (page->getOutputChannelLabel()->getText(), "Active output channels :");
    EXPECT_EQ (page->getInputChannelList()->getNumRows(), 4);
    // All 8 outputs are listed although at most 6 may be active: the limit applies to the ticks,
    // not to the rows.
    EXPECT_EQ (page->getOutputChannelList()->getNumRows(), 8);
    EXPECT_EQ (page->getControlPanelButton(), nullptr);

    // The lists' rows: tick box 15 wide at x 10, name from x 25.
    auto& outputs = *page->getOutputChannelList();
    EXPECT_EQ (outputs.getRowHeight(), 20);
    juce::Image row (juce::Image::ARGB, 165, 20, true);
    {
        juce::Graphics g (row);
        outputs.paintListBoxItem (0, g, 165, 20, false);
    }
    auto inked = [&row] (int x0, int x1)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < 20; ++y)
                if (row.getPixelAt (x, y).getAlpha() > 0)
                    return true;
        return false;
    };
    EXPECT_FALSE (inked (0, 9));
    EXPECT_TRUE (inked (10, 25));
    // Output 1 is active: its name is green.
    bool green = false;
    // One strongly green pixel is enough, as the antialiased edges of the text have blended
    // colours. Starting at 25 keeps the tick box out of the search.
    for (int x = 25; x < 100 && ! green; ++x)
        for (int y = 0; y < 20 && ! green; ++y)
            green = row.getPixelAt (x, y).getGreen() > 100 && row.getPixelAt (x, y).getRed() < 50;
    EXPECT_TRUE (green);
}

TEST_F (Selector, WithoutADeviceEverythingDeviceDependentIsOffOrGone)
{
    choose ({});
    EXPECT_EQ (manager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (page->getDeviceBox().getSelectedId(), -1);
    EXPECT_EQ (litRates(), "0000");
    EXPECT_EQ (enabledRates(), "0000");
    EXPECT_FALSE (page->getBufferSizeSlider().isEnabled());
    EXPECT_EQ (page->getBufferSizeSlider().getValue(), 32.0);
    EXPECT_EQ (page->getBufferSizeLabel().getText(), "Buffer size : N/A");
    // The accessors give null here rather than a hidden list, so code using them has to check
    // again after each change of device.
    EXPECT_EQ (page->getInputChannelList(), nullptr);
    EXPECT_EQ (page->getOutputChannelList(), nullptr);
    EXPECT_EQ (page->getInputChannelLabel(), nullptr);
    EXPECT_EQ (page->getOutputChannelLabel(), nullptr);
    EXPECT_EQ (page->getControlPanelButton(), nullptr);

    // Chosen again from the box, it opens with both names: inputs listed.
    choose (base);
    ASSERT_NE (manager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (manager().getAudioDeviceSetup().inputDeviceName, base);
    EXPECT_EQ (page->getDeviceBox().getText(), base);
    ASSERT_NE (page->getInputChannelList(), nullptr);
    EXPECT_EQ (page->getInputChannelList()->getNumRows(), 4);
}

TEST_F (Selector, ADeviceOpenedWithoutAnInputNameShowsNoInputList)
{
    // As start-up opens it: outputs only. The output list then takes the input list's place.
    auto setup = manager().getAudioDeviceSetup();
    setup.inputDeviceName = {};
    ASSERT_EQ (manager().setAudioDeviceSetup (setup, true), "");
    ASSERT_TRUE (settle());
    EXPECT_EQ (page->getInputChannelList(), nullptr);
    EXPECT_EQ (page->getInputChannelLabel(), nullptr);
    ASSERT_NE (page->getOutputChannelList(), nullptr);
    EXPECT_EQ (page->getOutputChannelList()->getNumRows(), 8);
    EXPECT_EQ (page->getOutputChannelList()->getX(), 40);
    EXPECT_EQ (page->getDeviceBox().getText(), base);
}

TEST_F (Selector, AnotherLanguageSetsEveryTextAgain)
{
    prefstest::PreferencesEnvironment::setLanguage (orva::Localisation::french);
    ASSERT_TRUE (settle());
    EXPECT_EQ (page->getDeviceLabel().getText(), juce::String::fromUTF8 ("P\xc3\xa9riph\xc3\xa9rique audio :"));
    // The literal is split because the "c" that follows is a hexadecimal digit and would be read
    // as part of the \xa9 escape.
    EXPECT_EQ (page->getBufferSizeLabel().getText(), juce::String::fromUTF8 ("Taille du tampon : 512 \xc3\xa9" "chantillons (11.6 ms)"));
    EXPECT_EQ (page->getOutputChannelLabel()->getText(), "Canaux de sortie actifs :");
    EXPECT_EQ (page->getOutputChannelList()->getNoItemsMessage(),
               juce::String::fromUTF8 ("(aucun canal de sortie audio trouv\xc3\xa9)"));
    EXPECT_EQ (page->getDeviceBox().getItemText (page->getDeviceBox().indexOfItemId (-1)), "<< aucun >>");

    // The language is shared by the whole process, and the other tests expect English texts.
    prefstest::PreferencesEnvironment::setLanguage (orva::Localisation::english);
    ASSERT_TRUE (settle());
    EXPECT_EQ (page->getBufferSizeLabel().getText(), "Buffer size : 512 samples (11.6 ms)");
}

/** A device chosen in the box over the base device (512 samples at 44100 Hz). */
struct DeviceCase
{
    const char* device;
    // Slider after the rebuild: range, enabled, value.
    double minimum, maximum;
    bool enabled;
    double value;
    // The size the page last asked the device to open at, when it asked for a second open.
    std::optional<int> reopenedAt;
    // The size the device runs at in the end. It can differ from the slider's value: "Fake 16"
    // shows 256 and runs at 16.
    int runs;
    const char* lit;
    const char* enabledRates;
};

// gtest prints a parameter through this operator, so a failure names the device instead of dumping
// the struct's bytes.
std::ostream& operator<< (std::ostream& out, const DeviceCase& c) { return out << c.device; }

// Selector already derives from ::testing::Test, so only the parameter interface is added. Its
// SetUp still runs before each case, which makes each case a change away from the base device.
class SelectorDevices : public Selector, public ::testing::WithParamInterface<DeviceCase>
{
};

TEST_P (SelectorDevices, ShowWhatTheDeviceOffers)
{
    const auto& c = GetParam();
    choose (c.device);

    auto& slider = page->getBufferSizeSlider();
    ASSERT_NE (manager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (manager().getCurrentAudioDevice()->getName(), c.device);
    EXPECT_EQ (slider.getMinimum(), c.minimum);
    EXPECT_EQ (slider.getMaximum(), c.maximum);
    EXPECT_EQ (slider.isEnabled(), c.enabled);
    EXPECT_EQ (slider.getValue(), c.value);
    EXPECT_EQ (manager().getCurrentAudioDevice()->getCurrentBufferSizeSamples(), c.runs);
    EXPECT_EQ (litRates(), c.lit);
    EXPECT_EQ (enabledRates(), c.enabledRates);

    // The first open is the box's (size 0: the device's default); a second one is the slider's.
    const auto& opens = fakeType().log.opens;
    ASSERT_FALSE (opens.empty());
    if (c.reopenedAt)
    {
        // At least two, as only the last request is compared: "Fake 4096" first opens at its
        // default of 4096, and the last request is for 2048.
        ASSERT_GE (opens.size(), 2u);
        EXPECT_EQ (opens.back().name, c.device);
        EXPECT_EQ (opens.back().size, *c.reopenedAt);
    }
    else
    {
        EXPECT_EQ (opens.size(), 1u);
    }
}

// Base device: range 256..1024, enabled, 44100 lit.
INSTANTIATE_TEST_SUITE_P (
    Sizes, SelectorDevices,
    ::testing::Values (
        // Sizes 16 or 48 only: range and enabled state stay; the value is clamped into the
        // old range, and the reopen it asks for gives the device's only size again.
        DeviceCase { "Fake 16", 256, 1024, true, 256, 16, 16, "1000", "1000" },
        DeviceCase { "Fake 48", 256, 1024, true, 256, 48, 48, "1000", "1000" },
        // One acceptable size: disabled.
        DeviceCase { "Fake 32", 32, 34, false, 32, std::nullopt, 32, "1000", "1000" },
        // 100 and 4096 left out; running at 4096 it is reopened at 2048.
        DeviceCase { "Fake 4096", 64, 2048, true, 2048, 2048, 2048, "1000", "1000" },
        // Running at 16 it is reopened at 32.
        DeviceCase { "Fake 16 to 64", 32, 64, true, 32, 32, 32, "1000", "1000" },
        // A rate outside the four leaves the last button lit; 44100 is offered.
        DeviceCase { "Fake 32000", 512, 514, false, 512, std::nullopt, 512, "1000", "1000" },
        DeviceCase { "Fake 48000", 512, 514, false, 512, std::nullopt, 512, "0100", "1100" }),
    [] (const auto& info)
    {
        // gtest allows only letters, digits and underscores in these names: "Fake 16 to 64"
        // becomes Fake16to64.
        auto name = juce::String (info.param.device).removeCharacters (" ");
        return name.toStdString();
    });

TEST_F (Selector, ARateButtonReopensTheDeviceAtItsRateAndARateInUseChangesNothing)
{
    // 44100 is already in use, so this click must not open the device again. triggerClick() only
    // posts the click, hence the wait before the log is read.
    page->getSampleRateButton (0).triggerClick();
    ASSERT_TRUE (settle());
    EXPECT_TRUE (fakeType().log.opens.empty());

    page->getSampleRateButton (1).triggerClick();
    ASSERT_TRUE (settle());
    ASSERT_EQ (fakeType().log.opens.size(), 1u);
    EXPECT_EQ (fakeType().log.opens[0].rate, 48000.0);
    EXPECT_EQ (fakeType().log.opens[0].size, 512);
    EXPECT_EQ (litRates(), "0100");
    EXPECT_EQ (page->getBufferSizeLabel().getText(), "Buffer size : 512 samples (10.7 ms)");
}

TEST_F (Selector, TheReleasedSliderReopensAtItsSizeAndTheDragSnapsDownAndWritesTheLabel)
{
    auto& slider = page->getBufferSizeSlider();
    // 700 lies between the offered 512 and 1024 and goes down to 512.
    EXPECT_EQ (slider.snapToSize (700.0), 512.0);
    EXPECT_EQ (page->getBufferSizeLabel().getText(), "Buffer size : 512 samples (11.6 ms)");
    EXPECT_EQ (slider.snapToSize (1024.0), 1024.0);
    // The snap alone has written this, with no change of device: 1024 / 44100 s is 23.2 ms.
    EXPECT_EQ (page->getBufferSizeLabel().getText(), "Buffer size : 1024 samples (23.2 ms)");
    EXPECT_EQ (slider.snapToSize (256.0), 256.0);
    EXPECT_EQ (slider.snapToSize (2000.0), 0.0);
    EXPECT_EQ (slider.snapToSize (100.0), 0.0);
    EXPECT_EQ (slider.snapValue (700.0, juce::Slider::absoluteDrag), 512.0);
    // The wheel goes to the nearest size.
    EXPECT_EQ (slider.snapValue (800.0, juce::Slider::notDragging), 1024.0);

    slider.setValue (1024.0, juce::sendNotificationSync);
    ASSERT_TRUE (settle());
    // One open in total: the snaps above changed the label without reopening the device.
    ASSERT_EQ (fakeType().log.opens.size(), 1u);
    EXPECT_EQ (fakeType().log.opens[0].size, 1024);
    EXPECT_EQ (fakeType().log.opens[0].rate, 44100.0);
    EXPECT_EQ (page->getBufferSizeLabel().getText(), "Buffer size : 1024 samples (23.2 ms)");
}

TEST_F (Selector, AFailedOpenIsReportedAndTheBoxShowsWhatIsOpen)
{
    // Has to exist before the choice, or the message would go by unrecorded.
    const orvatest::TraceRecorder warnings (2, "Error while opening");
    choose ("Fake broken");
    // The whole list is compared, so a second message would fail the test too. The text is the
    // alert's title and description joined by a colon.
    EXPECT_EQ (warnings.getMessages(), juce::StringArray ("Error while opening \"Fake broken\": the fake device refuses to open"));

    // The warning box needs a display: on one it carries the same texts.
    if (! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        ASSERT_TRUE (audiopagetest::runUntil ([] { return findAlert() != nullptr; }));
        auto* alert = findAlert();
        EXPECT_EQ (alert->getName(), "Error while opening \"Fake broken\"");
        EXPECT_EQ (alert->getDescription(), "the fake device refuses to open");
        alert->exitModalState (0);
        ASSERT_TRUE (audiopagetest::runUntil ([] { return findAlert() == nullptr; }));
    }

    // The framework has let go of the device that did not open.
    EXPECT_EQ (manager().getCurrentAudioDevice(), nullptr);
    // The box follows what the manager has open, not the last pick, and so falls back to the entry
    // for no device.
    EXPECT_EQ (page->getDeviceBox().getSelectedId(), -1);
}

TEST_F (Selector, TheControlPanelShowsBelowTheWindowAndReopensWhenAsked)
{
    choose ("Fake panel");
    ASSERT_NE (page->getControlPanelButton(), nullptr);
    auto* button = page->getControlPanelButton();
    EXPECT_EQ (button->getButtonText(), "Control panel");
    EXPECT_EQ (button->getTooltip(), "Opens the device's control panel");
    // The box gives the button its width.
    const int b = button->getWidth();
    EXPECT_GT (b, 0);
    // Box and button share 360 pixels from x 45, with a gap of 6. A button 100 wide would leave
    // the box 254, ending at 299, and would itself start at 305. Without a button the same sum
    // gives the 354 of the layout test.
    EXPECT_EQ (page->getDeviceBox().getBounds(), juce::Rectangle<int> (45, 0, 360 - b - 6, 20));
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (45 + 360 - b, 0, b, 20));

    // Outputs 2 and 4, input 3: kept over the reopen.
    auto setup = manager().getAudioDeviceSetup();
    setup.outputChannels.clear();
    setup.outputChannels.setBit (1).setBit (3);
    setup.inputChannels.clear();
    setup.inputChannels.setBit (2);
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
    ASSERT_EQ (manager().setAudioDeviceSetup (setup, true), "");
    ASSERT_TRUE (settle());

    // The value is what the panel hands back to the page: false must leave the device alone, true
    // must reopen it.
    for (const bool answer : { false, true })
    {
        fakeType().log.opens.clear();
        // Starts as true so that the check below fails if the panel is never shown.
        bool onTopWhileShown = true;
        fakeType().log.controlPanel = [&]
        {
            // Read inside the callback, because the window is on top again by the time the click
            // has been handled.
            onTopWhileShown = window.isAlwaysOnTop();
            return answer;
        };
        // Looked up again rather than taken from `button`, as the device set-up has changed since
        // that pointer was fetched.
        page->getControlPanelButton()->triggerClick();
        ASSERT_TRUE (settle());

        EXPECT_FALSE (onTopWhileShown) << answer;
        EXPECT_TRUE (window.isAlwaysOnTop()) << answer;
        if (! answer)
        {
            EXPECT_TRUE (fakeType().log.opens.empty());
            continue;
        }
        ASSERT_EQ (fakeType().log.opens.size(), 1u);
        const auto& open = fakeType().log.opens[0];
        EXPECT_EQ (open.name, "Fake panel");
        EXPECT_EQ (open.outputs.toString (2), "1010");
        EXPECT_EQ (open.inputs.toString (2), "100");
        EXPECT_EQ (open.size, 512);
    }
    EXPECT_EQ (fakeType().log.controlPanelShows, 2);
}

/** Outputs active before, the row flipped, outputs active after (bits as "87654321"). */
struct FlipCase
{
    const char* before;
    int row;
    // Written as BigInteger::toString() does, without leading zeros: 01111101 reads "1111101".
    const char* after;
};

class SelectorChannels : public Selector, public ::testing::WithParamInterface<FlipCase>
{
};

TEST_P (SelectorChannels, AFlipKeepsTheLimits)
{
    const auto& c = GetParam();
    auto setup = manager().getAudioDeviceSetup();
    // parseString() replaces the whole set, so outputs 1-2 from SetUp are not carried over.
    setup.outputChannels.parseString (c.before, 2);
    setup.useDefaultOutputChannels = setup.useDefaultInputChannels = false;
    ASSERT_EQ (manager().setAudioDeviceSetup (setup, true), "");
    ASSERT_TRUE (settle());

    ASSERT_NE (page->getOutputChannelList(), nullptr);
    page->getOutputChannelList()->flipEnablement (c.row);
    ASSERT_TRUE (settle());
    // First what the manager has stored, then what the device really runs with; the two must
    // agree.
    EXPECT_EQ (manager().getAudioDeviceSetup().outputChannels.toString (2), c.after);
    EXPECT_EQ (manager().getCurrentAudioDevice()->getActiveOutputChannels().toString (2), c.after);
}

// Rows count from 0, so row 7 is output 8. With 6 outputs active, switching on another costs one
// at the far end: row 7 clears bit 0, row 0 clears bit 7. Between the limits a flip changes its
// own bit alone.
INSTANTIATE_TEST_SUITE_P (Outputs, SelectorChannels,
                          ::testing::Values (FlipCase { "111111", 7, "10111110" },   // 6 of 8, max 6: output 8 clears output 1
                                             FlipCase { "11111100", 0, "1111101" }, // outputs 3-8: output 1 clears output 8
                                             FlipCase { "11", 0, "11" },             // the minimum of 2 holds
                                             FlipCase { "111", 1, "101" },
                                             FlipCase { "11", 4, "10011" },
                                             FlipCase { "11", 9, "11" }));            // outside the rows

TEST_F (Selector, OnlyTheTickBoxToggles)
{
    // Each change of the device set-up rebuilds the lists: the list is looked up every time.
    auto inputs = [this] { return page->getInputChannelList(); };
    // Clicks row 1, which is input 2, at mid-height of the 20-pixel row. For a single click, x
    // decides whether anything happens.
    auto clickAt = [&inputs] (float x, int clicks)
    {
        ASSERT_NE (inputs(), nullptr);
        const auto e = uitest::mouseEvent (*inputs(), { x, 10.0f }, { x, 10.0f }, clicks, false);
        if (clicks == 2)
            inputs()->listBoxItemDoubleClicked (1, e);
        else
            inputs()->listBoxItemClicked (1, e);
        ASSERT_TRUE (settle());
    };
    auto chosen = [] { return manager().getAudioDeviceSetup().inputChannels.toString (2); };

    // x 30 is on the name, past the tick box that covers 10 to 25, so the empty set stays "0".
    clickAt (30.0f, 1);
    EXPECT_EQ (chosen(), "0");
    clickAt (12.0f, 1);
    EXPECT_EQ (chosen(), "10");
    EXPECT_TRUE (inputs()->isActive (1));
    clickAt (60.0f, 2);
    EXPECT_EQ (chosen(), "0");
    inputs()->selectRow (1);
    inputs()->returnKeyPressed (1);
    ASSERT_TRUE (settle());
    EXPECT_EQ (chosen(), "10");
    EXPECT_EQ (inputs()->getTooltipForRow (1), "Input 2");
    // The device has four inputs; a row beyond them gives an empty tip.
    EXPECT_EQ (inputs()->getTooltipForRow (7), "");
}
} // namespace
