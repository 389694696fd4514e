/*
 * Runs an import in two passes on the worker thread. The first expands the given paths into one
 * list of accepted files, in the order given and without dropping duplicates; the second hands the
 * entries one by one to the subclass. The list must be finished before the second pass starts,
 * because its length is the divisor of the progress. A stop request ends either pass.
 */
#include "orva/core/media/orva_FileImportThread.h"

#include "orva/core/media/orva_MediaLibrary.h"

namespace orva
{
namespace
{
    constexpr int threadStopTimeoutMs = 10000;

    // The walk pauses 1 ms per 10 ms of work: enough for the window to repaint, while a
    // pause per entry would cost 50 s over 50,000 entries.
    constexpr double walkSliceMs = 10.0;
} // namespace

FileImportThread::FileImportThread (const juce::String& path)
    : FileImportThread (juce::StringArray (path))
{
}

FileImportThread::FileImportThread (const juce::StringArray& pathsToImport)
    : OrvaThreadWithProgressWindow ("File Import", true, threadStopTimeoutMs),
      paths (pathsToImport),
      filter (MediaLibrary::getExtendedAudioFilesFilter(), {}, "Audio Files")
{
    files.reserve (8);
}

FileImportThread::~FileImportThread()
{
    // The worker has returned before the entries it reads go.
    signalThreadShouldExit();
    waitForThreadToExit (-1);

    while (! files.empty())
        files.pop_back();
}

void FileImportThread::run()
{
    for (auto& path : paths)
    {
        if (threadShouldExit())
            break;

        // A relative or empty path is passed over, since juce::File would resolve it against the
        // current working directory.
        if (! juce::File::isAbsolutePath (path))
            continue;

        const juce::File file (path);

        // The filter looks at the name only, so a listed path with an accepted extension enters
        // the list even when no such file exists.
        if (file.isDirectory())
            importFromDirectory (file);
        else if (filter.isFileSuitable (file))
            files.push_back (std::make_unique<juce::File> (file));
    }

    const auto n = (int) files.size();

    // With 4 files the progress reads 0, 0.25, 0.5 and 0.75. An empty list never reaches the
    // division.
    for (int i = 0; i < n && ! threadShouldExit(); ++i)
    {
        setProgress ((double) i / (double) n);
        setStatusMessage (files[(size_t) i]->getFileName());
        execute (files[(size_t) i]->getFullPathName());
    }
}

void FileImportThread::importFromDirectory (const juce::File& folder)
{
    setStatusMessage ("Scanning Directory");
    auto lastPause = juce::Time::getMillisecondCounterHiRes();

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*",
                                                            juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                                            juce::File::FollowSymlinks::noCycles))
    {
        // Files found so far stay in the list, but the same stop request keeps run() from
        // importing them.
        if (threadShouldExit())
            return;

        if (filter.isFileSuitable (entry.getFile()))
            files.push_back (std::make_unique<juce::File> (entry.getFile()));

        setProgress (entry.getEstimatedProgress());

        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (now - lastPause >= walkSliceMs)
        {
            juce::Thread::sleep (1);
            lastPause = juce::Time::getMillisecondCounterHiRes();
        }
    }

    setProgress (1.0);
}
} // namespace orva
