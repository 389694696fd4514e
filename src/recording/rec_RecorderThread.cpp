/*
 * Encodes captured audio into four lists of writers, one list per output, and keeps the pause
 * state, cue points, disk estimate and first write error that go with them. Opening an output only
 * parks its stream in a list; the encoding makes the writer when the first segment reaches it.
 * Pauses are queued with the capture position at which they were asked for, while cue points and
 * recorded time follow absolutePosition, which advances only with unpaused audio. Writers, pauses,
 * cues and the error text each have their own lock. flush() closes the outputs, and saveDone drops
 * the cues afterwards.
 */
#include "recording/rec_RecorderThread.h"

#include "orva/utility/orva_UtilityFunctions.h"
#include "trace/trace_Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rec
{
// Stays empty until getDefaultOutputPath finds an application name; from then on the stored path
// is used as it is.
juce::String defaultOutputPath;

namespace
{
struct StreamDescription
{
    // The suffix becomes part of the file name, while writerName names the list entry and is what
    // removeAudioFormatWriter compares.
    const char* suffix;
    const char* writerName;
};

// The order is the stream index used by writers, openFlags and the wanted array: 0 for A, 1 for B,
// 2 for the mix, 3 for aux.
const StreamDescription streamDescriptions[RecorderThread::numStreams] = {
    { " Player A", "A" },
    { " Player B", "B" },
    { " Master Mix", "mix" },
    { " Auxiliary output", "aux" },
};

// About -100 dB below full scale (20 * log10 (0.00001)); a peak has to exceed it, not just reach
// it.
constexpr float autoStartThreshold = 0.00001f;

juce::String applicationName()
{
    if (const auto name = orva::getOrvaApplicationName(); name.isNotEmpty())
        return name;

    if (auto* application = juce::JUCEApplicationBase::getInstance())
        return application->getApplicationName();

    return {};
}

/** Puts a new entry for the given output, holding a writer or the stream for one, at
    the end of its list; the entry is complete before it is linked. */
void appendWriter (OutputWriter*& head, int index, const juce::String& name, juce::AudioFormatWriter* writer,
                   juce::OutputStream* pendingStream)
{
    auto* entry = new OutputWriter();
    entry->name = name;
    entry->index = index;
    entry->writer = writer;
    entry->pendingStream = pendingStream;

    // Walks the addresses of the links rather than the entries, so an empty list and a filled one
    // are extended by the same assignment.
    auto** link = &head;

    while (*link != nullptr)
        link = &(*link)->next;

    *link = entry;
}
} // namespace

const juce::String RecorderThread::defaultTempFilename ("audiodump");

RecorderThread* RecorderThread::_singletonInstance = nullptr;
juce::CriticalSection RecorderThread::_singletonLock;
// Never goes back to false, so once the shared recorder has been destroyed getInstance returns
// null instead of making another.
bool RecorderThread::created = false;

//==============================================================================
RecorderThread::RecorderThread()
    : BufferingAudioSinkThread ("Recorder", maxChannels, bufferSize, blockSize, priority),
      outputPath (getDefaultOutputPath()),
      fileNameCreator (FileNameCreator::defaultBaseDirectory, FileNameCreator::defaultPattern)
{
    // Leaves out 1024 bytes, the same margin that updateTimeLeft takes off.
    freeBytes = outputPath.getBytesFreeOnVolume() - 1024;
}

RecorderThread::~RecorderThread()
{
    // The thread must not encode into the members being destroyed.
    stopThread (-1);
    // With the thread stopped this still encodes the buffered audio, which can need audioFormat
    // for a pending stream and can add cues. The format and the cues are therefore released only
    // afterwards.
    flush();
    audioFormat.reset();
    saveDone();

    const juce::ScopedLock sl (_singletonLock);

    // Only the shared instance may clear the pointer; the end of a different recorder must leave
    // it alone.
    if (_singletonInstance == this)
        _singletonInstance = nullptr;
}

RecorderThread* RecorderThread::getInstance()
{
    const juce::ScopedLock sl (_singletonLock);

    if (_singletonInstance == nullptr && ! created)
    {
        created = true;
        _singletonInstance = new RecorderThread();
    }

    return _singletonInstance;
}

juce::File RecorderThread::getDefaultOutputPath()
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);

    if (defaultOutputPath.isEmpty())
    {
        // Before the application has a name there is no folder of its own to remember.
        const auto name = applicationName();

        if (name.isEmpty())
            return music;

        defaultOutputPath = music.getChildFile (name).getFullPathName();
    }

    return juce::File (defaultOutputPath);
}

//==============================================================================
void RecorderThread::setSampleRate (double rate) { sampleRate = rate; }
double RecorderThread::getSampleRate() const { return sampleRate; }

void RecorderThread::setAudioFormat (juce::AudioFormat* format)
{
    // Takes ownership and deletes the format held before. Passing the held one again must do
    // nothing, since reset would delete it and keep a dangling pointer.
    if (format != audioFormat.get())
        audioFormat.reset (format);
}

void RecorderThread::setPattern (juce::String pattern) { fileNameCreator.setPattern (pattern); }
juce::String RecorderThread::getCurrentPattern() const { return fileNameCreator.getCurrentPattern(); }
void RecorderThread::setOutputPath (juce::File path) { outputPath = path; }
juce::File RecorderThread::getOutputPath() const { return outputPath; }
void RecorderThread::setQuality (int newQuality) { quality = newQuality; }
void RecorderThread::setAutoStart (bool shouldAutoStart) { autoStart = shouldAutoStart; }
void RecorderThread::setIsLineA (bool isLine) { lineA = isLine; }
void RecorderThread::setIsLineB (bool isLine) { lineB = isLine; }
void RecorderThread::setRecordingMixed (bool mixed) { recordingMixed = mixed; }
void RecorderThread::setGain (double newGain) { gain = newGain; }
double RecorderThread::getGain() const { return gain; }

bool RecorderThread::isPaused() const { return paused; }
juce::int64 RecorderThread::getAbsolutePos() const { return absolutePosition; }
bool RecorderThread::didRecord() const { return recorded; }
bool RecorderThread::ranOutOfDiskSpace() const { return outOfDiskSpace; }

// One number carries two meanings: a negative value is the count of overflows since the last reset
// (-3 for three), otherwise it is the filling of the buffer.
float RecorderThread::getFilling() const
{
    const auto overflows = overflowCounter.load();
    return overflows > 0 ? -(float) overflows : getBufferFilling();
}

// Also lets the next overflow leave a cue again, because bufferedAudioSinkUnderrun marks a
// position only when the count was 0.
void RecorderThread::resetUnderrunCounter() { overflowCounter = 0; }

// Returns a new object that the caller must delete. Recorded seconds are cut off and the time left
// is rounded, so 59.9 shows as 59 in the first and as 60 in the second.
LatestValues* RecorderThread::getLatestVals() const
{
    const juce::ScopedLock sl (cuesLock);
    auto* values = new LatestValues();
    values->recordedSeconds = (int) recordedTime.load();
    values->timeLeftSeconds = (int) std::lround (timeLeft.load());

    const auto position = absolutePosition.load();

    // Finds the latest cue that is not beyond the present position; cues set further ahead are
    // passed over.
    for (const auto* cue : cues)
        if (cue->position <= position && cue->position > values->lastCuePosition)
            values->lastCuePosition = cue->position;

    return values;
}

bool RecorderThread::isStreamOpen (int index) const
{
    return index >= 0 && index < numStreams && openFlags[(size_t) index].load();
}

bool RecorderThread::hadWriteError() const { return writeErrorSeen; }

juce::String RecorderThread::getWriteError() const
{
    const juce::ScopedLock sl (errorLock);
    return writeError;
}

//==============================================================================
juce::AudioFormat& RecorderThread::currentFormat()
{
    if (audioFormat == nullptr)
        audioFormat = std::make_unique<juce::WavAudioFormat>();

    return *audioFormat;
}

juce::String RecorderThread::firstExtensionOf (juce::AudioFormat& format) const
{
    const auto extensions = format.getFileExtensions();
    return extensions.isEmpty() ? FileNameCreator::defaultExtension : extensions[0];
}

juce::File RecorderThread::createNewFile (juce::File file)
{
    // Created exclusively, so that an existing file (another recording of the same
    // second, say) is never opened: it would be appended to. A taken name gives way to
    // the next free sibling.
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        // The "x" mode makes fopen fail with EEXIST when the name is taken, so testing and
        // creating are one step and no other program can slip in between.
        if (auto* created = std::fopen (file.getFullPathName().toRawUTF8(), "wx"))
        {
            std::fclose (created);
            return file;
        }

        // Another failure, such as a missing permission, is not cured by a different name. The
        // search ends with errno still set, and makeABMixAuxOutputStreams puts its text into the
        // message.
        if (errno != EEXIST)
            return {};

        file = file.getNonexistentSibling (true);
    }

    return {};
}

// Brings the set of open outputs in line with the four flags: unwanted ones are closed, missing
// ones opened, and those already open go on in their files. Returns true only when each missing
// one was opened and at least one output is open. After a false result the outputs that did open
// stay open, and streamsError holds the first reason.
bool RecorderThread::makeABMixAuxOutputStreams (juce::AudioFormat* format, bool a, bool b, bool mix, bool aux)
{
    if (format != nullptr)
        setAudioFormat (format);

    auto& current = currentFormat();
    streamsError = {};

    if (outputPath.getFullPathName().isEmpty())
    {
        streamsError = "No recording folder is set";
        return false;
    }

    if (const auto made = outputPath.createDirectory(); made.failed() || ! outputPath.isDirectory())
    {
        streamsError = "The recording folder \"" + outputPath.getFullPathName() + "\" cannot be created"
                       + (made.failed() ? ": " + made.getErrorMessage() : juce::String());
        return false;
    }

    fileNameCreator.setBaseDirectory (outputPath.getFullPathName());
    fileNameCreator.setExtension (firstExtensionOf (current));

    // Taken once, so that the files opened by one call carry the same time in their names even
    // when the second changes in between.
    const auto time = juce::Time::getCurrentTime();
    const juce::StringPairArray metadata (true);
    const bool wanted[numStreams] = { a, b, mix, aux };
    bool allOpened = true;

    // The mix (2) comes last because its file name depends on whether A, B or aux is open,
    // including those opened earlier in this loop.
    for (const int index : { 0, 1, 3, 2 })
    {
        auto& open = openFlags[(size_t) index];

        if (open && ! wanted[index])
        {
            open = false;
            flush (writers[(size_t) index]);
            // flush receives the pointer by value and deletes the entries, so the list head has to
            // be cleared here or it would dangle.
            writers[(size_t) index] = nullptr;
        }
        else if (! open && wanted[index])
        {
            const auto othersOpen = openFlags[0] || openFlags[1] || openFlags[3];
            // A mix recorded alone gets no suffix; next to any other open output it is told apart
            // by " Master Mix".
            fileNameCreator.setSuffix (index == 2 && ! othersOpen ? juce::String() : juce::String (streamDescriptions[index].suffix));

            const auto file = createNewFile (fileNameCreator.makeFileName (time, metadata));
            auto stream = file != juce::File() ? std::make_unique<juce::FileOutputStream> (file, 32768) : nullptr;

            if (stream == nullptr || ! stream->openedOk())
            {
                // An empty file means that createNewFile failed, and errno is read at once, before
                // later calls can change it. Otherwise the stream knows the reason.
                const auto reason = file == juce::File() ? juce::String (std::strerror (errno))
                                                         : stream->getStatus().getErrorMessage();
                const auto name = fileNameCreator.makeFileName (time, metadata).getFullPathName();
                // The reason has been copied out, so the stream can go. createNewFile had already
                // put an empty file on disk, which is removed too.
                stream.reset();
                file.deleteFile();

                if (streamsError.isEmpty())
                    streamsError = "The recording file \"" + name + "\" cannot be opened" + (reason.isNotEmpty() ? ": " + reason : juce::String());

                allOpened = false;
                continue;
            }

            // release hands the stream over to the list entry, which keeps it until a writer is
            // made from it or flush closes it.
            if (addPendingOutputStream (stream.release(), &current, index, streamDescriptions[index].writerName))
                open = true;
            else
                allOpened = false;
        }
    }

    const auto anyOpen = openFlags[0] || openFlags[1] || openFlags[2] || openFlags[3];

    if (! anyOpen && streamsError.isEmpty())
        streamsError = "No stream is selected for recording";

    return allOpened && anyOpen;
}

// The format argument is ignored: the writer is made at the first encoded segment, with the
// format, sample rate and quality in force then. When this returns false the stream still belongs
// to the caller.
bool RecorderThread::addPendingOutputStream (juce::OutputStream* stream, juce::AudioFormat*, int index, juce::String name)
{
    if (stream == nullptr || index < 0 || index >= numStreams)
        return false;

    appendWriter (writers[(size_t) index], index, name, nullptr, stream);
    return true;
}

bool RecorderThread::addAudioFormatWriter (juce::AudioFormatWriter* writer, int index, juce::String name)
{
    if (writer == nullptr || index < 0 || index >= numStreams)
        return false;

    appendWriter (writers[(size_t) index], index, name, writer, nullptr);
    return true;
}

// Makes the writer at once instead of leaving the stream pending. The stream is taken over even on
// failure: createWriter disposes of it when the format refuses, and with a bad index it goes
// together with the writer.
bool RecorderThread::addOutputStream (juce::OutputStream* stream, juce::AudioFormat* format, int index, juce::String name)
{
    AsynchronousOutputStream* asynchronous = nullptr;
    auto* writer = createWriter (stream, index, format, asynchronous);

    // Without a stream createWriter made a temporary file and left its path in
    // pendingTempFilename; that path becomes the entry's name and is used up here.
    if (stream == nullptr && pendingTempFilename.isNotEmpty())
    {
        name = pendingTempFilename;
        pendingTempFilename = {};
    }

    if (! addAudioFormatWriter (writer, index, name))
    {
        delete writer;
        return false;
    }

    // Entries are appended at the end, so the last one is the one just added. The index has been
    // checked by addAudioFormatWriter, which getLastWriter relies on.
    auto* entry = getLastWriter (index);
    entry->stream = asynchronous;
    entry->errors = asynchronous != nullptr ? asynchronous->getErrorRecord() : nullptr;
    return true;
}

OutputWriter* RecorderThread::getLastWriter (int index) const
{
    auto* entry = writers[(size_t) index];

    while (entry != nullptr && entry->next != nullptr)
        entry = entry->next;

    return entry;
}

bool RecorderThread::addOutputStream (juce::FileOutputStream* stream, juce::AudioFormat* format, int index, juce::String name)
{
    // An unnamed file is listed under its full path, which is then the name to give to
    // removeAudioFormatWriter.
    if (name.isEmpty() && stream != nullptr)
        name = stream->getFile().getFullPathName();

    // The cast selects the OutputStream overload; without it the call would resolve to this method
    // again and never end.
    return addOutputStream (static_cast<juce::OutputStream*> (stream), format, index, name);
}

juce::AudioFormatWriter* RecorderThread::createWriter (juce::OutputStream* stream, int index, juce::AudioFormat* format)
{
    AsynchronousOutputStream* asynchronous = nullptr;
    return createWriter (stream, index, format, asynchronous);
}

juce::AudioFormatWriter* RecorderThread::createWriter (juce::OutputStream* stream, int index, juce::AudioFormat* format,
                                                       AsynchronousOutputStream*& asynchronous)
{
    if (format != nullptr)
        setAudioFormat (format);

    auto& current = currentFormat();

    if (stream == nullptr)
        stream = createOutputStream (index, &current);

    if (stream == nullptr)
        return nullptr;

    asynchronous = new AsynchronousOutputStream (stream, true);
    // Stereo with 16 bits is asked for. The last argument is JUCE's quality option index, which
    // starts at 0, so a quality of 1 picks the first option.
    auto* writer = current.createWriterFor (asynchronous, sampleRate, 2, 16, {}, quality - 1);

    // JUCE leaves the stream with the caller when it makes no writer, so it is deleted here. The
    // reference is set to null to keep the caller from storing a dead pointer.
    if (writer == nullptr)
    {
        delete asynchronous;
        asynchronous = nullptr;
    }

    return writer;
}

juce::FileOutputStream* RecorderThread::createOutputStream (int index, juce::String extension)
{
    // Index 2 with ".wav", for instance, gives "audiodump3.wav" in the recording folder. The path
    // is kept in a member because addOutputStream needs it as the entry's name.
    pendingTempFilename = outputPath.getFullPathName() + "/" + defaultTempFilename + juce::String (index + 1) + extension;
    const juce::File file (pendingTempFilename);

    // An existing file of that name is someone's: refuse rather than delete it.
    if (file.exists() || createNewFile (file) != file)
        return nullptr;

    auto stream = std::make_unique<juce::FileOutputStream> (file, 16384);

    if (! stream->openedOk())
    {
        stream.reset();
        file.deleteFile();
        return nullptr;
    }

    return stream.release();
}

juce::FileOutputStream* RecorderThread::createOutputStream (int index, juce::AudioFormat* format)
{
    return createOutputStream (index, format != nullptr ? firstExtensionOf (*format) : FileNameCreator::defaultExtension);
}

bool RecorderThread::removeAudioFormatWriter (int index, juce::String name)
{
    if (index < 0 || index >= numStreams)
        return false;

    OutputWriter* found = nullptr;

    {
        // Unlinking and deleting happen under the lock that writeChain holds while it walks the
        // list, so no block is being written to this writer meanwhile.
        const juce::ScopedLock sl (writersLock);

        for (auto** link = &writers[(size_t) index]; *link != nullptr; link = &(*link)->next)
        {
            if ((*link)->name == name)
            {
                found = *link;
                *link = found->next;
                // Deleting the writer completes its file. The entry itself is kept a little longer
                // because its error record is still to be read.
                delete found->writer;
                delete found->pendingStream;
                found->stream = nullptr;
                break;
            }
        }
    }

    if (found == nullptr)
        return false;

    // Asked only after the writer is gone, since its last queued writes may fail as late as that.
    if (found->errors != nullptr && found->errors->hasFailed())
        noteWriteError (found->errors->getFirstError());

    delete found;
    return true;
}

OutputWriter* RecorderThread::getFirstWriterFor (int index) const
{
    return index >= 0 && index < numStreams ? writers[(size_t) index] : nullptr;
}

OutputWriter* RecorderThread::getNextWriter (OutputWriter* entry) const
{
    return entry != nullptr ? entry->next : nullptr;
}

//==============================================================================
void RecorderThread::flush (OutputWriter* entry)
{
    if (entry == nullptr)
        return;

    // The rest of the list is closed first, so the last entry goes first and each is detached
    // before it is deleted. The lock is taken anew for each entry instead of being held
    // throughout.
    flush (entry->next);
    entry->next = nullptr;

    {
        const juce::ScopedLock sl (writersLock);

        if (entry->writer != nullptr)
        {
            // Completes the file; its asynchronous stream carries out every queued
            // write before the file is closed.
            delete entry->writer;
            entry->writer = nullptr;
            entry->stream = nullptr;
        }
        else if (auto* file = dynamic_cast<juce::FileOutputStream*> (entry->pendingStream))
        {
            // This stream never reached a writer. Its path is copied before the stream is deleted,
            // because the file can be measured and removed only after closing; a file that holds
            // bytes stays.
            const auto path = file->getFile();
            delete file;

            if (path.getSize() == 0)
                path.deleteFile();
        }
        else
        {
            delete entry->pendingStream;
        }

        entry->pendingStream = nullptr;
    }

    // The error record is read after the writer's deletion, so a failure among the writes carried
    // out at closing is still reported.
    if (entry->errors != nullptr && entry->errors->hasFailed())
        noteWriteError (entry->errors->getFirstError());

    timeLeft = 0.0;
    timeOfLastEstimate = 0.0;
    overflowCounter = 0;
    delete entry;
}

void RecorderThread::flush (int index)
{
    if (index < 0 || index >= numStreams)
        return;

    flush (writers[(size_t) index]);
    writers[(size_t) index] = nullptr;
}

void RecorderThread::removeAudioFormatWriters (int index)
{
    flush (index);
}

void RecorderThread::flush()
{
    // What was captured before the stop still waits in the buffer: write it first.
    if (! isThreadRunning())
        handOverRemainingAudio();

    for (int index = 0; index < numStreams; ++index)
        flush (index);

    // Returns to the idle state, but leaves the cue points and the recorded flag alone: cues last
    // until saveDone, and didRecord keeps answering after the files are closed.
    active = false;
    paused = false;

    {
        const juce::ScopedLock sl (pauseLock);
        // Emptied only now, because the audio handed over above still had to follow these changes.
        pendingPauseChanges.clear();
        writingPaused = false;
    }

    absolutePosition = 0;
    recordedTime = 0.0;
    timeLeft = 0.0;
    timeOfLastEstimate = 0.0;

    for (auto& open : openFlags)
        open = false;
}

//==============================================================================
void RecorderThread::setPaused (bool shouldPause)
{
    if (shouldPause == paused)
        return;

    {
        // The change reaches the encoding at the audio captured from now on, after
        // what is already buffered.
        const juce::ScopedLock sl (pauseLock);
        // The shown state and the queued change are set under one lock, so pauseFromRecorder
        // cannot see one without the other.
        paused = shouldPause;
        pendingPauseChanges.push_back ({ getCapturePosition(), shouldPause });
    }

    // A pause that was asked for is not one caused by a full disk, so that flag is dropped.
    if (shouldPause)
        outOfDiskSpace = false;

    sendChangeMessage();
}

void RecorderThread::overrideAutoStart()
{
    // Acts only while auto-start is still waiting for sound. Setting autoStarted below makes
    // encodeSegment stop testing the inputs, and the queued resume starts the writing from the
    // present capture position.
    if (! isActive() || ! autoStart || autoStarted)
        return;

    if (paused)
    {
        {
            const juce::ScopedLock sl (pauseLock);
            paused = false;
            pendingPauseChanges.push_back ({ getCapturePosition(), false });
        }

        sendChangeMessage();
    }

    autoStarted = true;
}

void RecorderThread::applyPauseChangesUpTo (juce::int64 capturePosition)
{
    // Due changes are moved out under pauseLock and applied after its release, so that it is not
    // held while addCuePoint takes cuesLock.
    std::vector<PauseChange> due;

    {
        const juce::ScopedLock sl (pauseLock);

        // The changes are queued in the order of their capture positions, so the first one that
        // lies ahead ends the search.
        while (! pendingPauseChanges.empty() && pendingPauseChanges.front().capturePosition <= capturePosition)
        {
            due.push_back (pendingPauseChanges.front());
            pendingPauseChanges.pop_front();
        }
    }

    for (const auto& change : due)
    {
        // A resume marks where the recording goes on.
        if (! change.paused && writingPaused)
            addCuePoint (-1);

        writingPaused = change.paused;
    }
}

// Tells encodeSegment's caller how far the present pause state holds: up to the next queued
// change, or to the given end if none comes sooner.
juce::int64 RecorderThread::nextPauseChangeBefore (juce::int64 end) const
{
    const juce::ScopedLock sl (pauseLock);

    if (! pendingPauseChanges.empty() && pendingPauseChanges.front().capturePosition < end)
        return pendingPauseChanges.front().capturePosition;

    return end;
}

void RecorderThread::pauseFromRecorder (bool outOfDisk)
{
    if (! writingPaused)
    {
        // Stops the writing at once instead of queuing a change, since the cause lies in the audio
        // being encoded now.
        writingPaused = true;

        {
            // The shown state follows only when no newer change of the user's waits.
            const juce::ScopedLock sl (pauseLock);

            if (pendingPauseChanges.empty())
                paused = true;
        }

        outOfDiskSpace = false;
        sendChangeMessage();
    }

    if (outOfDisk)
    {
        outOfDiskSpace = true;
        sendChangeMessage();
    }
}

void RecorderThread::noteWriteError (const juce::String& error)
{
    {
        const juce::ScopedLock sl (errorLock);

        // checkWriteErrors meets the same failed record again with each segment; only the first
        // report gets past this point until audioDeviceAboutToStart clears the flag.
        if (writeErrorSeen)
            return;

        writeError = error;
        writeErrorSeen = true;
    }

    trace::traceWarning ("Recording paused: " + error, TRACE_LOCATION);
    pauseFromRecorder (false);
    sendChangeMessage();
}

//==============================================================================
void RecorderThread::addCuePoint (juce::int64 position)
{
    auto* cue = new CueInfo();
    cue->position = position;
    addCuePoint (cue);
}

// Takes ownership of the cue. Positions stay unique, because a new cue replaces an older one at
// the same place, and the list stays in ascending order.
void RecorderThread::addCuePoint (CueInfo* cue)
{
    if (cue == nullptr)
        return;

    const juce::ScopedLock sl (cuesLock);

    // -1 stands for the place the encoding has reached, as used for resumes and auto-start.
    if (cue->position == -1)
        cue->position = absolutePosition;

    for (auto it = cues.begin(); it != cues.end(); ++it)
    {
        if ((*it)->position == cue->position)
        {
            delete *it;
            cues.erase (it);
            break;
        }
    }

    cues.push_back (cue);

    if (cues.size() >= 2)
        sortCues (cues);
}

void RecorderThread::sortCues (std::vector<CueInfo*>& list)
{
    // Only the newly appended cue can be out of place, and it moves down by one position per pass.
    // With 100, 300, 200 the first pass swaps the last two and the second finds nothing more to
    // do.
    for (bool swapped = true; swapped;)
    {
        swapped = false;

        for (size_t i = 1; i < list.size(); ++i)
        {
            if (list[i - 1]->position > list[i]->position)
            {
                std::swap (list[i - 1], list[i]);
                swapped = true;
            }
        }
    }
}

void RecorderThread::removeCuePoint (juce::int64 position)
{
    const juce::ScopedLock sl (cuesLock);

    for (auto it = cues.begin(); it != cues.end(); ++it)
    {
        if ((*it)->position == position)
        {
            delete *it;
            cues.erase (it);
            return;
        }
    }
}

std::vector<CueInfo> RecorderThread::getCuePoints() const
{
    // An overflow the Recorder thread has not turned into its cue yet is one already.
    addPendingOverflowCue();
    const juce::ScopedLock sl (cuesLock);
    std::vector<CueInfo> copy;

    for (const auto* cue : cues)
        copy.push_back (*cue);

    // Callers get values instead of the stored pointers, so the result remains valid when saveDone
    // or a replacement deletes the cues.
    return copy;
}

std::vector<CueInfo> RecorderThread::getSortedCuePoints() const
{
    auto copy = getCuePoints();
    std::stable_sort (copy.begin(), copy.end(), [] (const CueInfo& a, const CueInfo& b) { return a.position < b.position; });
    return copy;
}

void RecorderThread::saveDone()
{
    const juce::ScopedLock sl (cuesLock);

    for (auto* cue : cues)
        delete cue;

    cues.clear();
}

//==============================================================================
void RecorderThread::audioDeviceAboutToStart (double rate, int size)
{
    // The base class goes first and starts the buffering afresh; the pause queue and error of the
    // previous run are then dropped.
    BufferingAudioSinkThread::audioDeviceAboutToStart (rate, size);

    {
        const juce::ScopedLock sl (pauseLock);
        pendingPauseChanges.clear();
        // With no queued changes left, the encoding takes over the shown state directly, so a
        // recorder that was paused starts out paused.
        writingPaused = paused;
    }

    const juce::ScopedLock sl (errorLock);
    writeError = {};
    writeErrorSeen = false;
}

void RecorderThread::bufferedAudioSinkUnderrun()
{
    // Audio thread: only publishes the position the encoding had reached (the one the
    // overflow interrupted) and counts; another thread makes the cue.
    if (overflowCounter.fetch_add (1) == 0)
    {
        overflowPosition.store (absolutePosition.load());
        // The release store pairs with the acquire exchange in addPendingOverflowCue, so a thread
        // that sees the flag also sees the position.
        overflowCuePending.store (true, std::memory_order_release);
    }
}

void RecorderThread::addPendingOverflowCue() const
{
    // The Recorder thread and a caller of getCuePoints may both arrive here; exchange lets just
    // one of them make the cue.
    if (! overflowCuePending.exchange (false, std::memory_order_acquire))
        return;

    auto* cue = new CueInfo();
    cue->position = overflowPosition.load();
    cue->name = "Error occurred";
    const_cast<RecorderThread*> (this)->addCuePoint (cue);
}

void RecorderThread::bufferedAudioSinkCallback (const juce::AudioSampleBuffer& block)
{
    addPendingOverflowCue();

    const auto numSamples = block.getNumSamples();
    const auto numChannels = block.getNumChannels();

    if (numSamples <= 0)
        return;

    recorded = true;
    active = true;

    // The work copy: the pairs as they are, or all of them summed into the first.
    work.setSize (numChannels, numSamples, false, false, true);

    if (recordingMixed)
    {
        work.clear();

        // Even channels are summed into the left side and odd ones into the right, without
        // scaling. Two pairs at 0.7 and 0.6 give 1.3, which the 16-bit conversion in writeChain
        // later limits.
        for (int pair = 0; pair < numChannels / 2; ++pair)
        {
            work.addFrom (0, 0, block, 2 * pair, 0, numSamples);
            work.addFrom (1, 0, block, 2 * pair + 1, 0, numSamples);
        }
    }
    else
    {
        for (int c = 0; c < numChannels; ++c)
            work.copyFrom (c, 0, block, c, 0, numSamples);
    }

    // Pauses and resumes asked for while this audio waited take effect exactly at the
    // capture position they were asked at.
    const auto blockStart = getPositionOfBlock();
    const auto blockEnd = blockStart + numSamples;
    auto segmentStart = blockStart;

    // Cuts the block wherever the pause state changes. With a block from 1000 to 1512 and a pause
    // at 1200, samples 1000 to 1199 are written and the remaining 312 are encoded as paused.
    while (segmentStart < blockEnd)
    {
        applyPauseChangesUpTo (segmentStart);
        // At least one sample is taken, so the loop advances even if a change at or before
        // segmentStart is queued between the two calls.
        const auto segmentEnd = std::max (segmentStart + 1, nextPauseChangeBefore (blockEnd));
        encodeSegment ((int) (segmentStart - blockStart), (int) (segmentEnd - segmentStart));
        segmentStart = segmentEnd;
    }
}

void RecorderThread::encodeSegment (int start, int numSamples)
{
    const auto& audio = work;
    // A mixed recording has its sum in the first two channels, so only the first list is fed.
    const auto pairs = recordingMixed ? 1 : audio.getNumChannels() / 2;

    // Auto-start: the recording waits, paused, until a line input carries sound.
    if (autoStart && ! autoStarted)
    {
        // Repeated for each waiting segment, so a resume that was queued meanwhile does not start
        // the writing without sound.
        pauseFromRecorder (false);

        auto peak = [&] (int channel)
        { return channel < audio.getNumChannels() ? audio.getMagnitude (channel, start, numSamples) : 0.0f; };

        // A line input counts only if its own output or the mix is open; sound on a deck that is
        // not being recorded starts nothing.
        const auto fires = (lineA && (openFlags[0] || openFlags[2]) && (peak (0) > autoStartThreshold || peak (1) > autoStartThreshold))
                           || (lineB && (openFlags[1] || openFlags[2]) && (peak (2) > autoStartThreshold || peak (3) > autoStartThreshold));

        // Leaves before any writing or counting, so the waiting time enters neither the files nor
        // absolutePosition.
        if (! fires)
            return;

        if (writingPaused)
        {
            // The segment that carried the sound is itself written from its first sample, so the
            // beginning is not lost.
            writingPaused = false;

            {
                const juce::ScopedLock sl (pauseLock);

                if (pendingPauseChanges.empty())
                    paused = false;
            }

            addCuePoint (-1);
            sendChangeMessage();
        }

        autoStarted = true;
    }

    for (int pair = 0; pair < pairs && pair < numStreams; ++pair)
    {
        auto* head = writers[(size_t) pair];

        if (head == nullptr)
            continue;

        if (head->writer == nullptr)
        {
            if (head->pendingStream == nullptr)
                continue;

            auto* stream = head->pendingStream;
            // Cleared first because createWriter takes over the stream even when it fails; a later
            // flush must not delete it again.
            head->pendingStream = nullptr;

            const auto file = dynamic_cast<juce::FileOutputStream*> (stream) != nullptr
                                  ? static_cast<juce::FileOutputStream*> (stream)->getFile()
                                  : juce::File();

            AsynchronousOutputStream* asynchronous = nullptr;
            auto* writer = createWriter (stream, pair, nullptr, asynchronous);

            if (writer == nullptr)
            {
                // The format refused: this stream is closed (its empty file removed),
                // the others go on.
                if (file != juce::File() && file.getSize() == 0)
                    file.deleteFile();

                continue;
            }

            // The three fields appear together under the lock, so that walks over the list, such
            // as bytesNotYetOnDisk, do not meet a half-filled entry.
            const juce::ScopedLock sl (writersLock);
            head->writer = writer;
            head->stream = asynchronous;
            head->errors = asynchronous->getErrorRecord();
        }

        writeChain (pair, start, numSamples);
    }

    // Comes before the counting: a failure pauses the writing, and this segment is then not added
    // to the recorded length.
    checkWriteErrors();

    if (! writingPaused)
    {
        // Paused audio is left out, so a position is a place within the recording. 88200 samples
        // at 44100 Hz make 2.0 seconds.
        absolutePosition += numSamples;
        recordedTime = (double) absolutePosition.load() / sampleRate;
    }

    updateTimeLeft();
    // Relies on the freeBytes value that updateTimeLeft has just refreshed.
    checkDiskSpace();
}

void RecorderThread::writeChain (int pair, int start, int numSamples)
{
    float* samples[2] = { work.getWritePointer (2 * pair, start), work.getWritePointer (2 * pair + 1, start) };
    const auto chainGain = (float) gain.load();

    // The gain is applied in place, once for the whole list; work is a copy, so the captured block
    // is left unchanged.
    if (chainGain != 1.0f)
        for (auto* channel : samples)
            juce::FloatVectorOperations::multiply (channel, chainGain, numSamples);

    // The conversion below is done once and shared by all 16-bit writers of the list, and skipped
    // when there are none.
    bool anySixteenBits = false;

    {
        const juce::ScopedLock sl (writersLock);

        for (auto* entry = writers[(size_t) pair]; entry != nullptr; entry = entry->next)
            anySixteenBits = anySixteenBits || (entry->writer != nullptr && entry->writer->getBitsPerSample() == 16);
    }

    if (anySixteenBits)
    {
        // The 16-bit value in the upper half of a 32-bit integer, as integer writers take it.
        for (int c = 0; c < 2; ++c)
        {
            auto& integers = integerChannels[(size_t) c];
            integers.resize ((size_t) numSamples);

            // Full scale 1.0 becomes 32767 * 65536 = 2147418112, which just fits an int, and 0.5
            // becomes 16384 * 65536. Louder samples are limited first, since they would overflow
            // the multiplication.
            for (int i = 0; i < numSamples; ++i)
                integers[(size_t) i] = (int) std::lround (juce::jlimit (-32767.0f, 32767.0f, samples[c][i] * 32767.0f)) * 65536;
        }
    }

    if (writingPaused)
        return;

    // JUCE's integer write expects the channel list to end with a null pointer; the float call is
    // given the channel count instead.
    const int* integers[] = { integerChannels[0].data(), integerChannels[1].data(), nullptr };
    const float* floats[] = { samples[0], samples[1] };
    const juce::ScopedLock sl (writersLock);

    for (auto* entry = writers[(size_t) pair]; entry != nullptr; entry = entry->next)
    {
        if (entry->writer == nullptr)
            continue;

        if (entry->writer->getBitsPerSample() == 16)
            entry->writer->write (integers, numSamples);
        else
            entry->writer->writeFromFloatArrays (floats, 2, numSamples);
    }
}

void RecorderThread::checkWriteErrors()
{
    // The text is copied under writersLock and reported after its release, so the tracing and
    // change messages do not run while the lists are locked.
    juce::String error;

    {
        const juce::ScopedLock sl (writersLock);

        for (auto* head : writers)
            for (auto* entry = head; entry != nullptr && error.isEmpty(); entry = entry->next)
                if (entry->errors != nullptr && entry->errors->hasFailed())
                    error = entry->errors->getFirstError();
    }

    if (error.isNotEmpty())
        noteWriteError (error);
}

juce::int64 RecorderThread::bytesNotYetOnDisk() const
{
    juce::int64 queued = 0;
    const juce::ScopedLock sl (writersLock);

    for (auto* head : writers)
        for (auto* entry = head; entry != nullptr; entry = entry->next)
            if (entry->stream != nullptr)
                queued += (juce::int64) entry->stream->getQueuedBytes();

    return queued;
}

void RecorderThread::updateTimeLeft()
{
    // What the writer thread has not written yet will take room too: counted as gone,
    // so that a disk that fills faster than its queue drains still pauses in time.
    freeBytes = outputPath.getBytesFreeOnVolume() - 1024 - bytesNotYetOnDisk();
    const auto now = recordedTime.load();

    // The free space above is refreshed with each call, but a new estimate waits until more than
    // one second of audio has been recorded since the last.
    if (now - timeOfLastEstimate <= 1.0)
        return;

    const auto free = freeBytes.load();
    const auto consumed = freeBytesAtLastEstimate - free;
    auto left = timeLeft.load();

    if (consumed != 0)
    {
        // Seconds per consumed byte times the bytes left: 2 seconds that used 352800 bytes, with
        // 352800000 free, give 2000 seconds. If space was freed meanwhile, consumed is negative
        // and so is the estimate, which is not accepted below.
        const auto estimate = (now - timeOfLastEstimate) / (double) consumed * (double) free;

        if (estimate > maxTimeLeft)
        {
            left = maxTimeLeft;
        }
        else
        {
            auto accepted = (juce::int64) (left - estimate) == 10;

            // Damps jumps in the display: the more was consumed, the more attempts it takes.
            // 352800 / 60000 gives 5, so starting from 0 the counter must reach 6, and until then
            // the old value counts down by one.
            if (! accepted)
                accepted = (juce::int64) (consumed / 60000) < ++estimateSkipCounter;

            if (accepted && estimate > 0.0)
            {
                left = estimate;
                estimateSkipCounter = 0;
            }
            else
            {
                left -= 1.0;
            }
        }
    }
    else if (left != 0.0 && left < maxTimeLeft)
    {
        // Nothing was consumed, so there is no rate to compute and the last value just runs down,
        // unless it is 0 or at its maximum.
        left -= 1.0;
    }

    timeLeft = juce::jlimit (0.0, maxTimeLeft, left);
    // The next estimate measures from here, whether or not this one was accepted.
    freeBytesAtLastEstimate = free;
    timeOfLastEstimate = now;
}

void RecorderThread::checkDiskSpace()
{
    // Tested after each segment, so a resume on a disk that is still full writes one segment and
    // then pauses again.
    if (freeBytes.load() < minSpaceLeft)
        pauseFromRecorder (true);
}
} // namespace rec
