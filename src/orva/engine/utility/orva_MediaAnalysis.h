#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "orva/engine/utility/orva_Task.h"
#include "orva/utility/orva_Vector.h"

namespace orva
{
class MediaReference;
class OfflineAudioProcess;
class Peak;
class Bpm;

/** Analyses a selection of collection media in the background, one block per job:
    tempo, then envelope, then the peak file and the collection's tempo.

    Progress reaches listeners as "<id>p<progress>" messages. The media's "being
    analysed" marks belong to the message thread: the constructor and cancel() change
    them directly, a job hands its changes over by medium id, looked up in the
    collection model when they arrive, so a reference that went away in between is
    never touched. A medium's existing peak file keeps its cues, loop and BPM; only its
    arrays are computed again.
*/
class MediaAnalysis : public Task,
                      public juce::ActionBroadcaster
{
public:
    static constexpr int blockSize = 32768;

    /** Marks every medium as being analysed; does not start. Message thread. */
    MediaAnalysis (const Vector<MediaReference*>& media, bool computeTempo, bool computeEnvelope);
    ~MediaAnalysis() override;

    /** Removes the listeners and clears the marks of the current and later media. */
    void cancel() override;
    bool executeNextJob() override;

    double getTotalProgress() const noexcept { return totalProgress.load(); }
    double getCurrentMediaProgress() const noexcept { return currentProgress.load(); }

    /** The current medium's id (0 before the first and after the last). */
    int getMediaBeingAnalysed() const;
    /** The ids of the current medium and of the later ones. */
    std::vector<int> getMediaIds() const;

    /** The peak file of the current medium: the one its loaded track and its state
        monitor use. */
    juce::File getPeakFile() const;

    /** The progress message of a medium. */
    static juce::String progressMessage (int id, double progress);

private:
    MediaReference* takeNext();
    bool openCurrent();
    void finishCurrent();
    void clearMarkLater (int mediaId);
    void tellMediumLater (int mediaId, const juce::String& message);
    void releaseCurrent();

    Vector<MediaReference*> media;
    std::vector<int> ids; // the media's ids, taken at construction
    // Index of the medium after the current one; read by cancel() while a job runs.
    std::atomic<int> nextIndexShared { 0 };
    MediaReference* current = nullptr;
    std::unique_ptr<juce::AudioFormatReaderSource> source;
    juce::AudioSampleBuffer block { 2, blockSize };
    std::atomic<double> totalProgress { 0.0 };
    std::atomic<double> currentProgress { 0.0 };
    double lastReported = 0.0;
    std::unique_ptr<Bpm> bpm;
    std::unique_ptr<Peak> peak;
    float keptBpm = 0.0f; // the BPM of the peak file found for the current medium
    const bool computeTempo;
    const bool computeEnvelope;
    juce::String location;
    int currentId = 0;
    juce::CriticalSection lock;
    // False once cancelled or gone: progress still queued for a medium is dropped.
    std::shared_ptr<std::atomic<bool>> live = std::make_shared<std::atomic<bool>> (true);

    JUCE_DECLARE_NON_COPYABLE (MediaAnalysis)
};
} // namespace orva
