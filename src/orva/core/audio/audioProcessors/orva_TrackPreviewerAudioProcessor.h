#pragma once

#include "orva/core/audio/audioProcessors/orva_GainStageAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_MutingAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_OrvaAudioProcessor.h"
#include "orva/core/audio/audioProcessors/orva_VuMeterAudioProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace orva
{
/** Plays the track the user pre-listens to in the browser, looping, independently of the
    decks, and adds it to the buffer it is given: the session feeds that buffer to the
    mixer's cue bus, so a preview is heard on the headphones only.

    Its controller (the preview player) loads files, starts and stops playback and reads
    the position, always on the message thread. The file is read ahead on a thread of the
    previewer's own, so a block only copies from memory.
*/
class TrackPreviewerAudioProcessor : public OrvaAudioProcessor,
                                     public juce::ChangeListener
{
public:
    static constexpr int readAheadBufferSize = 16384;

    /** An empty path loads nothing. */
    explicit TrackPreviewerAudioProcessor (const juce::String& filePath);
    ~TrackPreviewerAudioProcessor() override;

    /** Message thread. Loads the file, looping; true when it is loaded. The path already
        loaded returns true and keeps the play position. A missing file returns false and
        keeps what was loaded; a file that cannot be decoded, or is empty, returns false
        and leaves the previewer silent. A path is remembered only once it loaded, so a
        retry after a failure tries again. */
    bool setFile (const juce::String& filePath);
    /** Message thread: drops the loaded file, leaving the previewer silent with a length
        of 0, so a later play() cannot bring back a track the user has left. */
    void unloadFile();
    /** Message thread: the relative position (0..1) from which play starts; moves there now. */
    void setStartPosition (double relativePosition);
    /** Message thread. */
    void play();
    /** Message thread. */
    void stop();

    bool isPlaying() const { return transport.isPlaying(); }
    bool isPlayingRequested() const noexcept { return playing.load(); }
    /** The relative play position after the last block. */
    double getPosition() const noexcept { return position.load(); }
    double getStartPosition() const noexcept { return startPosition.load(); }
    int getTotalLength() const noexcept { return totalLength.load(); }
    const juce::String& getCurrentFile() const noexcept { return currentFile; }

    /** The preview gain: the preview strip's knob sets twice its position (0.5 is unity). */
    GainStageAudioProcessor& getGainStageAudioProcessor() noexcept { return gain; }
    MutingAudioProcessor& getMutingAudioProcessor() noexcept { return mute; }
    VuMeterAudioProcessor& getVuMeterAudioProcessor() noexcept { return vuMeter; }
    juce::AudioTransportSource& getTransport() noexcept { return transport; }

    /** Under AudioIO's lock. */
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    /** Under AudioIO's lock. */
    void releaseResources() override;
    /** Audio thread: adds the preview to channels 0 and 1. Takes the transport's lock. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** Message thread: passes the transport's starts and stops on at once. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    // Declared first so it outlives the transport that reads ahead on it.
    juce::TimeSliceThread readAheadThread { "Track previewer read-ahead" };
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::AudioTransportSource transport;
    juce::AudioSampleBuffer blockBuffer { 2, 0 };
    VuMeterAudioProcessor vuMeter { 2, 0.4f, 0.8f, 2.0f };
    GainStageAudioProcessor gain { 2 };
    MutingAudioProcessor mute;
    std::atomic<bool> playing { false };
    std::atomic<double> position { 0.0 };
    std::atomic<double> startPosition { 0.0 };
    std::atomic<int> totalLength { 0 };
    juce::String currentFile;

    JUCE_DECLARE_NON_COPYABLE (TrackPreviewerAudioProcessor)
};
} // namespace orva
