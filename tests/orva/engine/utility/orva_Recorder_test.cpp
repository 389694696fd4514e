#include "orva/engine/main/orva_AudioIO.h"
#include "orva/engine/utility/orva_Recorder.h"
#include "recording/rec_RecorderCallback.h"
#include "recording/rec_RecorderThread.h"
#include "support/EncodedAudioFixtures.h"
#include "support/orva_FakeAudioDevice.h"

#include <gtest/gtest.h>

namespace
{
/** The eight tapped channels of n samples, as the session processor hands them over. */
void feedTap (rec::RecorderCallback& tap, int n, float level)
{
    juce::AudioSampleBuffer block (8, 512);

    for (int done = 0; done < n; done += 512)
    {
        const auto count = std::min (512, n - done);

        for (int c = 0; c < 8; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), level * (float) (c + 1) / 8.0f, count);

        tap.audioDeviceIOCallback (block.getArrayOfReadPointers(), 8, block.getArrayOfWritePointers(), 8, count);
    }
}

// One process-wide recorder and device owner, as in the program: one test runs it all.
TEST (RecordingThroughTheDeviceOwner, StartsTogglesAndStopsARecording)
{
    fixtures::TemporaryFolder folder { "recording" };
    auto* io = orva::AudioIO::getInstance();
    ASSERT_NE (io, nullptr);

    auto* recorder = orva::Recorder::getInstance();
    ASSERT_NE (recorder, nullptr);
    EXPECT_EQ (orva::Recorder::getInstance(), recorder);
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_FALSE (recorder->isWaiting());
    ASSERT_NE (recorder->getCallback(), nullptr);
    EXPECT_EQ (recorder->getCallback()->getRecorder(), recorder->getRecorderThread());

    recorder->getRecorderThread()->setOutputPath (folder.getFolder());
    recorder->getRecorderThread()->setPattern ("session");
    recorder->setRecordA (true);
    recorder->setRecordMix (true);

    // A device at 48 kHz: the recording takes its rate.
    orvatest::FakeAudioDevice device (48000.0, 512);
    io->audioDeviceAboutToStart (&device);

    EXPECT_TRUE (io->startRecording());
    EXPECT_TRUE (recorder->isRecording());
    EXPECT_EQ (recorder->getRecorderThread()->getSampleRate(), 48000.0);
    EXPECT_TRUE (recorder->getRecorderThread()->isThreadRunning());

    feedTap (*recorder->getCallback(), 30000, 0.5f);

    // Started again while recording: it stops.
    EXPECT_TRUE (io->startRecording());
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_FALSE (recorder->getRecorderThread()->isThreadRunning());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto* name : { "session Player A.wav", "session Master Mix.wav" })
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (folder.getChildFile (name)));
        ASSERT_NE (reader, nullptr) << name;
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_EQ (reader->lengthInSamples, 30000);
    }

    // Stopping when nothing records does nothing.
    io->stopRecording();
    EXPECT_FALSE (recorder->isRecording());

    // A paused recording is still one: the next press stops it rather than starting
    // another over its open files.
    recorder->getRecorderThread()->setPattern ("paused");
    EXPECT_TRUE (io->startRecording());
    feedTap (*recorder->getCallback(), 20000, 0.25f);
    EXPECT_TRUE (recorder->setPause (true));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_TRUE (recorder->hasOpenRecording());
    EXPECT_TRUE (io->startRecording());
    EXPECT_FALSE (recorder->hasOpenRecording());

    std::unique_ptr<juce::AudioFormatReader> paused (formats.createReaderFor (folder.getChildFile ("paused Player A.wav")));
    ASSERT_NE (paused, nullptr);
    EXPECT_EQ (paused->lengthInSamples, 20000);

    // Lines: only "A" and "B" are channels.
    recorder->setIsLine (true, "A");
    recorder->setIsLine (true, "C");
    EXPECT_TRUE (recorder->isLineA());
    EXPECT_FALSE (recorder->isLineB());

    // No stream chosen: no recording starts.
    recorder->setRecordA (false);
    recorder->setRecordMix (false);
    EXPECT_TRUE (io->startRecording());
    EXPECT_FALSE (recorder->isRecording());

    // Recording once more, and then the owner goes, as at the end of shutdown: the
    // recording is stopped and written out, and the recorder goes with the owner.
    recorder->getRecorderThread()->setPattern ("shutdown");
    recorder->setRecordMix (true);
    ASSERT_TRUE (io->startRecording());
    ASSERT_TRUE (recorder->isRecording());
    EXPECT_FALSE (io->flushOutputStream (-1)) << "refused while recording";
    feedTap (*recorder->getCallback(), 10000, 0.5f);

    orva::AudioIO::deleteInstance();
    EXPECT_EQ (orva::Recorder::getInstanceIfMade(), nullptr);
    EXPECT_EQ (orva::Recorder::getInstance(), nullptr);
    EXPECT_EQ (rec::RecorderThread::getInstance(), nullptr);

    std::unique_ptr<juce::AudioFormatReader> shutdown (formats.createReaderFor (folder.getChildFile ("shutdown.wav")));
    ASSERT_NE (shutdown, nullptr);
    EXPECT_EQ (shutdown->lengthInSamples, 10000);
}
} // namespace
