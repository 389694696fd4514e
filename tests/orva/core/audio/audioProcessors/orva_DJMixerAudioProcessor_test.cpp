/*
 * Feeds constant levels through the mixer and checks what it leaves in the same ten-channel
 * buffer. The input is five stereo pairs. Afterwards channels 0 and 1 hold the cue bus, 2 and 3
 * the master, 4 to 7 the two trimmed channels, and 8 and 9 still line B. Because the input is
 * constant, the last sample of a block shows the gain a path has reached, so expected levels are
 * written as sums and products. Gain changes ramp over a block, so a test makes its settings first
 * and then runs enough blocks to reach the level it checks. Further tests cover change messages,
 * EQ forwarding, meters, block splitting and allocation.
 */
#include <gtest/gtest.h>

#include "orva/core/audio/audioProcessors/orva_DJMixerAudioProcessor.h"
#include "orva/ui/mixer/orva_MixerComponent.h"
#include "orva/ui/mixer/orva_VuMeterDisplayBase.h"
#include "support/mixer_AudioIOTeardown.h"
#include "support/mixer_AllocationCounter.h"
#include "support/mixer_ChangeCounter.h"

#include <array>
#include <vector>

using orva::DJMixerAudioProcessor;
using orva::MixerComponent;

namespace
{
// Stays empty: processBlock takes a non-const reference, so a named buffer has to exist even
// though no test sends MIDI.
juce::MidiBuffer midi;
constexpr double fs = 44100.0;
constexpr int blockSize = 512;

// What the session puts on the ten channels (left and right of each pair alike).
constexpr float previewer = 0.1f, deckA = 0.2f, lineA = 0.3f, deckB = 0.25f, lineB = 0.35f;

// Builds a fresh buffer on each call, because processBlock overwrites its input. Reusing a
// processed buffer would feed the master back in as deck A, since both sit on channels 2 and 3.
juce::AudioBuffer<float> sessionBuffer (int n = blockSize)
{
    const std::array<float, 10> values { previewer, previewer, deckA, deckA, lineA, lineA, deckB, deckB, lineB, lineB };
    juce::AudioBuffer<float> buffer (10, n);
    for (int c = 0; c < 10; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), values[size_t (c)], n);
    return buffer;
}

/** A prepared mixer bound the way the mixer panel binds it: both channels on their deck. */
struct Mixer
{
    Mixer()
    {
        // A new selector's input map is { -1, -1 }, so both channels must be bound before a test
        // can expect deck levels on them.
        mixer.getChannelSelectorAudioProcessor (1)->setInputMap (MixerComponent::playerA);
        mixer.getChannelSelectorAudioProcessor (2)->setInputMap (MixerComponent::playerB);
        mixer.prepareToPlay (fs, blockSize);
    }

    /** Runs blocks of the session's input; returns the last output. */
    juce::AudioBuffer<float> run (int blocks = 1, int n = blockSize)
    {
        juce::AudioBuffer<float> buffer;
        for (int i = 0; i < blocks; ++i)
        {
            buffer = sessionBuffer (n);
            mixer.processBlock (buffer, midi);
        }
        return buffer;
    }

    /** Lets pending ramps pass, then clears the meters so they show the steady state. */
    void settle()
    {
        run();
        mixer.releaseResources();
        mixer.prepareToPlay (fs, blockSize);
    }

    DJMixerAudioProcessor mixer;
};

/** Checks that both channels of a pair hold value on the block's last sample. */
void expectPair (const juce::AudioBuffer<float>& buffer, int firstChannel, float value, const char* what,
                 float tolerance = 1e-6f)
{
    for (int c = firstChannel; c < firstChannel + 2; ++c)
        EXPECT_NEAR (buffer.getSample (c, buffer.getNumSamples() - 1), value, tolerance) << what << ", channel " << c;
}

// Visible from construction without being placed in any window, so the meters have a visible
// display to write to.
struct VisibleDisplay : orva::VuMeterDisplayBase
{
    VisibleDisplay() { setVisible (true); }
};
} // namespace

TEST (DJMixerTest, BuiltWithItsStagesAndMaps)
{
    // Uses the bare processor, as the Mixer fixture would already have replaced the default input
    // maps.
    DJMixerAudioProcessor mixer;
    EXPECT_EQ (mixer.getName(), "DJMixer");
    EXPECT_EQ (mixer.getTotalNumInputChannels(), 10);
    EXPECT_EQ (mixer.getTotalNumOutputChannels(), 8);
    EXPECT_EQ (mixer.getNumParameters(), 0);

    // These are the session channels on which the two trimmed signals leave the mixer, 4 and 5 for
    // channel 1, 6 and 7 for channel 2.
    EXPECT_EQ (mixer.getChannelSelectorAudioProcessor (1)->getOutputMap(), (std::vector<int> { 4, 5 }));
    EXPECT_EQ (mixer.getChannelSelectorAudioProcessor (2)->getOutputMap(), (std::vector<int> { 6, 7 }));
    EXPECT_EQ (mixer.getChannelSelectorAudioProcessor (1)->getInputMap(), (std::vector<int> { -1, -1 }));
    EXPECT_TRUE (mixer.getChannelFaderWithVuMeterAudioProcessor (1)->isVuBeforeFader());
    EXPECT_EQ (mixer.getCuevolume(), 1.0f);
    EXPECT_EQ (mixer.getMasterVolume(), 1.0f);

    // Getters: channel 1 for 1, channel 2 for any other number.
    EXPECT_NE (mixer.getEQAudioProcessor (1), mixer.getEQAudioProcessor (2));
    // The getters compare by address, so an unknown number must return channel 2's own object and
    // not a null pointer. The setters differ: they ignore a number that is no channel.
    for (int other : { 2, 0, 3, -1 })
    {
        EXPECT_EQ (mixer.getEQAudioProcessor (other), mixer.getEQAudioProcessor (2));
        EXPECT_EQ (mixer.getGainStageAudioProcessor (other), mixer.getGainStageAudioProcessor (2));
        EXPECT_EQ (mixer.getCueingAudioProcessor (other), mixer.getCueingAudioProcessor (2));
        EXPECT_EQ (mixer.getMutingAudioProcessor (other), mixer.getMutingAudioProcessor (2));
        EXPECT_EQ (mixer.getChannelSelectorAudioProcessor (other), mixer.getChannelSelectorAudioProcessor (2));
        EXPECT_EQ (mixer.getChannelFaderWithVuMeterAudioProcessor (other), mixer.getChannelFaderWithVuMeterAudioProcessor (2));
    }
}

TEST (DJMixerTest, RewritesTheSessionBufferInPlace)
{
    Mixer m;
    // One block is enough, since the gains start at 1 and nothing has to ramp. The master is 0.2 +
    // 0.25 = 0.45, and with neither channel cued only the previewer's 0.1 reaches the cue bus.
    const auto out = m.run();
    expectPair (out, 0, previewer, "cue bus: the previewer alone");
    expectPair (out, 2, deckA + deckB, "master");
    expectPair (out, 4, deckA, "channel 1 after its trim");
    expectPair (out, 6, deckB, "channel 2 after its trim");
    expectPair (out, 8, lineB, "line B passes");
}

TEST (DJMixerTest, InputSelectorsPickLineInputs)
{
    Mixer m;
    m.mixer.getChannelSelectorAudioProcessor (1)->setInputMap (MixerComponent::lineA);
    m.mixer.getChannelSelectorAudioProcessor (2)->setInputMap (MixerComponent::lineB);
    // Line A arrives on channels 4 and 5, the pair that channel 1's output replaces, so it has to
    // be read before that output is written. The master becomes 0.3 + 0.35 = 0.65, and line B must
    // survive on 8 and 9 although channel 2 also uses it.
    const auto out = m.run();
    expectPair (out, 2, lineA + lineB, "master from the lines");
    expectPair (out, 4, lineA, "channel 1");
    expectPair (out, 6, lineB, "channel 2");
    expectPair (out, 8, lineB, "line B passes");
}

TEST (DJMixerTest, TrimAppearsOnTheChannelOutputsAndInTheMaster)
{
    Mixer m;
    m.mixer.setGain (0.25f, 1); // 2 x 0.25: half
    m.mixer.setGain (1.0f, 2);  // double
    EXPECT_EQ (m.mixer.getGainStageAudioProcessor (1)->getGain(), 0.5f);
    EXPECT_EQ (m.mixer.getGainStageAudioProcessor (2)->getGain(), 2.0f);
    // If 3 fell through to channel 2, as it does in the getters, this gain would drop from 2 to 0.
    m.mixer.setGain (0.0f, 3); // no such channel
    EXPECT_EQ (m.mixer.getGainStageAudioProcessor (2)->getGain(), 2.0f);

    // The first block ramps from the initial gain of 1 to the new trims and the second runs at
    // them: 0.5 x 0.2 = 0.1 and 2 x 0.25 = 0.5, so 0.6 on the master.
    const auto out = m.run (2);
    expectPair (out, 4, 0.5f * deckA, "trimmed channel 1");
    expectPair (out, 6, 2.0f * deckB, "trimmed channel 2");
    expectPair (out, 2, 0.5f * deckA + 2.0f * deckB, "master");
}

TEST (DJMixerTest, ChannelOutputsIgnoreEverythingAfterTheTrim)
{
    Mixer m;
    // Each of these sits behind the trim in the signal path. Together they silence the master,
    // while outputs 4 to 7 must still show the plain deck levels.
    m.mixer.setKillBass (true, 1);
    m.mixer.setMute (true, 1);
    m.mixer.setVolume (0.0f, 2);
    m.mixer.setCrossfaderGains (0.0f, 0.0f);
    m.mixer.setMasterVolume (0.3f);
    // More than one block is needed because the crossfader is still a fraction short of its target
    // on the last sample of the first. The killed bass may still be settling here, but a
    // crossfader closed on both sides hides that from the master.
    const auto out = m.run (3);
    expectPair (out, 4, deckA, "channel 1");
    expectPair (out, 6, deckB, "channel 2");
    expectPair (out, 2, 0.0f, "master");
}

TEST (DJMixerTest, CueSendSitsAfterTheEqAndBeforeMuteAndFader)
{
    Mixer m;
    m.mixer.getCueingAudioProcessor (1)->setCueing (true);
    m.mixer.setMute (true, 1);
    m.mixer.setVolume (0.0f, 1);
    // Channel 1 is closed twice, by mute and by fader, yet the cue bus reads 0.1 + 0.2 = 0.3
    // because the send branches off before both.
    auto out = m.run (2);
    expectPair (out, 0, previewer + deckA, "a muted, faded-out channel is still cued");
    expectPair (out, 2, deckB, "but not on the master");

    // The EQ comes before the send: a killed bass takes DC down to 1 % on the cue bus.
    m.mixer.setKillBass (true, 1);
    // A filter settles gradually, not over one ramp, so this runs 20 x 512 = 10240 samples and
    // allows a wider tolerance. The expected level is 0.1 + 0.01 x 0.2 = 0.102.
    out = m.run (20);
    expectPair (out, 0, previewer + 0.01f * deckA, "cue after the EQ", 1e-4f);
}

TEST (DJMixerTest, BothChannelsCueTogetherUnderTheCueVolume)
{
    Mixer m;
    m.mixer.getCueingAudioProcessor (1)->setCueing (true);
    m.mixer.getCueingAudioProcessor (2)->setCueing (true);
    m.mixer.setCueVolume (0.5f);
    EXPECT_EQ (m.mixer.getCuevolume(), 0.5f);
    // The cue volume scales the whole bus, previewer included: 0.5 x (0.1 + 0.2 + 0.25) = 0.275.
    // The master stays at 0.45.
    const auto out = m.run (2);
    expectPair (out, 0, 0.5f * (previewer + deckA + deckB), "cue bus");
    expectPair (out, 2, deckA + deckB, "master unaffected");

    m.mixer.getCueingAudioProcessor (1)->setCueing (false);
    m.mixer.getCueingAudioProcessor (2)->setCueing (false);
    // One block is enough, as both sends have fallen to zero by its last sample, leaving 0.5 x 0.1
    // = 0.05.
    expectPair (m.run(), 0, 0.5f * previewer, "the previewer alone, scaled by the cue volume");
}

TEST (DJMixerTest, MuteFadesOverOneBlock)
{
    Mixer m;
    // Runs once unmuted, so the fade that follows starts from a mixer already playing.
    m.run();
    m.mixer.setMute (true, 2);
    EXPECT_TRUE (m.mixer.getMutingAudioProcessor (2)->isMuted());

    auto fade = m.run();
    // The ramp starts at the old gain, so the first sample still carries both decks, 0.45, and the
    // last only deck A's 0.2. A mute that jumped would fail here.
    EXPECT_NEAR (fade.getSample (2, 0), deckA + deckB, 1e-6f);
    expectPair (fade, 2, deckA, "channel 2 gone by the block's end");
    expectPair (m.run(), 2, deckA, "silent afterwards");

    m.mixer.setMute (false, 2);
    auto fadeIn = m.run();
    // The fade in mirrors the fade out: channel 2 is still silent on the first sample. This reads
    // the right side of the master, where the fade out was read on the left.
    EXPECT_NEAR (fadeIn.getSample (3, 0), deckA, 1e-6f);
    expectPair (fadeIn, 2, deckA + deckB, "back at the block's end");
}

TEST (DJMixerTest, CrossfaderAndMasterVolumeShapeTheMaster)
{
    Mixer m;
    m.mixer.setCrossfaderGains (1.0f, 0.0f);
    m.mixer.setMasterVolume (0.5f);
    EXPECT_EQ (m.mixer.getMasterVolume(), 0.5f);
    // Two blocks let both ramps finish: 0.5 x (1 x 0.2 + 0 x 0.25) = 0.1.
    expectPair (m.run (2), 2, 0.5f * deckA, "side A alone, at half volume");

    m.mixer.setCrossfaderGains (1.0f, 1.0f);
    const auto fadeIn = m.run();
    // The crossfader's ramp divides by n, not n - 1, so its last sample is one step short of the
    // target. With 512 samples, B stands at 511/512, and the master at 0.5 x (0.2 + 0.25 x
    // 511/512), about 0.22476. The next block would start at the full gain.
    expectPair (fadeIn, 2, 0.5f * (deckA + deckB * float (blockSize - 1) / blockSize), "B reaching (n - 1) / n");
}

TEST (DJMixerTest, ChannelMetersReadBeforeTheFaderAndTheMasterAfterItsVolume)
{
    Mixer m;
    VisibleDisplay channel1, channel2, master;
    m.mixer.setVuMeterDisplay (1, &channel1);
    m.mixer.setVuMeterDisplay (2, &channel2);
    // -1 addresses the master, while 0 and 3 must do nothing. Falling through to channel 2 would
    // put the master's display in place of channel2, and the channel 2 reading below would show
    // it.
    m.mixer.setVuMeterDisplay (-1, &master);
    m.mixer.setVuMeterDisplay (0, &master);
    m.mixer.setVuMeterDisplay (3, &master);

    m.mixer.setVolume (0.0f, 1);
    m.mixer.setMasterVolume (0.5f);
    m.settle();
    m.run();

    // Peaks before the fader are compared exactly, because at unity trim the deck level arrives
    // unscaled. The master has been multiplied by its volume, 0.5 x 0.25 = 0.125 with channel 1
    // faded out, so it gets a float comparison.
    EXPECT_EQ (channel1.getValue (0).peak, deckA) << "pre-fader: the fader being down does not matter";
    EXPECT_EQ (channel2.getValue (1).peak, deckB);
    EXPECT_FLOAT_EQ (master.getValue (0).peak, 0.5f * deckB);

    // The displays are declared after m and so are destroyed before it. A null pointer detaches
    // each one while both sides still exist.
    m.mixer.setVuMeterDisplay (1, nullptr);
    m.mixer.setVuMeterDisplay (2, nullptr);
    m.mixer.setVuMeterDisplay (-1, nullptr);
    EXPECT_EQ (m.mixer.getChannelFaderWithVuMeterAudioProcessor (1)->getVuMeterAudioProcessor().getDisplay(), nullptr);
}

TEST (DJMixerTest, SettersSendTheirMessagesInOrder)
{
    DJMixerAudioProcessor mixer;
    mixertest::ChangeCounter counter;
    auto& mute = *mixer.getMutingAudioProcessor (1);
    auto& muteVolume = mute.getVolumeStageAudioProcessor();
    auto& muteGain = muteVolume.getGainStageAudioProcessor();
    auto& fader = *mixer.getChannelFaderWithVuMeterAudioProcessor (2);
    auto& faderVolume = fader.getVolumeStageAudioProcessor();
    auto& faderGain = faderVolume.getGainStageAudioProcessor();
    // The list type is spelled out because the pointers have different classes, and a bare braced
    // list could not deduce a common one.
    for (juce::ChangeBroadcaster* b : std::initializer_list<juce::ChangeBroadcaster*> {
             &mixer, &mute, &muteVolume, &muteGain, &fader, &faderVolume, &faderGain,
             mixer.getGainStageAudioProcessor (1), &mixer.getCrossFaderMixerAudioProcessor() })
        counter.watch (*b);

    using Order = std::vector<juce::ChangeBroadcaster*>;

    // A change travels outwards: the inner gain stage announces first, then the volume stage
    // around it, then the mute. The mixer is watched too and must not appear in the list.
    mixer.setMute (true, 1);
    counter.deliver();
    EXPECT_EQ (counter.deliveryOrder(), (Order { &muteGain, &muteVolume, &mute }));

    counter.reset();
    mixer.setMute (true, 1);
    // There is no channel 5. Had the call reached channel 1, it would have unmuted it and been
    // counted.
    mixer.setMute (false, 5);
    counter.deliver();
    EXPECT_EQ (counter.total(), 0) << "muting a muted channel sends nothing";

    // No reset is needed before this, as the count has just been shown to be 0. The fader takes
    // its knob value as the gain, without the doubling of the trim.
    mixer.setVolume (0.5f, 2);
    counter.deliver();
    EXPECT_EQ (counter.deliveryOrder(), (Order { &faderGain, &faderVolume, &fader }));
    EXPECT_EQ (fader.getGain(), 0.5f);

    counter.reset();
    mixer.setVolume (0.5f, 2);
    counter.deliver();
    EXPECT_EQ (counter.total(), 0);

    mixer.setGain (0.75f, 1);
    counter.deliver();
    EXPECT_EQ (counter.deliveryOrder(), (Order { mixer.getGainStageAudioProcessor (1) })) << "the trim alone";

    counter.reset();
    // Both sides start at 1, and asking for 2 does not move side A away from it. The crossfader
    // therefore stays quiet while the mixer still sends its own message.
    mixer.setCrossfaderGains (2.0f, 1.0f); // nothing changes on the crossfader
    counter.deliver();
    EXPECT_EQ (counter.deliveryOrder(), (Order { &mixer })) << "the mixer's message always";

    counter.reset();
    mixer.setCrossfaderGains (0.5f, 1.0f);
    counter.deliver();
    EXPECT_EQ (counter.deliveryOrder(), (Order { &mixer.getCrossFaderMixerAudioProcessor(), &mixer }));
}

TEST (DJMixerTest, CueAndMasterVolumesAnnounceThroughTheMixer)
{
    DJMixerAudioProcessor mixer;
    mixertest::ChangeCounter counter;
    counter.watch (mixer);
    // Both volumes start at 1, so setting 1 again must send nothing, unlike setCrossfaderGains,
    // whose mixer message goes out regardless.
    mixer.setCueVolume (1.0f);
    mixer.setMasterVolume (1.0f);
    counter.deliver();
    EXPECT_EQ (counter.total(), 0);

    mixer.setCueVolume (0.25f);
    // Delivers between the two changes because JUCE merges change messages still pending on one
    // broadcaster. With a single delivery at the end the count would be 1.
    counter.deliver();
    mixer.setMasterVolume (0.75f);
    counter.deliver();
    EXPECT_EQ (counter.count (mixer), 2);
}

TEST (DJMixerTest, EqSettersReachTheChannelsEqualiser)
{
    DJMixerAudioProcessor mixer;
    // The rate has to be known first, since the frequency setters take a fraction of it: 0.1 x
    // 44100 = 4410 Hz and 0.25 x 44100 = 11025 Hz.
    mixer.prepareToPlay (fs, blockSize);
    mixer.setBassGain (1.0f, 1);
    mixer.setMidQ (0.0f, 2);
    mixer.setTrebleGain (0.0f, 1);
    mixer.setKillMid (true, 2);
    mixer.setMidCenterFreq (0.1, 1);
    mixer.setTrebleCutOffFreq (0.25, 2);
    mixer.setBassCutOffFreq (0.01, 9); // no such channel
    mixer.setBassQ (1.0f, 1);
    mixer.setMidGain (1.0f, 2);
    mixer.setTrebleQ (0.0f, 0);
    mixer.setKillBass (true, 1);
    mixer.setKillTreble (true, 3);

    auto& eq1 = *mixer.getEQAudioProcessor (1);
    auto& eq2 = *mixer.getEQAudioProcessor (2);
    EXPECT_FLOAT_EQ (eq1.getBassGain(), 1.4f);
    EXPECT_FLOAT_EQ (float (eq2.getMidQ()), 0.2f);
    EXPECT_EQ (eq1.getTrebleGain(), 0.0f);
    EXPECT_TRUE (eq2.getKillMid());
    EXPECT_EQ (eq1.getMidCenterFreq(), 4410.0);
    EXPECT_EQ (eq2.getTrebleCutOffFreq(), 11025.0);
    // The calls for channels 9, 0 and 3 must leave no trace on channel 2, where the getters would
    // send those numbers. Its bass cut-off stays at 200 Hz, not 441, its treble Q at the default
    // and its treble kill off.
    EXPECT_EQ (eq2.getBassCutOffFreq(), 200.0);
    EXPECT_FLOAT_EQ (float (eq1.getBassQ()), 3.0f);
    EXPECT_EQ (eq2.getMidGain(), 2.0f);
    EXPECT_FLOAT_EQ (float (eq2.getTrebleQ()), 0.9999f);
    EXPECT_TRUE (eq1.getKillBass());
    EXPECT_FALSE (eq2.getKillTreble());
}

TEST (DJMixerTest, LongBlocksAreMixedInPieces)
{
    Mixer whole, pieces;
    for (auto* m : { &whole, &pieces })
    {
        // An active EQ band makes the output depend on filter history, so a state lost or reset
        // where two pieces join would show in the comparison.
        m->mixer.setBassGain (0.8f, 1);
        m->mixer.getCueingAudioProcessor (2)->setCueing (true);
        // A ramp is spread over its block, so its slope depends on the block length. Running once
        // first gets the ramps out of the way, and the outputs can then be compared exactly.
        m->run();
    }

    auto wholeOut = sessionBuffer (3 * blockSize); // over the 2 x 512 the buffers hold
    whole.mixer.processBlock (wholeOut, midi);

    for (int piece = 0; piece < 3; ++piece)
    {
        // Three ordinary blocks stand against the single one of 1536 samples. The step of 37
        // checks 14 positions per channel in each piece, from 0 to 481.
        auto out = pieces.run();
        for (int c = 0; c < 10; ++c)
            for (int i = 0; i < blockSize; i += 37)
                ASSERT_EQ (wholeOut.getSample (c, piece * blockSize + i), out.getSample (c, i)) << c << " " << i;
    }
}

TEST (DJMixerTest, UnpreparedOrNarrowBuffersAreLeftAlone)
{
    DJMixerAudioProcessor unprepared;
    auto buffer = sessionBuffer (64);
    const auto original = buffer;
    unprepared.processBlock (buffer, midi);
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ (buffer.getSample (c, 63), original.getSample (c, 63));

    Mixer m;
    // With four channels there is no room for the trimmed outputs on 4 to 7, so the mixer has to
    // return early. getMagnitude without a channel argument covers the whole buffer.
    juce::AudioBuffer<float> narrow (4, 64);
    narrow.clear();
    m.mixer.processBlock (narrow, midi);
    EXPECT_EQ (narrow.getMagnitude (0, 64), 0.0f);
}

TEST (DJMixerTest, NoBlockAllocatesTheFirstIncluded)
{
    // Without the hooks a count of 0 would prove nothing, so the test is skipped and not passed.
    if (! mixertest::AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks need the sanitizer build";

    Mixer m;
    VisibleDisplay channel1, master;
    m.mixer.setVuMeterDisplay (1, &channel1);
    m.mixer.setVuMeterDisplay (-1, &master);
    m.mixer.getCueingAudioProcessor (1)->setCueing (true);
    m.mixer.getCueingAudioProcessor (2)->setCueing (true);

    int allocations = 0;
    auto buffer = sessionBuffer();
    for (int block = 0; block < 16; ++block)
    {
        // The settings repeat at different periods, 8, 5, 3 and 4 blocks, so ramps and redesigns
        // meet in changing combinations. The setters run outside the counted scope; only
        // processBlock is held to zero.
        m.mixer.setBassGain (float (block % 8) / 8.0f, 1);
        m.mixer.setTrebleQ (float (block % 5) / 5.0f, 2);
        m.mixer.setCrossfaderGains (float (block % 3) / 3.0f, 1.0f);
        m.mixer.setMute ((block & 2) != 0, 2);
        // 2 x 512 + 7 = 1031 samples is just over the 1024 the mixer's buffers hold, which forces
        // a split with a short remainder.
        for (int n : { blockSize, blockSize / 2, 2 * blockSize + 7 })
        {
            // Resized before the scope opens, so growth of the test's own buffer is not counted.
            buffer.setSize (10, n, false, false, true);
            mixertest::AllocationCounter::Scope scope;
            m.mixer.processBlock (buffer, midi);
            allocations += scope.count();
        }
    }
    EXPECT_EQ (allocations, 0);
}
