// The mixer panel's command words, reached as keys and MIDI reach them: through the
// session component, the command manager's first target.

#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"
#include "orva/engine/main/orva_SessionComponent.h"
#include "orva/engine/settings/orva_MidiMappingSet.h"
#include "orva/midi/orva_MidiEvent.h"
#include "orva/midi/orva_ParametersCommandsManager.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/utility/orva_UtilityFunctions.h"

#include "support/analysis_SettingsEnvironment.h"
#include "support/mixer_ChangeCounter.h"

#include <functional>

namespace
{
// googletest takes ownership of the environment and sets it up before the first test runs; the
// namespace-scope initialiser registers it ahead of RUN_ALL_TESTS.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());
using Words = orva::ParametersCommandsManager;
using orva::MixerComponent;

void deliver() { mixertest::ChangeCounter::deliver(); }

/** Everything a mixer command may change. */
struct Snapshot
{
    // The order is fixed, so two snapshots compare element by element and a failing index leads
    // back to its value: four shared values, then for each channel sixteen stage values and its
    // input map. With two inputs per map, channel 1 fills indexes 4 to 21 and channel 2 starts at
    // 22. Widening float to double is exact, so equality stays meaningful.
    explicit Snapshot (orva::DJMixerAudioProcessor& m)
    {
        values = { m.getMasterVolume(), m.getCuevolume(), m.getCrossFaderMixerAudioProcessor().getGainA(),
                   m.getCrossFaderMixerAudioProcessor().getGainB() };
        for (int ch : { 1, 2 })
        {
            auto* eq = m.getEQAudioProcessor (ch);
            for (double v : { (double) m.getChannelFaderWithVuMeterAudioProcessor (ch)->getGain(),
                              (double) m.getGainStageAudioProcessor (ch)->getGain(),
                              (double) m.getMutingAudioProcessor (ch)->getVolumeStageAudioProcessor().getGain(),
                              (double) eq->getBassGain(), (double) eq->getMidGain(), (double) eq->getTrebleGain(), eq->getBassQ(),
                              eq->getMidQ(), eq->getTrebleQ(), eq->getBassCutOffFreq(), eq->getMidCenterFreq(),
                              eq->getTrebleCutOffFreq(), (double) eq->getKillBass(), (double) eq->getKillMid(),
                              (double) eq->getKillTreble(), (double) m.getCueingAudioProcessor (ch)->isCueing() })
                values.push_back (v);
            for (int i : m.getChannelSelectorAudioProcessor (ch)->getInputMap())
                values.push_back (i);
        }
    }
    std::vector<double> values;
};

/** What a word does, applied to a reference mixer by its setters. */
void applyToReference (orva::DJMixerAudioProcessor& r, int id, unsigned char action, float v, double trimKnob)
{
    const bool a0 = action == 0;
    // Action 0 resets: it takes the fixed value given here and ignores v, which the other actions
    // pass through.
    auto val = [&] (float whenAction0) { return a0 ? whenAction0 : v; };
    if (id == 1)
        r.setMasterVolume (val (1.0f));
    else if (id == 2)
        r.setCueVolume (val (1.0f));
    else if (id == 3)
    {
        // The position feeds side A as 1 - x and side B as x, both through the -0.5 curve. At x =
        // 0.25 that is 1.0 for A and 0.25 / 0.5 = 0.5 for B; at the centre both are 1.0.
        const auto x = (float) (a0 ? 0.5 : (double) v);
        r.setCrossfaderGains (MixerComponent::curveGain (1.0f - x, -0.5), MixerComponent::curveGain (x, -0.5));
    }
    // Ids 1 to 3 are done, and the hold words 4 and 5 leave nothing behind here, because the test
    // releases each press before it compares.
    if (id < 6)
        return;
    // Ids 6 to 23 belong to channel 1 and 24 to 41 repeat the same controls for channel 2, so
    // taking 18 off maps id 40 to control 22, the cue switch.
    const int ch = id <= 23 ? 1 : 2;
    const int control = id <= 23 ? id : id - 18;
    auto* eq = r.getEQAudioProcessor (ch);
    switch (control)
    {
        case 6: r.setVolume (val (1.0f), ch); break;
        // A relative step: the knob's position before the command plus up to 2.5 either way, held
        // to the range 0 to 1. From 0.5, v = 1 gives 3.0 and so 1.0, while v = 0 gives -2.0 and so
        // 0.0.
        case 7: r.setGain ((float) juce::jlimit (0.0, 1.0, trimKnob + ((double) v - 0.5) * 5.0), ch); break;
        case 8: r.setGain (val (0.5f), ch); break;
        // Toggles read the reference's own state and ignore v, so the two mixers agree only while
        // they start alike and get the same commands in the same order.
        case 9: r.setMute (! r.getMutingAudioProcessor (ch)->isMuted(), ch); break;
        case 10: r.setBassGain (val (0.5f), ch); break;
        case 11: r.setBassQ (val (1.0f), ch); break;
        // The filter frequencies have no reset value: action 0 leaves them as they are.
        case 12: if (! a0) r.setBassCutOffFreq (v, ch); break;
        case 13: r.setKillBass (! eq->getKillBass(), ch); break;
        case 14: r.setMidGain (val (0.5f), ch); break;
        case 15: r.setMidQ (val (1.0f), ch); break;
        case 16: if (! a0) r.setMidCenterFreq (v, ch); break;
        case 17: r.setKillMid (! eq->getKillMid(), ch); break;
        case 18: r.setTrebleGain (val (0.5f), ch); break;
        case 19: r.setTrebleQ (val (1.0f), ch); break;
        case 20: if (! a0) r.setTrebleCutOffFreq (v, ch); break;
        case 21: r.setKillTreble (! eq->getKillTreble(), ch); break;
        case 22: r.getCueingAudioProcessor (ch)->setCueing (! r.getCueingAudioProcessor (ch)->isCueing()); break;
        case 23:
        {
            auto* selector = r.getChannelSelectorAudioProcessor (ch);
            const std::vector<int> deck { ch == 1 ? 2 : 6, ch == 1 ? 3 : 7 }, line { ch == 1 ? 4 : 8, ch == 1 ? 5 : 9 };
            // The selector flips between a deck pair and a line pair, on channel 1 between 2, 3
            // and 4, 5. The comparison is with line, so a map other than that pair goes to line.
            selector->setInputMap (selector->getInputMap() == line ? deck : line);
            break;
        }
        default: break;
    }
}

juce::ApplicationCommandTarget::InvocationInfo direct (juce::CommandID c, bool keyDown = true)
{
    juce::ApplicationCommandTarget::InvocationInfo info (c);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
    info.isKeyDown = keyDown;
    return info;
}

struct SessionFixture
{
    SessionFixture()
    {
        // The panel is laid out and its start values delivered before the mixer is read, so that
        // the reference copies settled values.
        session.setBounds (0, 0, 1000, 360);
        deliver();
        // The reference starts where the session's mixer starts.
        auto& m = mixer();
        reference.setMasterVolume (m.getMasterVolume());
        reference.setCrossfaderGains (1.0f, 1.0f);
        for (int ch : { 1, 2 })
        {
            // setGain takes a knob position: 0.5 reads back from getGain as 1.0.
            reference.setGain (0.5f, ch);
            reference.getChannelSelectorAudioProcessor (ch)->setInputMap (m.getChannelSelectorAudioProcessor (ch)->getInputMap());
        }
    }
    orva::DJMixerAudioProcessor& mixer() { return session.getSessionAudioProcessor().getMixer(); }
    MixerComponent& panel() { return *session.getMixerComponent(); }

    orva::SessionComponent session;
    orva::DJMixerAudioProcessor reference;
};
} // namespace

TEST (MixerCommands, TheFiftyNineWordsAreListedForBothLists)
{
    SessionFixture f;
    const auto words = MixerComponent::getMixerCommands (1);
    ASSERT_EQ (words.size(), 59);
    EXPECT_EQ (words[0], (juce::CommandID) 0xFF010100u);
    EXPECT_EQ (words[58], (juce::CommandID) 0xF7010500u);
    juce::Array<juce::CommandID> all, nonFocused, session;
    f.panel().getAllCommands (all);
    f.panel().getNonFocusedCommands (nonFocused);
    f.session.getAllCommands (session);
    EXPECT_EQ (all, words);
    EXPECT_EQ (nonFocused, words);
    for (auto w : words)
        EXPECT_TRUE (session.contains (w)) << juce::String::toHexString (w);
}

TEST (MixerCommands, EveryIdAndValueByteDoesWhatItsRowSaysThroughTheSession)
{
    SessionFixture f;
    // The session's own invoke: the framework finds a target by the exact word only, so
    // a word with a value byte is invoked on the target found for its cleared form.
    const unsigned char bytes[] = { 0, 127, 128, 255, 200 };
    // Groups the 59 words by id, since one id can answer to several actions. The 41 ids are 5
    // shared ones and 18 for each channel.
    std::map<int, std::vector<unsigned char>> actions;
    for (auto w : MixerComponent::getMixerCommands (1))
        actions[Words::getDeviceParameterId (w)].push_back (Words::getAction (w));
    ASSERT_EQ ((int) actions.size(), 41);

    // One session and one reference live through the whole loop, so each word acts on what the
    // earlier ones left. A mismatch may show again in later comparisons, so read the first
    // failure.
    for (const auto& [id, idActions] : actions)
        for (auto action : idActions)
            for (auto byte : bytes)
            {
                const auto word = Words::makeParameterCommand (action, 1, (unsigned char) id, byte);
                const auto v = Words::getNormalizedParameterValue (word);
                auto* trim = dynamic_cast<juce::Slider*> (f.panel().getStrip (id <= 23 ? 0 : 1).getElement (orva::ChannelStrip::trimKnobId));
                ASSERT_NE (trim, nullptr);
                // The reference goes first because gain inc/dec is relative to the trim knob,
                // whose value has to be taken before the session moves it.
                applyToReference (f.reference, id, action, v, trim->getValue());

                if (action == orva::Device::momentaryAction)
                {
                    EXPECT_TRUE (f.session.invoke (direct (word, true), false)) << id;
                    EXPECT_TRUE (id == 4 ? f.panel().isLeftHeld() : f.panel().isRightHeld()) << id;
                    EXPECT_TRUE (f.session.invoke (direct (word, false), false)) << id;
                    EXPECT_FALSE (f.panel().isLeftHeld() || f.panel().isRightHeld()) << id;
                }
                else
                    EXPECT_TRUE (f.session.invoke (direct (word), false)) << "id " << id << " action " << (int) action;
                deliver();
                EXPECT_EQ (Snapshot (f.mixer()).values, Snapshot (f.reference).values)
                    << "id " << id << " action " << (int) action << " byte " << (int) byte;
            }

    // The knobs followed, to their step.
    EXPECT_NEAR (f.panel().getMasterVolumeKnob()->getValue(), (double) f.mixer().getMasterVolume(), 0.0005);
}

TEST (MixerCommands, GainIncDecMovesTheTrimKnob)
{
    // Bytes 127 and 128 lie on either side of the middle, and both must leave the knob still; the
    // end bytes drive it to its stops. A knob at 1.0 gives the engine a gain of 2.0.
    struct Case { unsigned char byte; double knob; float gain; };
    const Case cases[] = { { 255, 1.0, 2.0f }, { 0, 0.0, 0.0f }, { 127, 0.5, 1.0f }, { 128, 0.5, 1.0f } };
    for (const auto& c : cases)
    {
        SessionFixture f;
        auto* trim = dynamic_cast<juce::Slider*> (f.panel().getStrip (0).getElement (orva::ChannelStrip::trimKnobId));
        ASSERT_DOUBLE_EQ (trim->getValue(), 0.5);
        EXPECT_TRUE (f.session.invoke (direct (Words::makeParameterCommand (15, 1, 7, c.byte)), false));
        deliver();
        EXPECT_DOUBLE_EQ (trim->getValue(), c.knob) << (int) c.byte;
        EXPECT_FLOAT_EQ (f.mixer().getGainStageAudioProcessor (1)->getGain(), c.gain) << (int) c.byte;
    }
}

TEST (MixerCommands, CrossfaderCenterDuringAHoldOnlyUpdatesTheRememberedPosition)
{
    SessionFixture f;
    auto* commands = orva::getCommandManager();
    const auto left = Words::makeParameterCommand (7, 1, 4, 0), centre = Words::makeParameterCommand (0, 1, 3, 0);
    f.panel().setCrossfaderGainsFromSliderValue (0.3, true);
    commands->invoke (direct (left, true), false);
    commands->invoke (direct (centre), false);
    // From 0.3, left is held and then the centre is asked for: the slider stays at 0.0 and only
    // the remembered position becomes 0.5. The release goes to 0.5, not back to 0.3, so B ends at
    // full gain instead of 0.6.
    EXPECT_DOUBLE_EQ (f.panel().getCrossfaderValue(), 0.0);
    EXPECT_DOUBLE_EQ (f.panel().getRequestedPosition(), 0.5);
    commands->invoke (direct (left, false), false);
    EXPECT_DOUBLE_EQ (f.panel().getCrossfaderValue(), 0.5);
    EXPECT_FLOAT_EQ (f.mixer().getCrossFaderMixerAudioProcessor().getGainB(), 1.0f);
}

TEST (MixerCommands, InfoComesByParameterIdAndRefusedWordsStayEmpty)
{
    SessionFixture f;
    // A key of 0 means no default key press. The value bytes 200, 9 and 3 show that the lookup
    // does not depend on them.
    struct Case { juce::CommandID word; const char* name; const char* description; int key; bool hidden; };
    const Case cases[] = {
        { Words::makeParameterCommand (15, 1, 1, 200), "Master Volume", "Master Volume", 0, true },
        { Words::makeParameterCommand (15, 1, 3, 0), "Crossfader", "Crossfader", 0, true },
        { Words::makeParameterCommand (0, 1, 3, 0), "Crossfader Center", "Crossfader Center", juce::KeyPress::downKey, false },
        { Words::makeParameterCommand (7, 1, 4, 0), "Crossfader Left", "Crossfader Left", juce::KeyPress::leftKey, false },
        { Words::makeParameterCommand (5, 1, 22, 0), "Cue A", "Cue - channel A", 'a', false },
        { Words::makeParameterCommand (5, 1, 40, 9), "Cue B", "Cue - channel B", 'b', false },
        { Words::makeParameterCommand (15, 1, 34, 3), "Middle Freq. B", "Middle Center Freq. - channel B", 0, true },
        { Words::makeParameterCommand (5, 1, 27, 0), "Mute B", "Mute - channel B", 0, false },
    };
    for (const auto& c : cases)
    {
        juce::ApplicationCommandInfo info (c.word);
        f.session.getCommandInfo (c.word, info);
        EXPECT_EQ (info.shortName, c.name);
        EXPECT_EQ (info.description, c.description);
        EXPECT_EQ (info.categoryName, "Mixer");
        EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor) != 0, c.hidden) << c.name;
        EXPECT_NE (info.flags & juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks, 0) << c.name;
        EXPECT_EQ (info.defaultKeypresses.size(), c.key != 0 ? 1 : 0) << c.name;
        if (c.key != 0)
            EXPECT_EQ (info.defaultKeypresses[0].getKeyCode(), c.key) << c.name;
    }
    // Ids 0 and 42 lie just outside the range 1 to 41, and the third word has 0 where the mixer's
    // own words carry 1. The panel is asked directly: it must leave the info blank and report the
    // command as not performed.
    for (auto word : { Words::makeParameterCommand (15, 1, 0, 0), Words::makeParameterCommand (15, 1, 42, 0),
                       Words::makeParameterCommand (15, 0, 1, 0) })
    {
        juce::ApplicationCommandInfo info (word);
        f.panel().getCommandInfo (word, info);
        EXPECT_TRUE (info.shortName.isEmpty());
        EXPECT_FALSE (f.panel().perform (direct (word)));
    }
}

TEST (MixerCommands, AMidiMappingOfMasterVolumeReachesThePanel)
{
    SessionFixture f;
    auto* mappings = orva::getMidiMappingSet();
    ASSERT_NE (mappings, nullptr);
    const auto word = Words::makeParameterCommand (15, 1, 1, 0);
    mappings->addMidiEvent (word, orva::MidiEvent (7, 1, -1, orva::MidiEvent::continuousController));
    mappings->handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 7, 100)); // byte 200
    // The controller value 100 becomes byte 200 in the word; taking the expected value from that
    // word lets the loop below compare floats exactly.
    const float expected = Words::getNormalizedParameterValue (Words::setParameterValue (word, 200));
    // The volume is waited for with the message loop running, as the change need not have arrived
    // when the MIDI call returns. After ten seconds the wait ends and the check below reports the
    // failure.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (f.mixer().getMasterVolume() != expected && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_FLOAT_EQ (f.mixer().getMasterVolume(), expected);
    deliver();
    EXPECT_NEAR (f.panel().getMasterVolumeKnob()->getValue(), (double) expected, 0.0005) << "the knob follows, to its step";
    // The mapping set is reached through a global getter and not owned by the fixture, so the
    // mapping is taken out again for the tests that follow.
    mappings->clearAllMidiEvents (word);
}
