#include "orva/engine/utility/orva_MediaAnalysis.h"

#include <cmath>
#include <cstdio>

#include "orva/core/audio/orva_Bpm.h"
#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/core/audio/orva_Peak.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PeakFileLocation.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/engine/media/orva_MediaFormatManager.h"

namespace orva
{
namespace
{
    constexpr double grainMs = 5.0;

    bool isUsableBpm (float value) noexcept
    {
        return std::isfinite (value) && value > 0.0f && value <= 1000.0f;
    }
} // namespace

MediaAnalysis::MediaAnalysis (const Vector<MediaReference*>& list, bool tempo, bool envelope)
    : media (list), computeTempo (tempo), computeEnvelope (envelope)
{
    ids.reserve (static_cast<size_t> (media.size()));

    for (auto* reference : media.getStorage())
    {
        ids.push_back (reference != nullptr ? reference->getID() : 0);

        if (reference != nullptr)
            reference->setAnalysingState (true, 0.0);
    }
}

MediaAnalysis::~MediaAnalysis()
{
    live->store (false);
    stop();
    removeAllActionListeners();
    const juce::ScopedLock sl (lock);
    bpm.reset();
    peak.reset();
    source.reset();
}

juce::String MediaAnalysis::progressMessage (int id, double progress)
{
    char digits[40];
    std::snprintf (digits, sizeof (digits), "%.9g", progress);
    return juce::String (id) + "p" + juce::String (digits);
}

void MediaAnalysis::cancel()
{
    const auto count = media.size();

    // The worker also stops the task once its list is used up: that end is no cancel,
    // and the last progress it posted, still queued, must reach its listeners.
    if (nextIndexShared.load() > count)
        return;

    live->store (false);
    removeAllActionListeners();

    // Runs on the message thread while a job may run; the marks are the message
    // thread's.

    for (int i = juce::jmax (0, nextIndexShared.load() - 1); i < count; ++i)
        if (auto* reference = media[i]; reference != nullptr && reference->exists())
            reference->setAnalysingState (false, 0.0);
}

int MediaAnalysis::getMediaBeingAnalysed() const
{
    const juce::ScopedLock sl (lock);
    return currentId;
}

std::vector<int> MediaAnalysis::getMediaIds() const
{
    const juce::ScopedLock sl (lock);
    const auto first = static_cast<size_t> (juce::jmax (0, nextIndexShared.load() - 1));

    if (first >= ids.size())
        return {};

    return std::vector<int> (ids.begin() + static_cast<std::ptrdiff_t> (first), ids.end());
}

juce::File MediaAnalysis::getPeakFile() const
{
    const juce::ScopedLock sl (lock);
    return PeakFileLocation::fileFor (location, PeakFileLocation::currentPeakFolder());
}

void MediaAnalysis::clearMarkLater (int mediaId)
{
    // The job must not wait for the message thread (which may be waiting in stop() for
    // the worker), and the reference may be gone by the time the message arrives: it is
    // found again by id there.
    juce::MessageManager::callAsync ([mediaId]
    {
        if (auto* model = CollectionModel::getInstance())
            if (auto* reference = model->getMediaReference (mediaId))
                reference->setAnalysingState (false, 0.0);
    });
}

void MediaAnalysis::tellMediumLater (int mediaId, const juce::String& message)
{
    // The broadcaster's listeners are changed on the message thread only (JUCE reads
    // them there unlocked while it delivers), so the medium is not one of them: its
    // progress goes to it by id, and stops once the analysis is cancelled or gone.
    juce::MessageManager::callAsync ([mediaId, message, token = live]
    {
        if (! token->load())
            return;
        if (auto* model = CollectionModel::getInstance())
            if (auto* reference = model->getMediaReference (mediaId))
                reference->actionListenerCallback (message);
    });
}

void MediaAnalysis::releaseCurrent()
{
    current = nullptr;
    source.reset();
}

bool MediaAnalysis::executeNextJob()
{
    const juce::ScopedLock sl (lock);

    const bool reading = source != nullptr && source->getTotalLength() > 0
                         && source->getNextReadPosition() < source->getTotalLength();

    if (! reading)
    {
        releaseCurrent();

        for (;;)
        {
            const auto count = media.size();

            if (nextIndexShared.load() >= count)
            {
                // Used up: nothing is left for cancel() to clear or the collection to keep.
                nextIndexShared = count + 1;
                currentId = 0;
                return false;
            }

            const auto index = nextIndexShared.fetch_add (1);
            auto* candidate = media[index];

            if (candidate == nullptr)
                continue;

            const auto candidateId = ids[static_cast<size_t> (index)];

            if (! candidate->exists() || ! juce::File (candidate->getLocation()).existsAsFile())
            {
                // A missing file is passed over; its mark would otherwise stay for good.
                clearMarkLater (candidateId);
                continue;
            }

            current = candidate;
            currentId = candidateId;

            if (! openCurrent())
            {
                clearMarkLater (currentId);
                releaseCurrent();
                return true;
            }

            break;
        }
    }

    const auto total = source->getTotalLength();
    const auto position = source->getNextReadPosition();
    const auto count = static_cast<int> (juce::jmin<juce::int64> (total - position, blockSize));

    juce::AudioSourceChannelInfo info (&block, 0, count);
    source->getNextAudioBlock (info);

    // The tempo detector reads the block before the envelope filters it in place.
    if (bpm != nullptr)
        bpm->processBlock (info);

    if (peak != nullptr)
        peak->processBlock (info);

    const auto progress = (double) source->getNextReadPosition() / (double) total;
    currentProgress = progress;
    totalProgress = totalProgress.load() + (double) count / ((double) total * (double) media.size());

    // The end is always told, even when the last block adds less than a hundredth.
    if (progress - lastReported >= 0.01 || (progress >= 1.0 && lastReported < 1.0))
    {
        const auto message = progressMessage (currentId, progress);
        sendActionMessage (message);
        tellMediumLater (currentId, message);
        lastReported = progress;
    }

    if (progress < 1.0)
        return true;

    finishCurrent();
    return true;
}

bool MediaAnalysis::openCurrent()
{
    location = current->getLocation();
    std::unique_ptr<juce::AudioFormatReader> reader (MediaFormatManager::getInstance()->createPreviewFor (juce::File (location)));

    if (reader == nullptr)
        return false;

    auto* r = reader.get();
    source = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);

    if (source->getTotalLength() <= 0)
        return false;

    bpm.reset();
    peak.reset();
    keptBpm = 0.0f;
    lastReported = 0.0;
    currentProgress = 0.0;

    if (computeTempo)
        bpm = std::make_unique<Bpm> (*r);

    if (computeEnvelope)
    {
        peak = std::make_unique<Peak> (r->lengthInSamples, r->sampleRate, grainMs);

        // The DJ's cues, loop and tempo in an existing peak file stay; only the arrays
        // are computed again.
        if (peak->loadPeaks (getPeakFile()))
        {
            keptBpm = isUsableBpm (peak->getBpm()) ? peak->getBpm() : 0.0f;
            peak->clear();
        }
    }

    return true;
}

void MediaAnalysis::finishCurrent()
{
    const auto estimate = bpm != nullptr ? bpm->getBpm() : 0.0f;
    const auto tempo = keptBpm != 0.0f ? keptBpm : estimate;

    if (peak != nullptr)
    {
        peak->setBpm (tempo);
        peak->normalize (1);

        // A failed write is not retried, so the default peak folder is made here too.
        const auto file = getPeakFile();

        if (file.getParentDirectory().createDirectory())
            peak->savePeaks (file);
    }

    if (tempo > 0.0f)
        if (auto* library = OrvaMediaLibrary::getInstance())
            library->setBpm (currentId, (double) tempo);

    clearMarkLater (currentId);
    releaseCurrent();
    lastReported = 0.0;
}
} // namespace orva
