/*
 * Checks the analysis of media files, which reads each file block by block, sends progress
 * messages, saves a peak file and stores the tempo. Tests drive it in two ways: by calling
 * executeNextJob themselves for exact block counts, or by letting a worker run through start or
 * the collection's analyseMedias. Messages and queued mark changes arrive through the message
 * thread, which is the test thread, so a test has to pump it before looking at them. The fixture
 * keeps audio and peak files in a temporary folder and stops any analysis before the library is
 * taken down.
 */
#include "orva/engine/utility/orva_MediaAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "orva/core/audio/orva_Bpm.h"
#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/core/audio/orva_Peak.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_MediaStateMonitor.h"
#include "orva/core/media/orva_PeakFileLocation.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/media/orva_SessionManager.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/engine/settings/orva_SettingsManager.h"
#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/analysis_MusicGenerator.h"
#include "support/analysis_SettingsEnvironment.h"

namespace
{
// Registered during static initialisation, so it is in place before the tests start; GoogleTest
// takes ownership of the object and deletes it.
auto* const settingsEnvironment = ::testing::AddGlobalTestEnvironment (new analysis::SettingsEnvironment());

using namespace orva;

// Runs the message loop in 5 ms slices until the condition holds. The condition is tested first,
// so one that is already true returns without delivering anything; false means that the time ran
// out. Call it on the message thread.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** Delivers everything posted to the message thread so far: messages come in the order
    they were posted, so once a marker posted now has arrived, every one before it has. */
void pump()
{
    // Shared with the posted callback, so that a marker arriving after the wait timed out still
    // has something to write to.
    auto arrived = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([arrived] { *arrived = true; });
    EXPECT_TRUE (pumpUntil ([&] { return arrived->load(); }, 10000)) << "the message thread never reached the marker";
}

struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

/** The tempo a detector gives over a file's preview audio, fed in the analysis' blocks. */
float detectorTempo (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (MediaFormatManager::getInstance()->createPreviewFor (file));

    if (reader == nullptr)
        return -1.0f;

    Bpm bpm (*reader);
    juce::AudioSampleBuffer block (2, MediaAnalysis::blockSize);

    for (juce::int64 pos = 0; pos < reader->lengthInSamples; pos += MediaAnalysis::blockSize)
    {
        // The last block holds only what is left: of 132300 samples in blocks of 32768, it starts
        // at 131072 and has 1228.
        const auto n = (int) std::min<juce::int64> (MediaAnalysis::blockSize, reader->lengthInSamples - pos);
        block.clear();
        reader->read (&block, 0, n, pos, true, true);
        bpm.processBlock ({ &block, 0, n });
    }

    return bpm.getBpm();
}

class MediaAnalysisTest : public test::MediaLibraryTest
{
protected:
    void SetUp() override
    {
        test::MediaLibraryTest::SetUp();
        peaks = temp.get().getChildFile ("Peak"); // made by the analysis itself
        getSettingsManager()->setValueOf (KestruneSettingsProvider::peakFilesDirectory,
                                          PropertyValue (peaks.getFullPathName()), true);
    }

    void TearDown() override
    {
        // The order matters: the stop ends the worker, the pump delivers what is still queued, and
        // only then may the base class take the library down.
        collection->stopAnalysis();
        pump();
        test::MediaLibraryTest::TearDown();
    }

    /** A collection medium for the file, with its reference's state monitor made. */
    MediaReference* add (const juce::File& file, int id)
    {
        insert (file.getFullPathName(), id);
        auto* reference = model->getMediaReference (id);

        if (reference != nullptr)
            reference->updateState();

        return reference;
    }

    juce::File writeMusic (const juce::String& name, double bpm, double seconds)
    {
        analysis::MusicStyle style;
        style.bpm = bpm;
        style.seconds = seconds;
        // The seed comes from the tempo, so t128.flac and t128.mp3 are rendered with equal
        // settings and differ only in their encoding.
        style.seed = (int) bpm;
        // The full name stays in front of ".wav", as in t128.mp3.wav, so the two 128 BPM tracks do
        // not overwrite each other's source.
        const auto wav = temp.get().getChildFile (name + ".wav");
        EXPECT_TRUE (fixtures::writeWav (wav, analysis::renderMusic (style), style.sampleRate));

        const auto ext = name.fromLastOccurrenceOf (".", true, false);

        if (ext.isEmpty())
            return wav;

        const auto out = temp.get().getChildFile (name);
        juce::StringArray args;

        // The lame and flac tools have to be installed for this; a failed run shows in the exit
        // code checked below.
        if (ext == ".mp3")
            args = { "lame", "--quiet", "-b", "192", wav.getFullPathName(), out.getFullPathName() };
        else
            args = { "flac", "--silent", "-f", "-o", out.getFullPathName(), wav.getFullPathName() };

        EXPECT_EQ (fixtures::runTool (args), 0);
        return out;
    }

    juce::File peakFileOf (const juce::File& track) const
    {
        return PeakFileLocation::fileFor (track.getFullPathName(), peaks);
    }

    static Vector<MediaReference*> listOf (std::initializer_list<MediaReference*> references)
    {
        Vector<MediaReference*> list;
        for (auto* r : references)
            list.add (r);
        return list;
    }

    // Needs a reference whose updateState has run, as add sees to, because the state monitor is
    // used without a null check.
    static bool marked (const MediaReference* r) { return r->getMediaStateMonitor()->isAnalysing(); }

    test::TemporaryFolder temp;
    juce::File peaks;
};

TEST_F (MediaAnalysisTest, AThreeSecondTrackTakesFiveBlocksAndReportsEachOne)
{
    const auto file = temp.get().getChildFile ("tone.wav");
    // Three seconds at 44100 Hz are 132300 samples: four blocks of 32768 and a rest of 1228.
    ASSERT_TRUE (fixtures::writeWav (file, fixtures::makeTone (2, 132300, 44100.0), 44100.0));
    auto* reference = add (file, 17);
    ASSERT_NE (reference, nullptr);

    // Constructing the analysis already marks the media, before a block is read.
    MediaAnalysis analysis (listOf ({ reference }), true, true);
    EXPECT_TRUE (marked (reference));
    MessageLog log;
    analysis.addActionListener (&log);

    int calls = 0;
    // A call that reads a block returns true; the sixth finds nothing left, returns false and is
    // not counted.
    while (analysis.executeNextJob())
        ++calls;

    EXPECT_EQ (calls, 5);
    pump();

    juce::StringArray expected;
    // The last end is the file's length, not 5 * 32768 = 163840, so the final progress is exactly
    // 1 and is written as "p1".
    for (int end : { 32768, 65536, 98304, 131072, 132300 })
        expected.add (MediaAnalysis::progressMessage (17, (double) end / 132300.0));

    EXPECT_EQ (log.messages, expected);
    EXPECT_EQ (log.messages.strings.getLast(), "17p1");
    // This is 11/1024, which a double holds exactly, so its digits must all appear without
    // rounding.
    EXPECT_EQ (MediaAnalysis::progressMessage (17, 0.0107421875), "17p0.0107421875");
    EXPECT_FALSE (marked (reference));
    EXPECT_TRUE (peakFileOf (file).existsAsFile());
    EXPECT_EQ (reference->updateState(), MediaStateMonitor::fileAnalysed);
}

TEST_F (MediaAnalysisTest, ItsLastMessagesArriveAfterTheWorkerEndedIt)
{
    // The worker stops a task whose list is used up; the messages it posted just before
    // are still queued then, and must not be lost with that stop.
    const auto file = temp.get().getChildFile ("end.wav");
    // 40000 samples make two blocks, 32768 and 7232, hence two messages: 0.8192 and 1.
    ASSERT_TRUE (fixtures::writeWav (file, fixtures::makeTone (2, 40000, 44100.0), 44100.0));
    auto* reference = add (file, 23);
    ASSERT_NE (reference, nullptr);

    MediaAnalysis analysis (listOf ({ reference }), true, true);
    MessageLog log;
    analysis.addActionListener (&log);
    analysis.start();

    // No message is delivered while the worker runs to the end.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    // Sleeping instead of pumping keeps the messages queued until isActive turns false; a pump
    // here would deliver them early and the test would lose its point.
    while (analysis.isActive() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);
    ASSERT_FALSE (analysis.isActive());
    pump();

    juce::StringArray expected;
    expected.add (MediaAnalysis::progressMessage (23, 32768.0 / 40000.0));
    expected.add ("23p1");
    EXPECT_EQ (log.messages, expected);
    EXPECT_FALSE (marked (reference));
}

TEST_F (MediaAnalysisTest, AMarkChangeArrivingAfterItsMediumWentTouchesNothing)
{
    const auto file = temp.get().getChildFile ("short.wav");
    // 20000 samples fit into one block, so the first call finishes the medium and the second finds
    // none left.
    ASSERT_TRUE (fixtures::writeWav (file, fixtures::makeTone (2, 20000, 44100.0), 44100.0));
    auto* reference = add (file, 9);

    MediaAnalysis analysis (listOf ({ reference }), true, true);
    ASSERT_TRUE (analysis.executeNextJob()); // the only block: the mark change is on its way
    EXPECT_FALSE (analysis.executeNextJob());

    // The medium goes (and its reference with it) before the change arrives.
    collection->removeMedias (test::idList ({ 9 }));
    // The reference is gone now, so the test asks the model by id and must not use its pointer
    // again. The queued mark change must not reach the deleted object either when pump delivers
    // it.
    ASSERT_EQ (model->getMediaReference (9), nullptr);
    pump();
    // Losing the medium does not take its finished peak file away.
    EXPECT_TRUE (peakFileOf (file).existsAsFile());
}

TEST_F (MediaAnalysisTest, TotalProgressIsHalfWhenTheFirstOfTwoEqualMediaIsDone)
{
    // 70000 samples take three blocks (32768, 32768 and 4464), so three calls finish the first
    // medium and leave the second untouched: (1 + 0) / 2 = 0.5.
    const auto tone = fixtures::makeTone (2, 70000, 44100.0);
    const auto a = temp.get().getChildFile ("a.wav"), b = temp.get().getChildFile ("b.wav");
    ASSERT_TRUE (fixtures::writeWav (a, tone, 44100.0));
    ASSERT_TRUE (fixtures::writeWav (b, tone, 44100.0));
    auto* ra = add (a, 1);
    auto* rb = add (b, 2);

    MediaAnalysis analysis (listOf ({ ra, rb }), true, true);

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (analysis.executeNextJob());

    EXPECT_DOUBLE_EQ (analysis.getTotalProgress(), 0.5);
    // The finished medium is still listed at this point; once executeNextJob has returned false,
    // the list is empty and the current id is 0.
    EXPECT_EQ (analysis.getMediaIds(), (std::vector<int> { 1, 2 }));

    while (analysis.executeNextJob()) {}

    EXPECT_DOUBLE_EQ (analysis.getTotalProgress(), 1.0);
    EXPECT_TRUE (analysis.getMediaIds().empty());
    EXPECT_EQ (analysis.getMediaBeingAnalysed(), 0);
}

TEST_F (MediaAnalysisTest, SelectionsWithNothingToReadEndAtTheFirstCallAndClearTheirMarks)
{
    // Neither file is ever written: the library knows the media, but there is nothing to open.
    auto* gone = add (temp.get().getChildFile ("gone.mp3"), 5);
    auto* alsoGone = add (temp.get().getChildFile ("also gone.flac"), 6);

    struct Case { const char* name; Vector<MediaReference*> list; };
    for (auto& c : { Case { "empty", {} }, Case { "all missing", listOf ({ gone, alsoGone }) } })
    {
        SCOPED_TRACE (c.name);
        MediaAnalysis analysis (c.list, true, true);
        EXPECT_FALSE (analysis.executeNextJob());
        // The marks may be cleared by queued changes, so these have to arrive before the check.
        pump();

        for (auto* r : c.list.getStorage())
            EXPECT_FALSE (marked (r));
    }

    // Nothing was read, so not even the peak folder may have been made.
    EXPECT_FALSE (peaks.exists());
}

TEST_F (MediaAnalysisTest, ABatchStoresTheDetectorsTempoAndKeepsTheDjsMarks)
{
    struct Track { juce::String name; double bpm; };
    // marked.flac has to stay last, as files.back() picks it below.
    const std::vector<Track> tracks { { "t120.mp3", 120.0 }, { "t128.flac", 128.0 }, { "t100.mp3", 100.0 },
                                      { "t128.mp3", 128.0 }, { "marked.flac", 120.0 } };
    std::vector<juce::File> files;
    Vector<MediaReference*> list;
    int id = 100;

    for (auto& t : tracks)
    {
        files.push_back (writeMusic (t.name, t.bpm, 12.0));
        // The id is raised before use, so track i gets id 101 + i; the checks at the end count on
        // that.
        list.add (add (files.back(), ++id));
    }

    // Two media the batch has to pass over: one file exists but holds no audio, the other is
    // missing. Both must end without a mark.
    const auto unreadable = temp.createFile ("noise.mp3", "not audio at all");
    list.add (add (unreadable, 200));
    list.add (add (temp.get().getChildFile ("missing.mp3"), 201));

    // The DJ marked one track: cue, loop and tapped tempo in its peak file.
    const auto& markedFile = files.back();
    {
        // Length and rate come from the preview reader, as in the checks at the end, so the Peak
        // built there matches the saved one. The tapped 121.5 differs from the generated 120, to
        // tell a kept tempo from a detected one.
        std::unique_ptr<juce::AudioFormatReader> reader (MediaFormatManager::getInstance()->createPreviewFor (markedFile));
        ASSERT_NE (reader, nullptr);
        Peak peak (reader->lengthInSamples, reader->sampleRate, 5.0);
        peak.setCuePos (2, 4321.0, true);
        peak.setLoop (1000.0, 3000.0);
        peak.setBpm (121.5f);
        // The analysis has not run yet, so the folder has to be made here before saving.
        ASSERT_TRUE (peaks.createDirectory());
        ASSERT_TRUE (peak.savePeaks (peakFileOf (markedFile)));
    }

    collection->analyseMedias (list);
    MessageLog log;
    // The log is attached after the analysis began, so the checks ask for a medium's last message
    // and the form of those received, not for their number.
    collection->getAnalysis()->addActionListener (&log);
    ASSERT_TRUE (pumpUntil ([&] { return ! collection->isAnalysing(); }, 240000));
    // isAnalysing can turn false with messages still queued, so they are delivered before the log
    // is read.
    pump();

    for (size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE (files[i].getFileName());
        std::unique_ptr<juce::AudioFormatReader> reader (MediaFormatManager::getInstance()->createPreviewFor (files[i]));
        Peak saved (reader->lengthInSamples, reader->sampleRate, 5.0);
        ASSERT_TRUE (saved.loadPeaks (peakFileOf (files[i])));
        // Equal sizes show that the peaks were computed for the whole track and not just for a
        // part.
        EXPECT_EQ (saved.getComputedPeakSize(), saved.getPeaksLength());

        const bool isMarked = files[i] == markedFile;
        const auto estimate = detectorTempo (files[i]);
        // The stored tempo must equal what the detector gives for the same audio; its distance
        // from the generated tempo is only printed, not judged. The marked track keeps its tapped
        // value.
        const auto expectedBpm = isMarked ? 121.5f : estimate;
        EXPECT_FLOAT_EQ (saved.getBpm(), expectedBpm);
        // The library holds the tempo as text with two decimals, so 121.5 is stored as "121.50".
        EXPECT_EQ (collection->getMediaPropertyValue (101 + (int) i, PropertyNames::bpm), juce::String (expectedBpm, 2));
        std::cout << "[ report ] " << files[i].getFileName() << ": generated " << tracks[i].bpm << " BPM, detected "
                  << estimate << "\n";

        double start = 0, end = 0;
        saved.getLoop (start, end);
        // -1 stands for a position that is not set, for cues and for both ends of the loop.
        EXPECT_EQ (saved.getCuePos (0), -1.0);
        EXPECT_EQ (saved.getCuePos (2), isMarked ? 4321.0 : -1.0);
        EXPECT_EQ (start, isMarked ? 1000.0 : -1.0);
        EXPECT_EQ (end, isMarked ? 3000.0 : -1.0);

        // Every message is "<id>p<progress>" and a medium's last one is "p1".
        juce::StringArray own;
        for (auto& m : log.messages)
            if (m.upToFirstOccurrenceOf ("p", false, false) == juce::String (101 + (int) i))
                own.add (m);
        ASSERT_FALSE (own.isEmpty());
        EXPECT_EQ (own.strings.getLast(), juce::String (101 + (int) i) + "p1");
        // Reads the number back out of the message and formats it again; the same text must come
        // out, so the progress survives the round trip.
        for (auto& m : own)
            EXPECT_EQ (m, MediaAnalysis::progressMessage (101 + (int) i, m.fromFirstOccurrenceOf ("p", false, false).getDoubleValue()));
    }

    EXPECT_FALSE (peakFileOf (unreadable).exists());
    for (auto* r : list.getStorage())
        EXPECT_FALSE (marked (r)) << r->getID();
}

TEST_F (MediaAnalysisTest, AStopClearsTheMarksWritesNoPeakAndLetsTheMediaBeDeleted)
{
    const auto longFile = temp.get().getChildFile ("long.wav");
    // 900 seconds at 8000 Hz are 7200000 samples, or 220 blocks, which keeps the worker busy in
    // this file while the checks run.
    ASSERT_TRUE (fixtures::writeWav (longFile, fixtures::makeTone (1, 8000 * 900, 8000.0), 8000.0));
    const auto other = temp.get().getChildFile ("other.wav");
    ASSERT_TRUE (fixtures::writeWav (other, fixtures::makeTone (1, 8000 * 5, 8000.0), 8000.0));
    auto* first = add (longFile, 1);
    auto* second = add (other, 2);
    // This medium is not given to the analysis, so nothing holds it back from removal.
    add (temp.get().getChildFile ("bystander.wav"), 3);

    collection->analyseMedias (listOf ({ first, second }));
    auto* analysis = collection->getAnalysis();
    // Progress above 0 shows that the worker is inside the first file, so the later stop really
    // falls in the middle of a medium.
    ASSERT_TRUE (pumpUntil ([&] { return analysis->getCurrentMediaProgress() > 0.0; }, 20000));

    // The medium being analysed and the later one stay; the others go.
    recorder.reset();
    // 1 is being read and 2 is waiting, so the analysis still needs their references and both are
    // refused; only 3 is reported as deleted.
    collection->removeMedias (test::idList ({ 1, 3, 2 }));
    EXPECT_EQ (recorder.events(), test::lines ({ "mediasDeleted 3", "mediaLibraryChanged" }));
    EXPECT_TRUE (collection->mediaExists (1));
    EXPECT_TRUE (collection->mediaExists (2));
    // Confirms that medium 1 was still unfinished when its removal was tried.
    EXPECT_LT (analysis->getCurrentMediaProgress(), 1.0);

    // The collection has no analysis after this, so the pointer taken above must not be used
    // again. The marks are checked without a pump, which means the stop itself has to clear them.
    collection->stopAnalysis();
    EXPECT_EQ (collection->getAnalysis(), nullptr);
    EXPECT_FALSE (marked (first));
    EXPECT_FALSE (marked (second));
    // The first file was read only in part and the second not finished either, so neither may
    // leave a peak file behind.
    EXPECT_FALSE (peakFileOf (longFile).exists());
    EXPECT_FALSE (peakFileOf (other).exists());

    // Once stopped the media can go; changes still queued find nothing to touch.
    recorder.reset();
    collection->removeMedias (test::idList ({ 1, 2 }));
    EXPECT_EQ (recorder.events(), test::lines ({ "mediasDeleted 1,2", "mediaLibraryChanged" }));
    pump();
    EXPECT_EQ (model->getMediaReference (1), nullptr);
}
TEST_F (MediaAnalysisTest, ClosingTheSessionStopsTheAnalysisBeforeItsMediaGo)
{
    const auto longFile = temp.get().getChildFile ("long.wav");
    ASSERT_TRUE (fixtures::writeWav (longFile, fixtures::makeTone (1, 8000 * 900, 8000.0), 8000.0));
    // Again 220 blocks, so the session is closed while the worker is still reading.
    collection->analyseMedias (listOf ({ add (longFile, 1) }));
    ASSERT_TRUE (collection->isAnalysing());

    SessionManager sessions;
    // The test makes no stop of its own: closing has to end the analysis before removing the
    // media, as the worker still uses their references.
    EXPECT_TRUE (sessions.closeKestruneSession());
    EXPECT_EQ (collection->getAnalysis(), nullptr);
    EXPECT_EQ (collection->getMediaCount(), 0);
    // Delivers what is still queued, now that the medium is gone.
    pump();
    EXPECT_FALSE (peakFileOf (longFile).exists());
}
} // namespace
