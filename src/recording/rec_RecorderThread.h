#pragma once

#include "recording/rec_AsynchronousOutputStream.h"
#include "recording/rec_BufferingAudioSinkThread.h"
#include "recording/rec_FileNameCreator.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <deque>
#include <vector>

namespace rec
{
/** The recording folder used until the settings give another one: the user's music
    folder and in it a folder named after the application. Empty until first needed. */
extern juce::String defaultOutputPath;

/** One recording output: a writer, or the stream a writer will be made from. */
struct OutputWriter
{
    juce::String name;
    int index = 0;
    juce::AudioFormatWriter* writer = nullptr;   // owned
    juce::OutputStream* pendingStream = nullptr; // owned until a writer takes it over
    OutputWriter* next = nullptr;

    /** The asynchronous stream under the writer (owned by the writer) and its errors,
        when the recorder made it. */
    AsynchronousOutputStream* stream = nullptr;
    std::shared_ptr<const AsynchronousOutputStream::ErrorRecord> errors;
};

/** A marked position of the recording, in samples from its beginning. */
struct CueInfo
{
    juce::int64 position = 0;
    juce::String name;
    juce::String text;
};

/** What the recorder panel shows. */
struct LatestValues
{
    int reserved = 0;
    int recordedSeconds = 0;          // truncated
    int timeLeftSeconds = 0;          // rounded
    juce::int64 lastCuePosition = -1; // the last cue at or before the recorded position
};

/** The mix recorder. The audio thread hands it eight channels per block (through its
    sink, see RecorderCallback); its thread "Recorder" encodes them in blocks into up to
    four stereo files (deck or line A, deck or line B, the master mix and an auxiliary
    pair) written through asynchronous streams, so that neither thread waits for the disk.

    Pausing and resuming take effect at the audio captured at the moment they are asked
    for: audio captured before a pause is still written, however long it waited in the
    buffer, and stopping a recording writes everything captured before it (see flush).

    A failed write or seek of a recording file pauses the recording; the first such error
    stays readable through getWriteError until the next device start.

    Threads: the audio thread calls only the sink and bufferedAudioSinkUnderrun; the
    thread "Recorder" calls bufferedAudioSinkCallback; everything else is the message
    thread's. Configuration and streams change only while "Recorder" is not running.
*/
class RecorderThread : public juce::ChangeBroadcaster, public BufferingAudioSinkThread
{
public:
    static constexpr int priority = 5;
    static constexpr int maxChannels = 8;
    static constexpr int blockSize = 16384;
    static constexpr int bufferSize = 131072;
    static constexpr juce::int64 minSpaceLeft = 1048576;
    static const juce::String defaultTempFilename;
    static constexpr int numStreams = 4;
    static constexpr double maxTimeLeft = 359999.0;

    RecorderThread();

    /** Stops the thread, closes every stream (writing what is still buffered). */
    ~RecorderThread() override;

    /** The process-wide recorder, made on first call; once it has been deleted no other
        is made and this gives null. */
    static RecorderThread* getInstance();
    static juce::File getDefaultOutputPath();

    // Configuration
    void setSampleRate (double rate);
    double getSampleRate() const;
    void setAudioFormat (juce::AudioFormat* format);
    juce::AudioFormat* getAudioFormat() const { return audioFormat.get(); }
    void setPattern (juce::String pattern);
    juce::String getCurrentPattern() const;
    void setOutputPath (juce::File path);
    juce::File getOutputPath() const;
    void setQuality (int quality);
    void setAutoStart (bool autoStart);
    void setIsLineA (bool isLine);
    void setIsLineB (bool isLine);
    void setRecordingMixed (bool mixed);
    void setGain (double gain);
    double getGain() const;

    // State
    bool isPaused() const;
    juce::int64 getAbsolutePos() const;
    bool didRecord() const;
    bool ranOutOfDiskSpace() const;
    float getFilling() const;
    void resetUnderrunCounter();
    LatestValues* getLatestVals() const;
    double getRecordedTime() const { return recordedTime.load(); }
    double getTimeLeft() const { return timeLeft.load(); }
    bool isStreamOpen (int index) const;

    /** The first failed write or seek of a recording file since the device started. */
    bool hadWriteError() const;
    juce::String getWriteError() const;

    // Streams
    /** Opens the newly selected streams' files and closes the deselected ones. False when
        the folder cannot be made, a file cannot be opened or no stream is selected;
        getStreamsError then says which. */
    bool makeABMixAuxOutputStreams (juce::AudioFormat* format, bool a, bool b, bool mix, bool aux);
    /** Why the last makeABMixAuxOutputStreams failed; empty after one that succeeded. */
    juce::String getStreamsError() const { return streamsError; }
    bool addPendingOutputStream (juce::OutputStream* stream, juce::AudioFormat* format, int index, juce::String name);
    bool addAudioFormatWriter (juce::AudioFormatWriter* writer, int index, juce::String name);
    bool addOutputStream (juce::OutputStream* stream, juce::AudioFormat* format, int index, juce::String name);
    bool addOutputStream (juce::FileOutputStream* stream, juce::AudioFormat* format, int index, juce::String name);
    juce::AudioFormatWriter* createWriter (juce::OutputStream* stream, int index, juce::AudioFormat* format);
    juce::FileOutputStream* createOutputStream (int index, juce::String extension);
    juce::FileOutputStream* createOutputStream (int index, juce::AudioFormat* format);
    bool removeAudioFormatWriter (int index, juce::String name);
    void flush (OutputWriter* entry);
    void flush (int index);
    void removeAudioFormatWriters (int index);

    /** Writes whatever is still buffered (when the thread is not running), then closes
        every stream and resets the recording's positions and times. */
    void flush();

    OutputWriter* getFirstWriterFor (int index) const;
    OutputWriter* getNextWriter (OutputWriter* entry) const;

    // Pause, auto-start and cues
    void setPaused (bool paused);
    void overrideAutoStart();
    void addCuePoint (juce::int64 position);
    void addCuePoint (CueInfo* cue);
    static void sortCues (std::vector<CueInfo*>& cues);
    void removeCuePoint (juce::int64 position);
    std::vector<CueInfo> getCuePoints() const;
    std::vector<CueInfo> getSortedCuePoints() const;
    void saveDone();

    // Sink
    void audioDeviceAboutToStart (double sampleRate, int blockSize) override;
    using BufferingAudioSinkThread::audioDeviceAboutToStart;

    /** Thread "Recorder" (or the closing thread, for what is still buffered). */
    void bufferedAudioSinkCallback (const juce::AudioSampleBuffer& block) override;

    /** Audio thread, inside the sink's lock: marks the first refused block of a run. */
    void bufferedAudioSinkUnderrun() override;
    /** Any thread but the audio thread: turns an overflow the audio thread published
        into its "Error occurred" cue, once. */
    void addPendingOverflowCue() const;

private:
    /** A pause or resume asked for, to take effect at a capture position. */
    struct PauseChange
    {
        juce::int64 capturePosition;
        bool paused;
    };

    void encodeSegment (int start, int numSamples);
    void writeChain (int pair, int start, int numSamples);
    juce::AudioFormatWriter* createWriter (juce::OutputStream* stream, int index, juce::AudioFormat* format,
                                           AsynchronousOutputStream*& asynchronous);
    juce::int64 bytesNotYetOnDisk() const;
    OutputWriter* getLastWriter (int index) const;
    void updateTimeLeft();
    void checkDiskSpace();
    void checkWriteErrors();
    void applyPauseChangesUpTo (juce::int64 capturePosition);
    juce::int64 nextPauseChangeBefore (juce::int64 end) const;
    void pauseFromRecorder (bool outOfDisk);
    void noteWriteError (const juce::String& error);
    juce::AudioFormat& currentFormat();
    juce::String firstExtensionOf (juce::AudioFormat& format) const;

    static juce::File createNewFile (juce::File file);

    std::atomic<int> quality { 3 };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<juce::int64> absolutePosition { 0 };
    std::atomic<double> recordedTime { 0.0 };
    std::atomic<double> timeLeft { 0.0 };
    std::array<OutputWriter*, numStreams> writers {};
    std::vector<CueInfo*> cues;
    std::atomic<bool> paused { false };
    std::atomic<bool> recordingMixed { false };
    std::array<std::atomic<bool>, numStreams> openFlags {};
    std::atomic<bool> recorded { false };
    std::atomic<bool> lineA { false }, lineB { false };
    std::atomic<bool> autoStart { false };
    std::atomic<bool> outOfDiskSpace { false };
    juce::File outputPath;
    FileNameCreator fileNameCreator;
    std::unique_ptr<juce::AudioFormat> audioFormat;
    std::atomic<double> gain { 1.0 };
    juce::String pendingTempFilename;
    juce::String streamsError;
    juce::CriticalSection cuesLock, writersLock;
    std::atomic<juce::int64> freeBytes { 0 };
    juce::int64 freeBytesAtLastEstimate = 0;
    double timeOfLastEstimate = 0.0;
    int estimateSkipCounter = 0;
    std::atomic<int> overflowCounter { 0 };
    // Raised by the audio thread at the first overflow, turned into a cue by this thread.
    mutable std::atomic<bool> overflowCuePending { false };
    std::atomic<juce::int64> overflowPosition { 0 };

    // The pause state the encoding goes by, and the changes still to reach it.
    bool writingPaused = false;
    mutable juce::CriticalSection pauseLock;
    std::deque<PauseChange> pendingPauseChanges;

    mutable juce::CriticalSection errorLock;
    juce::String writeError;
    std::atomic<bool> writeErrorSeen { false };

    juce::AudioSampleBuffer work;
    std::array<std::vector<int>, 2> integerChannels;

    static RecorderThread* _singletonInstance;
    static juce::CriticalSection _singletonLock;
    static bool created;

    JUCE_DECLARE_NON_COPYABLE (RecorderThread)
};
} // namespace rec
