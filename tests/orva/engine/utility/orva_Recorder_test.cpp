/*
 * Drives the recorder through its device owner: tones are pushed straight into the recorder's tap,
 * the recording is stopped, and the files written are read back and compared with what was pushed.
 * The recorder and the device owner live for the whole process, so the fixture puts settings,
 * stream choices and lines back before a test and stops what still runs after it. A test picks its
 * streams, starts, pushes, stops and then reads, in that order. What listeners were told is
 * compared as five digits: recording, stream A, stream B, mix, waiting; "11110" is a running
 * recording of the three streams that waits for nothing.
 */
#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "recording/rec_FileNameCreator.h"
#include "recording/rec_RecorderCallback.h"
#include "recording/rec_RecorderThread.h"

#include "support/EncodedAudioFixtures.h"
#include "support/analysis_SettingsEnvironment.h"
#include "support/orva_FakeAudioDevice.h"
#include "support/recorder_TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

namespace
{
// The program's settings behind getSettingsManager(); its teardown deletes the recorder
// and the device owner, once per process as in the program.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using Id = orva::KestruneSettingsProvider::SettingId;
using recordertest::pump;
using recordertest::pumpUntil;

// In samples at the fixture device's rate: 10 * 44100 = 441000.
constexpr int tenSeconds = 441000;

void setSetting (int id, const orva::PropertyValue& value) { orva::getSettingsManager()->setValueOf (id, value, true); }

// The fixture owns the folder, the fake device and the log, while the recorder, the device owner
// and the tap are borrowed and outlive it. Choices made by one test would therefore reach the next
// one if the set-up did not reset them.
class RecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        io = orva::AudioIO::getInstance();
        ASSERT_NE (io, nullptr);
        recorder = orva::Recorder::getInstance();
        ASSERT_NE (recorder, nullptr);
        tap = recorder->getCallback();
        ASSERT_NE (tap, nullptr);
        // A recording needs a running device: its rate and channels come from it.
        io->audioDeviceAboutToStart (&device);

        // Written while nothing records. The recorder takes changed settings over at its next
        // start, so a test may still replace these values before it starts.
        setSetting (Id::recBasePath, folder.getFolder().getFullPathName());
        setSetting (Id::recAudioFormat, 0);
        setSetting (Id::recNamingPattern, "take");
        setSetting (Id::recAutoStart, false);
        recorder->setRecordA (false);
        recorder->setRecordB (false);
        recorder->setRecordMix (false);
        recorder->setIsLine (false, "A");
        recorder->setIsLine (false, "B");
        recorder->addListener (&log);
        // Joining as a listener already reports the state once, and the setters above may have
        // told as well. Emptying the log here leaves a test with only the notifications it causes
        // itself.
        log.clear();
    }

    void TearDown() override
    {
        // The stop comes first, so that a test which ends while recording, as the failed starts
        // do, has its files closed before the device goes. With nothing open it only notifies.
        io->stopRecording();
        io->audioDeviceStopped();
        // The log is a member of the fixture and the recorder is not: left registered, it would be
        // called after its destruction. It goes only after the stop, so the check below covers
        // those notifications too.
        recorder->removeListener (&log);
        EXPECT_EQ (log.callsOffTheMessageThread, 0);
    }

    /** The three streams of a recording named after the pattern. */
    void selectABAndMix()
    {
        recorder->setRecordA (true);
        recorder->setRecordB (true);
        recorder->setRecordMix (true);
    }

    juce::Array<juce::File> recordings() const
    {
        // Looks at the top level only: files in a subfolder are not counted, nor are the folders
        // themselves.
        return folder.getFolder().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    }

    fixtures::TemporaryFolder folder { "recorder" };
    orvatest::FakeAudioDevice device { 44100.0, 512 };
    orva::AudioIO* io = nullptr;
    orva::Recorder* recorder = nullptr;
    rec::RecorderCallback* tap = nullptr;
    recordertest::StateLog log;
};

//==============================================================================
struct FormatCase
{
    // The value stored as the audio format setting. It also goes into the file name, so format 3
    // writes "format3 Player A.flac".
    int setting;
    const char* extension;
    // Chooses the comparison: sample by sample when true, by level and correlation when false.
    bool lossless;
};

class RecordingFormats : public RecorderTest, public ::testing::WithParamInterface<FormatCase>
{
};

// Makes one recording per format with three streams at once, then checks each file through two
// independent readers, so that a file only the framework itself can read does not pass.
TEST_P (RecordingFormats, TenSecondsOfTonesOnABAndMixReadBackWholeWithTheFrameworkAndFfprobe)
{
    const auto format = GetParam();
    const juce::String pattern ("format" + juce::String (format.setting));
    setSetting (Id::recAudioFormat, format.setting);
    setSetting (Id::recNamingPattern, pattern);
    selectABAndMix();
    log.clear();

    ASSERT_TRUE (io->startRecording());
    EXPECT_TRUE (recorder->isRecording());
    EXPECT_EQ (recorder->getOutputFormat(), format.setting);
    EXPECT_TRUE (recorder->getLastError().isEmpty()) << recorder->getLastError();
    // The tap takes six channels, two per stream, each with a tone of its own. A file holding the
    // wrong stream therefore fails the comparison below.
    recordertest::pushTones (*tap, 0, tenSeconds);
    io->stopRecording();

    EXPECT_FALSE (recorder->isRecording());
    EXPECT_FALSE (recorder->hasOpenRecording());
    // Only the first digit falls at the stop; the stream choices outlast the recording.
    EXPECT_EQ (log.distinct(), juce::StringArray ({ "11110", "01110" }));

    const struct
    {
        const char* suffix;
        // The first of the stream's two channels in the tap: the mix starts at 4, so its right
        // channel is compared with tone 5.
        int firstChannel;
    } streams[] = { { " Player A", 0 }, { " Player B", 2 }, { " Master Mix", 4 } };

    ASSERT_EQ (recordings().size(), 3);

    for (const auto& stream : streams)
    {
        SCOPED_TRACE (stream.suffix);
        const auto file = folder.getChildFile (pattern + stream.suffix + format.extension);
        ASSERT_TRUE (file.existsAsFile());

        const auto back = recordertest::readBack (file);
        ASSERT_TRUE (back.opened);
        EXPECT_EQ (back.channels, 2);
        EXPECT_EQ (back.rate, 44100.0);

        const auto probe = recordertest::ffprobe (file);
        EXPECT_EQ (probe.channels, 2);
        // One device block of slack, for formats that may not keep the exact length. The lossless
        // ones are held to the exact number of samples further down.
        EXPECT_NEAR ((double) probe.length, (double) tenSeconds, 512.0);
        EXPECT_NEAR ((double) back.length, (double) tenSeconds, 512.0);

        if (format.lossless)
        {
            // Nothing pushed before the stop is lost, and every sample is the one pushed.
            EXPECT_EQ (back.bits, 16);
            EXPECT_EQ (probe.bits, 16);
            EXPECT_EQ (back.length, tenSeconds);

            // The largest deviation over both channels. One step of 16 bits is 1 / 32768, about
            // 0.00003, so the limit of 0.0001 leaves room for rounding of about three steps but
            // not for a shifted or missing sample.
            float worst = 0.0f;

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < back.audio.getNumSamples(); ++i)
                    worst = std::max (worst, std::abs (back.audio.getSample (c, i) - recordertest::toneSample (stream.firstChannel + c, i)));

            EXPECT_LT (worst, 1.0e-4f);
        }
        else
        {
            // A lossy stream: each channel keeps its tone's level and is told apart from
            // the others by its frequency.
            for (int c = 0; c < 2; ++c)
            {
                // Leaves out 2048 samples at either end, where a lossy codec is least exact. For a
                // file of 441000 samples n is 436904, and the last index read is 438951.
                const int n = back.audio.getNumSamples() - 4096;
                const float rms = back.audio.getRMSLevel (c, 2048, n);
                // A sine of amplitude 0.4 has an RMS level of 0.4 / sqrt (2), about 0.283.
                EXPECT_NEAR (rms, 0.4f / std::sqrt (2.0f), 0.02f);

                double correlation = 0.0;

                for (int i = 2048; i < 2048 + n; ++i)
                    correlation += back.audio.getSample (c, i) * recordertest::toneSample (stream.firstChannel + c, i);

                // The mean product of a sine of amplitude 0.4 with itself is 0.4 * 0.4 / 2 = 0.08,
                // so the bound is 0.072. Against a tone of another frequency the mean is close to
                // 0, and a clear shift in time lowers it as well.
                EXPECT_GT (correlation / n, 0.9 * 0.08) << "channel " << c << " is not its tone";
            }
        }
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the dot is cut off:
// ".wav" becomes "wav".
INSTANTIATE_TEST_SUITE_P (EveryFormat, RecordingFormats,
                          ::testing::Values (FormatCase { 0, ".wav", true }, FormatCase { 1, ".aiff", true },
                                             FormatCase { 2, ".ogg", false }, FormatCase { 3, ".flac", true }),
                          [] (const auto& info) { return juce::String (info.param.extension).substring (1).toStdString(); });

//==============================================================================
TEST_F (RecorderTest, TheSettingsDefaultsAreTheRecordersOwn)
{
    auto* manager = orva::getSettingsManager();
    const auto of = [manager] (int id) -> const orva::PropertyValue& { return manager->getDefaultValueOf (id); };

    ASSERT_TRUE (of (Id::recBasePath).isString());
    EXPECT_EQ (of (Id::recBasePath).asString(), rec::RecorderThread::getDefaultOutputPath().getFullPathName());
    ASSERT_TRUE (of (Id::recNamingPattern).isString());
    EXPECT_EQ (of (Id::recNamingPattern).asString(), rec::FileNameCreator::defaultPattern);

    // The type is asserted before the value is read. Format 1 is the one that writes ".aiff" in
    // the table above, so the default differs from the 0 the fixture sets.
    for (const auto& [id, value] : { std::pair { Id::recAudioFormat, 1 }, std::pair { Id::recQuality, 3 } })
    {
        ASSERT_TRUE (of (id).isInt()) << id;
        EXPECT_EQ (of (id).asInt(), value) << id;
    }

    for (const int id : { Id::recPlayerA, Id::recPlayerB, Id::recMasterMix, Id::recAutoStart })
    {
        ASSERT_TRUE (of (id).isBool()) << id;
        EXPECT_FALSE (of (id).asBool()) << id;
    }

    EXPECT_TRUE (rec::RecorderThread::getDefaultOutputPath().getFullPathName().endsWith ("Tarsk"));
}

// Follows a change through three stages: stored while recording, still not applied after the stop,
// in force from the next start. The name and extension of each file show which values were really
// used.
TEST_F (RecorderTest, ChangedSettingsTakeEffectAtTheNextStartOnly)
{
    recorder->setRecordA (true);
    ASSERT_TRUE (io->startRecording());
    EXPECT_EQ (recorder->getRecorderThread()->getCurrentPattern(), "take");

    // While recording: marked, not applied.
    setSetting (Id::recAudioFormat, 3);
    setSetting (Id::recNamingPattern, "next");
    EXPECT_EQ (recorder->getOutputFormat(), 0);
    EXPECT_EQ (recorder->getRecorderThread()->getCurrentPattern(), "take");
    recordertest::pushTones (*tap, 0, 4096);
    io->stopRecording();
    EXPECT_EQ (recordertest::readBack (folder.getChildFile ("take Player A.wav")).length, 4096);
    // The stop does not apply the waiting change either; the format moves to 3 only with the start
    // below.
    EXPECT_EQ (recorder->getOutputFormat(), 0);

    ASSERT_TRUE (io->startRecording());
    EXPECT_EQ (recorder->getOutputFormat(), 3);
    recordertest::pushTones (*tap, 0, 1024);
    io->stopRecording();
    EXPECT_EQ (recordertest::readBack (folder.getChildFile ("next Player A.flac")).length, 1024);

    // A value that names no format keeps the one before, while it is what is reported.
    setSetting (Id::recAudioFormat, 7);
    setSetting (Id::recNamingPattern, "unknown");
    ASSERT_TRUE (io->startRecording());
    EXPECT_EQ (recorder->getOutputFormat(), 7);
    recordertest::pushTones (*tap, 0, 2048);
    io->stopRecording();
    // The extension is the proof: 7 is reported, yet the file is still written in format 3, the
    // last one that was valid.
    EXPECT_EQ (recordertest::readBack (folder.getChildFile ("unknown Player A.flac")).length, 2048);

    // Only the recording settings mark the recorder.
    setSetting (Id::recNamingPattern, "idle");
    setSetting (Id::refreshRate, 25.0);
    EXPECT_EQ (recorder->getRecorderThread()->getCurrentPattern(), "unknown");
    // Applies the marked change without a start, which works here because no recording is open.
    recorder->updateSettings();
    EXPECT_EQ (recorder->getRecorderThread()->getCurrentPattern(), "idle");
}

// The choices build on each other, as none is taken back between the rounds: "01000", then
// "01100", then "01110". Changing the order of the table changes the expected texts.
TEST_F (RecorderTest, AStreamChoiceIsStoredInItsSettingAndTold)
{
    const struct
    {
        void (orva::Recorder::*set) (bool);
        int id;
        const char* told;
    } choices[] = {
        { &orva::Recorder::setRecordA, Id::recPlayerA, "01000" },
        { &orva::Recorder::setRecordB, Id::recPlayerB, "01100" },
        { &orva::Recorder::setRecordMix, Id::recMasterMix, "01110" },
    };

    for (const auto& choice : choices)
    {
        log.clear();
        (recorder->*choice.set) (true);
        EXPECT_TRUE (orva::getSettingsManager()->getValueOf (choice.id).asBool()) << choice.id;
        // Exactly one notification per choice; a setter that also told through its setting's
        // change would be caught here.
        ASSERT_EQ (log.states.size(), 1u);
        EXPECT_EQ (log.last(), choice.told);
        EXPECT_EQ (log.senders.back(), recorder);
    }
}

// Adding a listener tells the whole list, not just the newcomer, so code that reacts to
// notifications must cope with a repeated, unchanged state.
TEST_F (RecorderTest, ANewListenerLearnsTheStateAtOnceAsEveryOtherListenerDoes)
{
    recorder->setRecordB (true);
    log.clear();

    recordertest::StateLog second;
    recorder->addListener (&second);
    EXPECT_EQ (second.distinct(), juce::StringArray ({ "00100" }));
    EXPECT_EQ (log.distinct(), juce::StringArray ({ "00100" }));
    // The second log is local to this test and must leave the recorder before it is destroyed.
    recorder->removeListener (&second);
}

// The rows are cumulative: after "A" only line A is set, after "B" both are, and an unknown or
// empty name changes neither.
TEST_F (RecorderTest, LinesAreSetForAAndBOnlyAndTellNobody)
{
    const struct
    {
        const char* name;
        bool lineA, lineB;
    } cases[] = { { "A", true, false }, { "B", true, true }, { "C", true, true }, { "", true, true } };

    for (const auto& line : cases)
    {
        recorder->setIsLine (true, line.name);
        EXPECT_EQ (recorder->isLineA(), line.lineA) << line.name;
        EXPECT_EQ (recorder->isLineB(), line.lineB) << line.name;
    }

    EXPECT_TRUE (log.states.empty());
}

TEST_F (RecorderTest, StoppingWhenIdleOnlyTells)
{
    recorder->stopRecord();
    EXPECT_EQ (log.distinct(), juce::StringArray ({ "00000" }));
    EXPECT_FALSE (recorder->hasOpenRecording());
    EXPECT_TRUE (recordings().isEmpty());
}

// Separates the recorder's own waiting field from the waiting digit told to listeners, which also
// depends on auto-start being on.
TEST_F (RecorderTest, WithAutoStartOffTheStateNeverSaysWaiting)
{
    recorder->setRecordMix (true);
    setSetting (Id::recAutoStart, true);
    ASSERT_TRUE (io->startRecording());
    EXPECT_TRUE (recorder->isWaiting());
    EXPECT_TRUE (log.states.back().waiting);

    // Auto-start turned off under a waiting recording: the field stays, the state does not.
    setSetting (Id::recAutoStart, false);
    // Takes the setting over while the recording is still open; the explicit notification below
    // then shows what listeners are told from now on.
    recorder->updateSettings();
    log.clear();
    recorder->notifyListeners();
    EXPECT_TRUE (recorder->isWaiting());
    ASSERT_FALSE (log.states.empty());
    EXPECT_FALSE (log.states.back().waiting);

    io->stopRecording();
    EXPECT_FALSE (recorder->isWaiting());

    // Never armed without auto-start.
    log.clear();
    ASSERT_TRUE (io->startRecording());
    EXPECT_FALSE (recorder->isWaiting());
    EXPECT_EQ (log.distinct(), juce::StringArray ({ "10010" }));
}

//==============================================================================
struct StartFailure
{
    // Selects the branch in the test body as well as naming the case, so the two texts must match
    // exactly.
    const char* name;
    const char* errorContains;
};

class FailedStarts : public RecorderTest, public ::testing::WithParamInterface<StartFailure>
{
protected:
    // Runs before the base class, whose members include the folder to be removed. In the cases
    // that never made the read-only folder, chmod fails and changes nothing.
    void TearDown() override
    {
        // The folder made read-only gets its rights back, so that it can be removed.
        ::chmod (folder.getChildFile ("read-only").getFullPathName().toRawUTF8(), 0755);
        RecorderTest::TearDown();
    }

    /** A folder nobody may write into: made read-only, or the system's process folder
        where not even the super-user may create files. */
    juce::File readOnlyFolder()
    {
        auto made = folder.getChildFile ("read-only");
        made.createDirectory();
        ::chmod (made.getFullPathName().toRawUTF8(), 0555);

        // The super-user is not bound by permission bits, so the folder is tried out rather than
        // relied upon. If the probe file can be made, it is deleted and the process folder is used
        // instead.
        if (made.getChildFile ("probe").create().wasOk())
        {
            made.getChildFile ("probe").deleteFile();
            return juce::File ("/proc");
        }

        return made;
    }
};

// A failed start has to show in four places: the recorder's flags, its last error, the listeners
// and the error trace, while no file is left over.
TEST_P (FailedStarts, SayWhyLeaveNothingRunningAndTell)
{
    const juce::String name (GetParam().name);
    recordertest::ErrorTrace errors;

    if (name == "read-only folder")
    {
        recorder->setRecordA (true);
        setSetting (Id::recBasePath, readOnlyFolder().getFullPathName());
    }
    else if (name == "below a regular file")
    {
        const auto file = folder.getChildFile ("plain.txt");
        ASSERT_TRUE (file.replaceWithText ("not a folder"));
        recorder->setRecordA (true);
        setSetting (Id::recBasePath, file.getChildFile ("recordings").getFullPathName());
    }
    else if (name == "relative folder")
    {
        recorder->setRecordA (true);
        setSetting (Id::recBasePath, "recordings");
    }
    // "no stream selected": the set-up selects none.

    log.clear();
    // True even though nothing records: the result does not tell whether the start worked, so
    // callers have to look at the recorder's state or its last error.
    EXPECT_TRUE (io->startRecording());

    EXPECT_FALSE (recorder->isRecording());
    EXPECT_FALSE (recorder->isWaiting());
    EXPECT_FALSE (recorder->hasOpenRecording());
    EXPECT_FALSE (recorder->getRecorderThread()->isActive());
    EXPECT_TRUE (recorder->getLastError().contains (GetParam().errorContains)) << recorder->getLastError();

    ASSERT_FALSE (log.states.empty());
    EXPECT_FALSE (log.states.back().recording);
    EXPECT_EQ (log.errors[log.errors.size() - 1], recorder->getLastError());

    // Traced once only, although the same failure also reaches the listeners.
    ASSERT_EQ (errors.get().size(), 1) << errors.get().joinIntoString ("\n");
    EXPECT_TRUE (errors.get()[0].contains (recorder->getLastError())) << errors.get()[0];

    // Nothing half-made is left behind.
    EXPECT_EQ (recordings().size(), name == "below a regular file" ? 1 : 0);

    // The next start that works clears the error.
    setSetting (Id::recBasePath, folder.getChildFile ("fine").getFullPathName());
    // Needed for the case without a stream; the others have chosen it already. The recording
    // started next is left running for the tear-down to stop.
    recorder->setRecordA (true);
    EXPECT_TRUE (io->startRecording());
    EXPECT_TRUE (recorder->isRecording());
    EXPECT_TRUE (recorder->getLastError().isEmpty()) << recorder->getLastError();
}

// Spaces and hyphens are not allowed in test names: "read-only folder" becomes "readonlyfolder".
INSTANTIATE_TEST_SUITE_P (Failures, FailedStarts,
                          ::testing::Values (StartFailure { "read-only folder", "cannot be opened" },
                                             StartFailure { "below a regular file", "cannot be created" },
                                             StartFailure { "relative folder", "is not a full path" },
                                             StartFailure { "no stream selected", "No stream is selected" }),
                          [] (const auto& info) { return juce::String (info.param.name).removeCharacters (" -").toStdString(); });

TEST_F (RecorderTest, AWriteErrorThatPausedTheRecordingIsToldTracedAndKept)
{
    recordertest::ErrorTrace errors;
    recorder->setRecordA (true);

    // A second output of stream A on a device that is always full.
    ASSERT_TRUE (recorder->addFileOutputStream (new juce::FileOutputStream (juce::File ("/dev/full")), new juce::WavAudioFormat(), 0));
    ASSERT_TRUE (io->startRecording());
    ASSERT_TRUE (recorder->isRecording());

    juce::int64 pushed = 0;
    // Keeps feeding while it waits, since the error only appears once data is really written out.
    // Each round continues where the last one ended, at 0, 16384, 32768 and so on, and pumping
    // lets the report arrive on the message thread.
    const bool told = pumpUntil ([&]
                                 {
                                     recordertest::pushTones (*tap, pushed, 16384);
                                     pushed += 16384;
                                     return recorder->getLastError().isNotEmpty();
                                 },
                                 10000);
    ASSERT_TRUE (told) << "no write error reached the recorder";

    EXPECT_TRUE (recorder->getLastError().contains ("/dev/full")) << recorder->getLastError();
    // The listeners may hear of the pause later than the error text is set, so this is waited for
    // rather than read at once.
    EXPECT_TRUE (pumpUntil ([&] { return ! log.states.empty() && ! log.states.back().recording; }, 2000));
    EXPECT_EQ (log.errors[log.errors.size() - 1], recorder->getLastError());
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_TRUE (recorder->hasOpenRecording()) << "a paused recording can still be stopped";

    const auto traced = errors.get();
    ASSERT_EQ (traced.size(), 1) << traced.joinIntoString ("\n");
    EXPECT_TRUE (traced[0].contains ("/dev/full"));

    io->stopRecording();
    EXPECT_FALSE (recorder->hasOpenRecording());
}

//==============================================================================
class DeviceStops : public RecorderTest, public ::testing::WithParamInterface<bool>
{
};

// The files must be complete whichever thread reports the stop. On the message thread all is done
// when the call returns; from another thread the work is handed over and finishes only once the
// message loop runs.
TEST_P (DeviceStops, ADeviceStopDuringARecordingCompletesItsFilesAndLeavesTheRecorderIdle)
{
    const bool fromAnotherThread = GetParam();

    // A device at 48 kHz: the recording takes its rate.
    orvatest::FakeAudioDevice device (48000.0, 512);
    // Takes the place of the 44.1 kHz device announced in the set-up; the local device hides the
    // fixture's member of the same name.
    io->audioDeviceAboutToStart (&device);
    recorder->setRecordA (true);
    recorder->setRecordMix (true);

    ASSERT_TRUE (io->startRecording());
    EXPECT_EQ (recorder->getRecorderThread()->getSampleRate(), 48000.0);
    recordertest::pushTones (*tap, 0, 30000);
    // Drops what the start told, so that the log holds nothing but the effect of the device stop.
    log.clear();

    if (fromAnotherThread)
    {
        // As a device's own thread may report it: the stop follows on the message thread.
        std::thread deviceThread ([this] { io->audioDeviceStopped(); });
        deviceThread.join();
        EXPECT_TRUE (pumpUntil ([&] { return ! recorder->hasOpenRecording(); }, 2000));
    }
    else
    {
        io->audioDeviceStopped();
    }

    EXPECT_FALSE (recorder->isRecording());
    EXPECT_FALSE (recorder->isWaiting());
    EXPECT_FALSE (recorder->hasOpenRecording());
    ASSERT_FALSE (log.states.empty());
    // A and the mix are still chosen, but nothing records or waits.
    EXPECT_EQ (log.last(), "01010");

    for (const auto* name : { "take Player A.wav", "take Master Mix.wav" })
    {
        const auto back = recordertest::readBack (folder.getChildFile (name));
        ASSERT_TRUE (back.opened) << name;
        EXPECT_EQ (back.rate, 48000.0);
        EXPECT_EQ (back.length, 30000) << name;
    }
}

INSTANTIATE_TEST_SUITE_P (OnEitherThread, DeviceStops, ::testing::Values (false, true),
                          [] (const auto& info) { return std::string (info.param ? "FromAnotherThread" : "OnTheMessageThread"); });

// The start call works as a toggle: with a recording open, running or paused, it closes that one
// and starts none.
TEST_F (RecorderTest, StartingWhileRecordingOrPausedStopsInstead)
{
    recorder->setRecordA (true);
    ASSERT_TRUE (io->startRecording());
    recordertest::pushTones (*tap, 0, 20000);

    // Paused, the recording is still one: the next press stops it rather than starting
    // another over its open files.
    EXPECT_TRUE (recorder->togglePause());
    // The pause is not told within the call itself, so the message loop has to run before the
    // state can be checked.
    EXPECT_TRUE (pumpUntil ([&] { return ! log.states.empty() && ! log.states.back().recording; }, 2000));
    EXPECT_TRUE (recorder->hasOpenRecording());

    EXPECT_TRUE (io->startRecording());
    EXPECT_FALSE (recorder->hasOpenRecording());
    // A single file shows that the second press opened nothing new, and its 20000 samples that the
    // pause lost nothing pushed before it.
    EXPECT_EQ (recordings().size(), 1);
    EXPECT_EQ (recordertest::readBack (folder.getChildFile ("take Player A.wav")).length, 20000);
}
} // namespace
