// The audio page that the audio settings build, over a JACK server on its dummy driver
// (44100 Hz, 512 samples, 6 playback and 4 capture ports): "system" chosen in the device
// box opens for input and output, also from a device of another type, and the page shows
// what the server offers.

#include "orva/engine/settings/orva_AudioSettings.h"
#include "orva/ui/audio/orva_AudioRoutingComponent.h"
#include "orva/ui/audio/orva_AudioSettingsEditor.h"
#include "orva/ui/audio/orva_OrvaAudioDeviceSelectorComponent.h"

#include "orva/core/audio/audioProcessors/orva_SessionAudioProcessor.h"
#include "support/audiopage_TestSupport.h"
#include "support/orvatest_FakeAudioDeviceType.h"
#include "support/orvatest_JackDummyServer.h"
#include "support/prefs_PreferencesEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
auto* const environment = ::testing::AddGlobalTestEnvironment (new prefstest::PreferencesEnvironment());

using audiopagetest::settle;

using audiopagetest::itemIdOf;

TEST (AudioSettingsEditorJack, ShowsWhatTheServerOffers)
{
    orvatest::JackDummyServer server (44100, 512, 6, 4);
    ASSERT_TRUE (server.isRunning()) << server.getError();

    auto& manager = orva::AudioIO::getInstance()->getAudioDeviceManager();
    auto fake = std::make_unique<orvatest::FakeAudioDeviceType> ("Fake", std::vector<orvatest::FakeDeviceSpec> { { "Fake card" } });
    auto& fakeLog = fake->log;
    manager.addAudioDeviceType (std::move (fake));
    orva::SessionAudioProcessor session (4, 8, orva::getSettingsManager());
    orva::AudioSettings settings (&manager, orva::getSettingsManager(), orva::AudioIO::maxNumInputChannels,
                                  orva::AudioIO::maxNumOutputChannels);
    {
        std::unique_ptr<orva::AudioSettingsEditor> editor (settings.createEditor());
        ASSERT_NE (editor, nullptr);
        editor->setSize (450, 425);
        const auto [selector, routing] = audiopagetest::partsOf (*editor);
        ASSERT_NE (selector, nullptr);
        ASSERT_NE (routing, nullptr);
        EXPECT_EQ (selector->getBounds(), juce::Rectangle<int> (0, 21, 450, 234));
        EXPECT_EQ (routing->getBounds(), juce::Rectangle<int> (50, 255, 350, 149));

        // A device of the other type first: the switch to JACK closes it, pauses and opens
        // JACK's default device on the way, which this test does not judge.
        const int card = itemIdOf (selector->getDeviceBox(), "Fake card");
        ASSERT_GT (card, 0);
        selector->getDeviceBox().setSelectedId (card, juce::sendNotificationSync);
        ASSERT_TRUE (settle());
        ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
        EXPECT_EQ (manager.getCurrentAudioDevice()->getName(), "Fake card");
        // Opened last by the box, with both names: the fake type lists it as an input too.
        ASSERT_FALSE (fakeLog.opens.empty());
        EXPECT_EQ (manager.getAudioDeviceSetup().inputDeviceName, "Fake card");

        const int system = itemIdOf (selector->getDeviceBox(), "system");
        ASSERT_GT (system, 0) << "the box lists no JACK device \"system\"";
        selector->getDeviceBox().setSelectedId (system, juce::sendNotificationSync);
        ASSERT_TRUE (settle());

        auto* device = manager.getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getTypeName(), "JACK");
        EXPECT_EQ (manager.getAudioDeviceSetup().outputDeviceName, "system");
        EXPECT_EQ (manager.getAudioDeviceSetup().inputDeviceName, "system");
        EXPECT_EQ (selector->getDeviceBox().getText(), "system");

        // Only the server's rate is lit and enabled.
        for (int i = 0; i < selector->getNumSampleRateButtons(); ++i)
        {
            EXPECT_EQ (selector->getSampleRateButton (i).getToggleState(), i == 0) << i;
            EXPECT_EQ (selector->getSampleRateButton (i).isEnabled(), i == 0) << i;
        }

        // One size, 512: the slider is disabled there, with its label.
        auto& slider = selector->getBufferSizeSlider();
        EXPECT_FALSE (slider.isEnabled());
        EXPECT_EQ (slider.getValue(), 512.0);
        EXPECT_EQ (slider.getMinimum(), 512.0);
        EXPECT_EQ (selector->getBufferSizeLabel().getText(), "Buffer size : 512 samples (11.6 ms)");

        ASSERT_NE (selector->getInputChannelList(), nullptr);
        ASSERT_NE (selector->getOutputChannelList(), nullptr);
        EXPECT_EQ (selector->getInputChannelList()->getNumRows(), 4);
        EXPECT_EQ (selector->getOutputChannelList()->getNumRows(), 6);

        auto* page = routing;
        auto pairs = [page]
        {
            juce::StringArray labels;
            for (int j = 0; j < 3; ++j)
                labels.add (page->getDisplay().getSoundCardConnector (j).getLabel().getText());
            return labels.joinIntoString (", ");
        };
        EXPECT_EQ (pairs(), "1 / 2, -- / --, -- / --");

        // Ticking output 3 relabels the diagram at once.
        selector->getOutputChannelList()->flipEnablement (2);
        ASSERT_TRUE (settle());
        EXPECT_EQ (manager.getAudioDeviceSetup().outputChannels.toString (2), "111");
        EXPECT_EQ (pairs(), "1 / 2, 3 / --, -- / --");
        ASSERT_NE (selector->getOutputChannelList(), nullptr);
        EXPECT_TRUE (selector->getOutputChannelList()->isActive (2));
    }

    // The device goes before its server.
    manager.closeAudioDevice();
}
} // namespace
