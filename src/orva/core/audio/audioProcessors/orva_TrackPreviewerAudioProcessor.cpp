#include "orva/core/audio/audioProcessors/orva_TrackPreviewerAudioProcessor.h"

#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/engine/media/orva_MediaFormatManager.h"

#include <cmath>

namespace orva
{
TrackPreviewerAudioProcessor::TrackPreviewerAudioProcessor (const juce::String& filePath)
    : OrvaAudioProcessor ("trackPreviewer", 0, 2)
{
    readAheadThread.startThread();
    setFile (filePath);
    transport.addChangeListener (this);
}

TrackPreviewerAudioProcessor::~TrackPreviewerAudioProcessor()
{
    transport.removeChangeListener (this);
    transport.releaseResources();
    transport.setSource (nullptr);
    readerSource.reset();
    readAheadThread.stopThread (1000);
}

bool TrackPreviewerAudioProcessor::setFile (const juce::String& filePath)
{
    if (filePath.isEmpty())
        return false;

    if (filePath == currentFile)
        return true;

    const juce::File file (filePath);

    if (! file.existsAsFile())
        return false;

    std::unique_ptr<juce::AudioFormatReader> reader;

    if (auto* formats = MediaFormatManager::getInstance())
        reader.reset (formats->createPreviewFor (file));

    std::unique_ptr<juce::AudioFormatReaderSource> previous (readerSource.release());
    bool loaded = false;

    if (reader != nullptr && reader->lengthInSamples != 0)
    {
        const double fileRate = reader->sampleRate;
        readerSource = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
        readerSource->setLooping (true);
        transport.setSource (readerSource.get(), readAheadBufferSize, &readAheadThread, fileRate);
        loaded = true;
    }
    else
    {
        transport.setSource (nullptr);
    }

    totalLength = static_cast<int> (transport.getTotalLength());
    // The transport has let go of the previous source.
    previous.reset();
    currentFile = loaded ? filePath : juce::String();

    // A new source leaves the transport stopped; a preview that was playing goes on from
    // here rather than from the audio thread, whose start would post the change message.
    if (loaded && playing.load())
        transport.start();

    return loaded;
}

void TrackPreviewerAudioProcessor::unloadFile()
{
    // The transport lets go of the source under its own lock before the source goes.
    transport.setSource (nullptr);
    readerSource.reset();
    totalLength = 0;
    currentFile = juce::String();
}

void TrackPreviewerAudioProcessor::setStartPosition (double relativePosition)
{
    // Seek first: a block that reads the start position after this store then reads the
    // new play position too (see processBlock).
    transport.setNextReadPosition (static_cast<juce::int64> (std::llround (static_cast<double> (transport.getTotalLength()) * relativePosition)));
    startPosition = relativePosition;
}

void TrackPreviewerAudioProcessor::play()
{
    transport.setNextReadPosition (static_cast<juce::int64> (std::llround (totalLength.load() * startPosition.load())));
    transport.start();
    playing = true;
}

void TrackPreviewerAudioProcessor::stop()
{
    playing = false;
    transport.stop();
}

void TrackPreviewerAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &transport)
        sendSynchronousChangeMessage();
}

void TrackPreviewerAudioProcessor::prepareToPlay (double sampleRate, int estimatedSamplesPerBlock)
{
    transport.prepareToPlay (estimatedSamplesPerBlock, sampleRate);
    // The transport counts at the device's rate, which may differ from the file's.
    totalLength = static_cast<int> (transport.getTotalLength());
    gain.prepareToPlay (sampleRate, estimatedSamplesPerBlock);
    blockBuffer.setSize (2, 2 * estimatedSamplesPerBlock, false, true, false);
    vuMeter.prepareToPlay (sampleRate, estimatedSamplesPerBlock);
}

void TrackPreviewerAudioProcessor::releaseResources()
{
    transport.releaseResources();
    gain.releaseResources();
    vuMeter.releaseResources();
}

void TrackPreviewerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    // Read before the play position: a start position set meanwhile on the message thread
    // must not be overwritten by this block's older one, or the next play starts there.
    double startBefore = startPosition.load();

    // The transport is started and stopped on the message thread only: its start posts a
    // change message, and its stop waits for this thread. A block that comes while a new
    // file replaces the source, before play goes on, is silent.
    blockBuffer.setSize (2, numSamples, false, false, true);
    transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&blockBuffer, 0, numSamples));

    gain.processBlock (blockBuffer, midi);
    mute.getVolumeStageAudioProcessor().processBlock (blockBuffer, midi);
    vuMeter.processBlock (blockBuffer, midi);

    for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
        buffer.addFrom (channel, 0, blockBuffer, channel, 0, numSamples);

    const int length = totalLength.load();
    const double relative = length != 0 ? static_cast<double> (transport.getNextReadPosition()) / length : 0.0;
    position = relative;
    startPosition.compare_exchange_strong (startBefore, relative);
}
} // namespace orva
