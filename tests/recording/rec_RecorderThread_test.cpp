/*
 * Runs recordings of a synthetic eight-channel signal and compares the resulting files with that
 * signal, sample by sample where the format is lossless. RecordingRig plays the audio device: push
 * hands blocks to a RecorderCallback tied to a RecorderThread, whose own thread encodes and writes
 * them. The rig's position advances with each push, even while the recorder is paused, so a test
 * can name the stretches a file must hold by capture position. start has to come before push, and
 * stop before the files are read, since the last buffered audio goes out only there. Other tests
 * drive the recorder without its thread to check streams, cues and overflow.
 */
#include "recording/rec_RecorderCallback.h"
#include "recording/rec_RecorderThread.h"
#include "support/EncodedAudioFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include <sys/mount.h>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;
using rec::RecorderThread;

constexpr double rate = 44100.0;

/** The tapped signal: channel c at capture position i. Every channel and every
    position differ, so a misplaced or lost sample shows. */
float tapSample (int channel, juce::int64 i)
{
    // Gives 220 Hz for channel 0, 443 for channel 1 and 1781 for channel 7; the added 3 Hz steps
    // keep the channels from being plain multiples of one another. The phase comes from the
    // position itself, not from a running sum, so the expected value of a sample can be worked out
    // again from its index. The 0.4 peak leaves room for mixing: four pairs at gain 0.5 reach at
    // most 4 * 0.4 * 0.5 = 0.8.
    const auto frequency = 220.0 * (channel + 1) + 3.0 * channel;
    return (float) (0.4 * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / rate));
}

/** What a 16-bit file gives back for a tapped sample. */
float asStored (float sample)
{
    // Samples are scaled by 32767 when written but divided by 32768 when read, so 1.0 comes back
    // as 32767 / 32768, about 0.99997. Comparing with the raw float would fail.
    return (float) std::lround (juce::jlimit (-32767.0f, 32767.0f, sample * 32767.0f)) / 32768.0f;
}

/** Pushes the tap's eight channels through a RecorderCallback in device-sized blocks,
    and runs a recording the way the controller and the device owner do. */
class RecordingRig
{
public:
    explicit RecordingRig (const juce::File& folder)
    {
        recorder.setPaused (true); // as the controller leaves it when it is made
        recorder.setOutputPath (folder);
        recorder.setPattern ("take");
    }

    // A failed ASSERT leaves a test before it reaches stop, so the thread may still be running
    // here. It has to end before the members it works with are destroyed.
    ~RecordingRig() { recorder.stopThread (10000); }

    bool start (bool a, bool b, bool mix, juce::AudioFormat* format = nullptr)
    {
        // Bits 0 to 7 select the eight tapped channels. A null format gives .wav files in the
        // tests below. When no stream can be opened, start returns false with the recorder still
        // paused and its thread not started, so callers assert on the result.
        juce::BigInteger all;
        all.setRange (0, 8, true);
        recorder.setBufferedChannels (all);
        recorder.setSampleRate (rate);
        callback.audioDeviceAboutToStart (nullptr);

        if (! recorder.makeABMixAuxOutputStreams (format, a, b, mix, false))
            return false;

        recorder.setPaused (false);
        recorder.startThread();
        return true;
    }

    void stop()
    {
        // Pausing first ends the capture, then the device stops. stopThread waits up to ten
        // seconds for the writer, so flush runs after it and can take the remainder that never
        // filled an encoder block. Reading a file before flush could miss that tail.
        recorder.setPaused (true);
        callback.audioDeviceStopped();
        recorder.stopThread (10000);
        recorder.flush();
    }

    /** n samples of the tap (or silence), in device blocks, at most as fast as the
        encoder takes them. */
    void push (juce::int64 n, bool silent = false, int deviceBlock = 512)
    {
        juce::AudioSampleBuffer block (8, deviceBlock);

        for (juce::int64 done = 0; done < n;)
        {
            // The last block is shorter when n is no multiple of the device block: 10000 samples
            // go out as 19 blocks of 512 and one of 272.
            const auto count = (int) std::min<juce::int64> (deviceBlock, n - done);

            for (int c = 0; c < 8; ++c)
                for (int i = 0; i < count; ++i)
                    block.setSample (c, i, silent ? 0.0f : tapSample (c, position + i));

            const float* pointers[8];

            for (int c = 0; c < 8; ++c)
                pointers[c] = block.getReadPointer (c);

            // The same channels serve as input and output, as with a device that works in place.
            // block is filled again on the next pass, so whatever the callback writes into it does
            // not carry over.
            callback.audioDeviceIOCallback (pointers, 8, const_cast<float* const*> (pointers), 8, count);
            position += count;
            done += count;

            // Holds the pusher back while the buffer is more than 60 percent full, because the
            // loop produces audio much faster than real time and would overflow it. Without the
            // isThreadRunning check, the overflow test, which starts no thread, would wait here
            // for ever.
            while (recorder.isThreadRunning() && recorder.getFilling() > 0.6f)
                std::this_thread::sleep_for (1ms);
        }
    }

    void skip (juce::int64 n) { position += n; }

    // Declared before callback, which keeps a pointer to it: members are destroyed in reverse
    // order, so the recorder outlives the callback.
    RecorderThread recorder;
    rec::RecorderCallback callback { &recorder };
    juce::int64 position = 0; // capture position of the next pushed sample
};

std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

/** The files of a folder, by name. */
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        names.add (file.getFileName());

    // The sort is by character code, so "A(2).wav" comes before "A.wav", as an opening bracket
    // ranks below a dot. Expected lists must be written in that order.
    names.sort (false);
    return names;
}

/** The file holds exactly the pieces [from, to) of the tap's pair (channels 2 pair and
    2 pair + 1), one after the other. */
void expectRecorded (const juce::File& file, int pair, std::vector<std::pair<juce::int64, juce::int64>> pieces)
{
    auto reader = readerFor (file);
    ASSERT_NE (reader, nullptr) << file.getFullPathName();
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_EQ (reader->sampleRate, rate);

    juce::int64 total = 0;

    for (const auto& piece : pieces)
        total += piece.second - piece.first;

    // Checked before the samples so that extra audio at the end, which the loop below would not
    // notice, also fails.
    ASSERT_EQ (reader->lengthInSamples, total) << file.getFileName();

    juce::AudioSampleBuffer audio (2, (int) total);
    ASSERT_TRUE (reader->read (&audio, 0, (int) total, 0, true, true));
    // offset runs through the file while i runs through the capture. For the pieces { 0, 20000 }
    // and { 50000, 75000 } the file has 45000 samples, and its sample 20000 is compared with
    // capture position 50000.
    int offset = 0;

    for (const auto& piece : pieces)
    {
        for (auto i = piece.first; i < piece.second; ++i, ++offset)
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ (audio.getSample (c, offset), asStored (tapSample (2 * pair + c, i)))
                    << file.getFileName() << " channel " << c << " at " << i;
    }
}

class RecorderTest : public testing::Test
{
protected:
    fixtures::TemporaryFolder folder { "recorder" };
};

//==============================================================================
struct FormatRow
{
    const char* name;
    // A function rather than an object, so that each run hands the recorder a newly made format
    // while the row itself stays reusable.
    std::function<juce::AudioFormat*()> make;
    const char* extension;
    bool lossless;
};

class RecorderFormats : public RecorderTest, public testing::WithParamInterface<FormatRow>
{
};

TEST_P (RecorderFormats, ThreeStreamsHoldEveryCapturedSample)
{
    const auto& row = GetParam();
    RecordingRig rig (folder.getFolder());
    ASSERT_TRUE (rig.start (true, true, true, row.make()));

    // Not a multiple of the encoder's block: the last part only goes out at the stop.
    const juce::int64 length = 5 * RecorderThread::blockSize + 1234;
    rig.push (length);
    rig.stop();

    const auto ext = juce::String (row.extension);
    EXPECT_EQ (namesIn (folder.getFolder()),
               juce::StringArray ("take Master Mix" + ext, "take Player A" + ext, "take Player B" + ext));

    // The order matters, since the index is also the channel pair: 0 is player A on channels 0 and
    // 1, 1 is player B on 2 and 3, 2 is the master mix on 4 and 5.
    const char* suffixes[] = { " Player A", " Player B", " Master Mix" };

    for (int pair = 0; pair < 3; ++pair)
    {
        const auto file = folder.getChildFile ("take" + juce::String (suffixes[pair]) + ext);

        if (row.lossless)
        {
            expectRecorded (file, pair, { { 0, length } });
        }
        else
        {
            auto reader = readerFor (file);
            ASSERT_NE (reader, nullptr);
            EXPECT_EQ (reader->numChannels, 2u);
            // A lossy file cannot be compared sample by sample. Its length may be off by up to
            // 2048 samples, and its level must be near that of a sine with peak 0.4, which is 0.4
            // / sqrt (2) = 0.283.
            EXPECT_NEAR ((double) reader->lengthInSamples, (double) length, 2048.0);

            juce::AudioSampleBuffer audio (2, (int) length);
            reader->read (&audio, 0, (int) length, 0, true, true);
            EXPECT_NEAR (audio.getRMSLevel (0, 10000, 20000), 0.4 / std::sqrt (2.0), 0.05);
        }
    }

    EXPECT_TRUE (rig.recorder.didRecord());
    EXPECT_FALSE (rig.recorder.hadWriteError());
}

INSTANTIATE_TEST_SUITE_P (AllFour, RecorderFormats,
                          testing::Values (FormatRow { "wav", [] { return (juce::AudioFormat*) new juce::WavAudioFormat(); }, ".wav", true },
                                           FormatRow { "aiff", [] { return (juce::AudioFormat*) new juce::AiffAudioFormat(); }, ".aiff", true },
                                           FormatRow { "ogg", [] { return (juce::AudioFormat*) new juce::OggVorbisAudioFormat(); }, ".ogg", false },
                                           FormatRow { "flac", [] { return (juce::AudioFormat*) new juce::FlacAudioFormat(); }, ".flac", true }),
                          [] (const testing::TestParamInfo<FormatRow>& info) { return std::string (info.param.name); });

TEST_F (RecorderTest, TheMasterMixAloneHasNoSuffix)
{
    RecordingRig rig (folder.getFolder());
    rig.recorder.setPattern (rec::FileNameCreator::defaultPattern);
    ASSERT_TRUE (rig.start (false, false, true));
    rig.push (RecorderThread::blockSize + 100);
    rig.stop();

    const auto names = namesIn (folder.getFolder());
    ASSERT_EQ (names.size(), 1);
    // The default pattern starts with the four-digit year, hence the leading 2, followed by two
    // dashes and a space before the time.
    EXPECT_TRUE (names[0].matchesWildcard ("2*-*-* *.wav", false)) << names[0];
    EXPECT_FALSE (names[0].contains ("Master Mix"));
}

TEST_F (RecorderTest, AStopBeforeAnyAudioLeavesNoFile)
{
    RecordingRig rig (folder.getFolder());
    ASSERT_TRUE (rig.start (true, false, true));
    // One file for player A and one for the mix. Since no sample reaches them, the stop below has
    // to remove both.
    EXPECT_EQ (namesIn (folder.getFolder()).size(), 2); // made under their final names at once
    rig.stop();
    EXPECT_TRUE (namesIn (folder.getFolder()).isEmpty());
}

TEST_F (RecorderTest, AudioStillBufferedAtTheStopIsWritten)
{
    // Less than one encoder block: before, it never left the buffer.
    RecordingRig rig (folder.getFolder());
    ASSERT_TRUE (rig.start (true, false, false));
    rig.push (10000);
    rig.stop();
    expectRecorded (folder.getChildFile ("take Player A.wav"), 0, { { 0, 10000 } });
}

TEST_F (RecorderTest, PausingKeepsWhatWasCapturedBeforeIt)
{
    RecordingRig rig (folder.getFolder());
    ASSERT_TRUE (rig.start (false, true, false));

    rig.push (20000);
    rig.recorder.setPaused (true); // the 20000 samples are still waiting in the buffer
    EXPECT_TRUE (rig.recorder.isPaused());
    rig.push (30000);
    rig.recorder.setPaused (false);
    rig.push (25000);
    rig.stop();

    // The 30000 samples pushed during the pause moved the rig's position from 20000 to 50000 but
    // must not be in the file, while the 20000 before it must be, even those not yet encoded when
    // the pause began.
    expectRecorded (folder.getChildFile ("take Player B.wav"), 1, { { 0, 20000 }, { 50000, 75000 } });

    std::vector<juce::int64> cuePositions;

    for (const auto& cue : rig.recorder.getSortedCuePoints())
        cuePositions.push_back (cue.position);

    // Cues count recorded samples, not captured ones: the resumed part begins at 20000 in the file
    // although it was captured at 50000.
    EXPECT_EQ (cuePositions, (std::vector<juce::int64> { 0, 20000 }));
    // The time leaves out the pause as well: 45000 / 44100 rounds to 1 second, while all 75000
    // captured samples would round to 2.
    EXPECT_EQ (rig.callback.getCurrentTime(), (int) std::lround (45000.0 / rate));
}

TEST_F (RecorderTest, AutoStartWithDecksWaitsForTheOverride)
{
    RecordingRig rig (folder.getFolder());
    rig.recorder.setAutoStart (true);
    ASSERT_TRUE (rig.start (true, false, false));

    rig.push (3 * RecorderThread::blockSize + 500);
    // The capture position where the wait ends. Nothing is pushed until the override, so the file
    // must begin exactly here.
    const auto waited = rig.position;

    // The pause is set from the writer's side, so the test polls for it, for up to 1000 * 10 ms =
    // 10 seconds.
    for (int i = 0; i < 1000 && ! rig.recorder.isPaused(); ++i)
        std::this_thread::sleep_for (10ms);

    EXPECT_TRUE (rig.recorder.isPaused()) << "the first encoded block starts the wait";

    rig.recorder.overrideAutoStart();
    EXPECT_FALSE (rig.recorder.isPaused());
    rig.push (40000);
    rig.stop();

    expectRecorded (folder.getChildFile ("take Player A.wav"), 0, { { waited, waited + 40000 } });
    const auto cues = rig.recorder.getCuePoints();
    ASSERT_FALSE (cues.empty());
    // The audio dropped during the wait does not count, so the first cue is at 0 and not at
    // waited.
    EXPECT_EQ (cues.front().position, 0);
}

TEST_F (RecorderTest, AutoStartStoppedWhileWaitingLeavesNoFile)
{
    RecordingRig rig (folder.getFolder());
    rig.recorder.setAutoStart (true);
    ASSERT_TRUE (rig.start (true, true, true));
    // Four full encoder blocks pass through while waiting, yet they must not count as recorded
    // audio, or the files would be kept.
    rig.push (4 * RecorderThread::blockSize);
    rig.stop();
    EXPECT_TRUE (namesIn (folder.getFolder()).isEmpty());
}

TEST_F (RecorderTest, AutoStartOnALineInputFiresOnTheFirstSoundingBlock)
{
    RecordingRig rig (folder.getFolder());
    rig.recorder.setAutoStart (true);
    rig.recorder.setIsLineA (true);
    ASSERT_TRUE (rig.start (true, false, false));

    // A whole number of encoder blocks, so the first sounding block starts exactly where the sound
    // does. With any other length the block would also hold some silence, and the expected start
    // would shift. Silent pushes move the position too, which is why the piece starts at silence.
    const juce::int64 silence = 2 * RecorderThread::blockSize;
    rig.push (silence, true);
    rig.push (3 * RecorderThread::blockSize);
    rig.stop();

    expectRecorded (folder.getChildFile ("take Player A.wav"), 0, { { silence, silence + 3 * RecorderThread::blockSize } });
    EXPECT_FALSE (rig.recorder.getCuePoints().empty());
}

TEST_F (RecorderTest, TwoRecordingsOfTheSameNameNeverTouchTheFirst)
{
    const auto precious = folder.getChildFile ("take Player A.wav");
    ASSERT_TRUE (precious.replaceWithText ("an earlier recording"));

    for (int take = 0; take < 2; ++take)
    {
        // A new rig for each take, destroyed at the end of the pass. Its position starts at 0
        // again, so both files are expected to hold the same piece.
        RecordingRig rig (folder.getFolder());
        ASSERT_TRUE (rig.start (true, false, false));
        rig.push (20000);
        rig.stop();
    }

    EXPECT_EQ (precious.loadFileAsString(), "an earlier recording");
    EXPECT_EQ (namesIn (folder.getFolder()), juce::StringArray ("take Player A(2).wav", "take Player A(3).wav", "take Player A.wav"));
    expectRecorded (folder.getChildFile ("take Player A(2).wav"), 0, { { 0, 20000 } });
    expectRecorded (folder.getChildFile ("take Player A(3).wav"), 0, { { 0, 20000 } });
}

TEST_F (RecorderTest, StreamsOpenAndCloseToMatchTheFlags)
{
    RecorderThread recorder;
    recorder.setOutputPath (folder.getFolder());
    recorder.setPattern ("set");

    // The flags are player A, player B and mix in that order, and they map to writer slots 0, 1
    // and 2. With B off, slots 0 and 2 are filled.
    EXPECT_TRUE (recorder.makeABMixAuxOutputStreams (nullptr, true, false, true, false));
    EXPECT_EQ (namesIn (folder.getFolder()), juce::StringArray ("set Master Mix.wav", "set Player A.wav"));
    EXPECT_NE (recorder.getFirstWriterFor (0), nullptr);
    EXPECT_EQ (recorder.getFirstWriterFor (0)->name, "A");
    EXPECT_EQ (recorder.getFirstWriterFor (2)->name, "mix");

    // The same flags open nothing more.
    EXPECT_TRUE (recorder.makeABMixAuxOutputStreams (nullptr, true, false, true, false));
    EXPECT_EQ (namesIn (folder.getFolder()).size(), 2);

    // All off: everything closes (the empty files go) and the answer is false.
    EXPECT_FALSE (recorder.makeABMixAuxOutputStreams (nullptr, false, false, false, false));
    EXPECT_TRUE (namesIn (folder.getFolder()).isEmpty());
    EXPECT_EQ (recorder.getFirstWriterFor (0), nullptr);
    EXPECT_FALSE (recorder.isStreamOpen (2));
}

TEST_F (RecorderTest, AFolderThatCannotBeMadeOpensNothing)
{
    // A folder cannot be created below a plain file, so this path fails even for root, unlike one
    // blocked by permissions.
    const auto blocker = folder.getChildFile ("a file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    RecorderThread recorder;
    recorder.setOutputPath (blocker.getChildFile ("recordings"));
    EXPECT_FALSE (recorder.makeABMixAuxOutputStreams (nullptr, true, true, true, false));

    for (int i = 0; i < RecorderThread::numStreams; ++i)
        EXPECT_EQ (recorder.getFirstWriterFor (i), nullptr);
}

TEST_F (RecorderTest, TheTemporaryFileNeverReplacesAnExistingOne)
{
    RecorderThread recorder;
    recorder.setOutputPath (folder.getFolder());
    const auto existing = folder.getChildFile ("audiodump1.wav");
    ASSERT_TRUE (existing.replaceWithText ("keep me"));

    // The temporary file's number is the stream index plus one: stream 0 wants audiodump1.wav,
    // finds it taken and gives null instead of another name. Stream 1 below gets audiodump2.wav.
    EXPECT_EQ (recorder.createOutputStream (0, ".wav"), nullptr);
    EXPECT_EQ (existing.loadFileAsString(), "keep me");

    std::unique_ptr<juce::FileOutputStream> fresh (recorder.createOutputStream (1, ".wav"));
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (fresh->getFile(), folder.getChildFile ("audiodump2.wav"));

    // Asked for a writer without a stream, the recorder names it after the temporary file.
    EXPECT_TRUE (recorder.addOutputStream ((juce::OutputStream*) nullptr, new juce::WavAudioFormat(), 2, "ignored"));
    // The name is also the key for removal, so the full path has to be passed to
    // removeAudioFormatWriter; a name that matches no writer gives false.
    EXPECT_EQ (recorder.getFirstWriterFor (2)->name, folder.getChildFile ("audiodump3.wav").getFullPathName());
    EXPECT_TRUE (recorder.removeAudioFormatWriter (2, folder.getChildFile ("audiodump3.wav").getFullPathName()));
    EXPECT_FALSE (recorder.removeAudioFormatWriter (2, "none"));
}

TEST_F (RecorderTest, AFailingDiskPausesTheRecordingAndSaysWhy)
{
    // On Linux this device can be opened, but writes to it fail as if the disk were full, so the
    // error appears during the recording and not when the stream is made.
    const juce::File full ("/dev/full");

    if (! full.exists())
        GTEST_SKIP() << "no /dev/full here";

    RecordingRig rig (folder.getFolder());
    juce::BigInteger all;
    all.setRange (0, 8, true);
    rig.recorder.setBufferedChannels (all);
    rig.callback.audioDeviceAboutToStart (nullptr);
    // Set up by hand instead of through start, which would open ordinary files in the folder. With
    // an empty name the writer takes the path of its file.
    ASSERT_TRUE (rig.recorder.addOutputStream (new juce::FileOutputStream (full), new juce::WavAudioFormat(), 0, {}));
    EXPECT_EQ (rig.recorder.getFirstWriterFor (0)->name, "/dev/full");

    struct Counter : juce::ChangeListener
    {
        // Change messages are delivered by the dispatch loop that this test runs itself, so a
        // plain int is enough for the count.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        int changes = 0;
    } counter;
    rig.recorder.addChangeListener (&counter);

    rig.recorder.setPaused (false);
    rig.recorder.startThread();

    // The writer thread finds the error; the recorder sees it at its next block.
    for (int i = 0; i < 100 && ! rig.recorder.hadWriteError(); ++i)
    {
        rig.push (RecorderThread::blockSize);
        // Besides delivering messages, this gives the writer thread 50 ms to meet the error before
        // the next block is pushed.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    EXPECT_TRUE (rig.recorder.hadWriteError());
    EXPECT_TRUE (rig.recorder.isPaused());
    EXPECT_TRUE (rig.recorder.getWriteError().contains ("/dev/full")) << rig.recorder.getWriteError();

    // The change message is posted: wait for it, under a deadline only a hang misses.
    for (int waited = 0; waited < 10000 && counter.changes == 0; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_GT (counter.changes, 0);
    // counter goes out of scope before rig does, so it has to be taken off while it still exists;
    // a later change message would otherwise reach a dead listener.
    rig.recorder.removeChangeListener (&counter);
    rig.stop();
}

TEST_F (RecorderTest, ABufferThatOverflowsMarksOneCueAndCounts)
{
    RecordingRig rig (folder.getFolder());
    juce::BigInteger all;
    all.setRange (0, 8, true);
    rig.recorder.setBufferedChannels (all);
    rig.callback.audioDeviceAboutToStart (nullptr);

    // No thread takes the audio: the buffer fills and then refuses.
    rig.push (RecorderThread::bufferSize + 1);
    EXPECT_GE (rig.recorder.getFilling(), 0.99f);
    // Three device blocks meet a full buffer. Each refused block counts once, but the run of them
    // leaves a single cue.
    rig.push (512 * 3);

    // After an overflow getFilling gives minus the number of refused blocks instead of the fill
    // level, until resetUnderrunCounter brings the level back. Code that reads it as a fraction
    // must allow for negative values.
    EXPECT_EQ (rig.recorder.getFilling(), -3.0f);
    const auto cues = rig.recorder.getCuePoints();
    ASSERT_EQ (cues.size(), 1u);
    EXPECT_EQ (cues[0].name, "Error occurred");

    rig.recorder.resetUnderrunCounter();
    EXPECT_GE (rig.recorder.getFilling(), 0.99f);
    rig.callback.audioDeviceStopped();
    rig.recorder.flush();
}

TEST_F (RecorderTest, GainAndMixingShapeWhatIsWritten)
{
    RecordingRig rig (folder.getFolder());
    rig.recorder.setGain (0.5);
    // Mixing folds the four pairs into one, so player A's file holds left and right sums of all
    // eight channels and not just channels 0 and 1.
    rig.recorder.setRecordingMixed (true);
    ASSERT_TRUE (rig.start (true, false, false));
    rig.push (20000);
    rig.stop();

    auto reader = readerFor (folder.getChildFile ("take Player A.wav"));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->lengthInSamples, 20000);
    juce::AudioSampleBuffer audio (2, 20000);
    reader->read (&audio, 0, 20000, 0, true, true);

    for (int i = 0; i < 20000; i += 7)
    {
        for (int c = 0; c < 2; ++c)
        {
            // The pairs are added in float from the first one up and the gain is applied last.
            // Another order could round differently and move a stored value by one 16-bit step,
            // which the exact comparison would catch.
            float sum = 0.0f;

            for (int pair = 0; pair < 4; ++pair)
                sum += tapSample (2 * pair + c, i);

            ASSERT_EQ (audio.getSample (c, i), asStored (sum * 0.5f)) << c << " " << i;
        }
    }
}

TEST_F (RecorderTest, CuesStaySortedAndOnePerPosition)
{
    RecorderThread recorder;

    for (const juce::int64 position : { 500, 100, 300, 100 })
        recorder.addCuePoint (position);

    // Handed over as a raw pointer and not deleted here. It lands on the unnamed cue at 300 and
    // takes its place, so the list stays at three entries.
    auto* named = new rec::CueInfo();
    named->position = 300;
    named->name = "drop";
    recorder.addCuePoint (named);

    const auto cues = recorder.getCuePoints();
    ASSERT_EQ (cues.size(), 3u);
    EXPECT_EQ (cues[0].position, 100);
    EXPECT_EQ (cues[1].position, 300);
    EXPECT_EQ (cues[1].name, "drop");
    EXPECT_EQ (cues[2].position, 500);

    recorder.removeCuePoint (300);
    EXPECT_EQ (recorder.getCuePoints().size(), 2u);

    // The caller owns the returned object. The cues at 100, 300 and 500 lie after the recorded
    // position 0, so none of them counts as the last one.
    std::unique_ptr<rec::LatestValues> values (recorder.getLatestVals());
    EXPECT_EQ (values->reserved, 0);
    EXPECT_EQ (values->lastCuePosition, -1); // nothing recorded yet: no cue at or before 0

    recorder.addCuePoint (-1); // at the recorded position, 0
    values.reset (recorder.getLatestVals());
    EXPECT_EQ (values->lastCuePosition, 0);

    recorder.saveDone();
    EXPECT_TRUE (recorder.getCuePoints().empty());

    std::vector<rec::CueInfo*> list;
    rec::CueInfo a, b, c;
    a.position = 9;
    b.position = -4;
    // The pointers are sorted in place by position, negative ones first: -4, 2, 9. The cues
    // themselves stay on the stack and are not owned by the list.
    c.position = 2;
    list = { &a, &b, &c };
    RecorderThread::sortCues (list);
    EXPECT_EQ (list, (std::vector<rec::CueInfo*> { &b, &c, &a }));
}

TEST_F (RecorderTest, PositionsAreSixtyFourBits)
{
    static_assert (std::is_same_v<decltype (std::declval<RecorderThread&>().getAbsolutePos()), juce::int64>);
    static_assert (std::is_same_v<decltype (rec::CueInfo::position), juce::int64>);

    RecorderThread recorder;
    // 2^33 + 17 = 8589934609. Cut down to 32 bits it would come back as 17, so a narrow variable
    // along the way would show.
    const juce::int64 pastThirtyTwoBits = (juce::int64 (1) << 33) + 17;
    recorder.addCuePoint (pastThirtyTwoBits);
    EXPECT_EQ (recorder.getCuePoints().front().position, pastThirtyTwoBits);
}

TEST_F (RecorderTest, TheSingletonIsMadeOnce)
{
    auto* first = RecorderThread::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (RecorderThread::getInstance(), first);
    EXPECT_EQ (first->getThreadName(), "Recorder");

    rec::RecorderCallback callback;
    EXPECT_EQ (callback.getRecorder(), first);

    // Deleting the instance is final: asking again gives null and does not make a second recorder.
    delete first;
    EXPECT_EQ (RecorderThread::getInstance(), nullptr);
}

TEST_F (RecorderTest, TheDefaultFolderIsInTheMusicFolder)
{
    // No application name yet (the global services are not started here): the music
    // folder itself, and nothing is remembered.
    EXPECT_EQ (RecorderThread::getDefaultOutputPath(), juce::File::getSpecialLocation (juce::File::userMusicDirectory));
    EXPECT_TRUE (rec::defaultOutputPath.isEmpty());
}

/** A small volume of its own, so that the recording can fill it. Needs root. */
class SmallVolume
{
public:
    explicit SmallVolume (const juce::File& mountPoint) : folder (mountPoint)
    {
        folder.createDirectory();
        // Mounting needs root, and may be denied even then. mounted stays false in that case, so
        // the test skips itself and the destructor unmounts nothing.
        mounted = ::geteuid() == 0
                  && ::mount ("tarsk-test", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=3m") == 0;
    }

    ~SmallVolume()
    {
        if (mounted)
            ::umount (folder.getFullPathName().toRawUTF8());
    }

    const juce::File folder;
    bool mounted = false;
};

TEST_F (RecorderTest, ANearlyFullDiskPausesTheRecordingWhichStillClosesProperly)
{
    // Declared before rig so that it is destroyed after it: the recorder has to close its files
    // before the volume can be unmounted.
    SmallVolume volume (folder.getChildFile ("small"));

    if (! volume.mounted)
        GTEST_SKIP() << "cannot mount a small volume here";

    RecordingRig rig (volume.folder);
    ASSERT_TRUE (rig.start (true, true, true));

    // The limit of 40 blocks ends the loop even when the shortage is never reported; the checks
    // below then fail instead of the test hanging.
    for (int i = 0; i < 40 && ! rig.recorder.ranOutOfDiskSpace(); ++i)
        rig.push (RecorderThread::blockSize);

    EXPECT_TRUE (rig.recorder.ranOutOfDiskSpace());
    EXPECT_TRUE (rig.recorder.isPaused());

    // Read after the pause, when no more audio is counted. The file must have exactly this length,
    // so what was still queued at the pause has to be written by stop.
    const auto recorded = rig.recorder.getAbsolutePos();
    rig.stop();

    // Everything queued is on the disk now: little more than the margin is left.
    EXPECT_LT (volume.folder.getBytesFreeOnVolume(), RecorderThread::minSpaceLeft + 1024);
    // Audio still queued when the shortage is noticed is written into the reserved margin. At 3
    // files * 2 channels * 2 bytes = 12 bytes per sample position, the 400000 bytes allowed here
    // cover about 33000 positions.
    EXPECT_GT (volume.folder.getBytesFreeOnVolume(), RecorderThread::minSpaceLeft - 400000);

    auto reader = readerFor (volume.folder.getChildFile ("take Player A.wav"));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, recorded);
    EXPECT_FALSE (rig.recorder.hadWriteError());
}
} // namespace
