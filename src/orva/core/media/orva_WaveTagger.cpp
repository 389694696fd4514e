#include "orva/core/media/orva_WaveTagger.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaLibrary.h"
#include "orva/core/media/orva_MediaProperties.h"
#include "orva/engine/media/orva_MediaFormatManager.h"

namespace orva
{
bool WaveTagger::readTag()
{
    auto& info = *mediaInfo;
    info.fileType = info.fileTypeCode == MediaLibrary::aiffFile ? "AIFF File" : "Wave File";
    info.friendlyName = info.name;

    const juce::File file (info.fullPath);
    auto* formats = MediaFormatManager::getInstance();

    if (! file.existsAsFile() || formats == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatReader> reader (formats->createReaderFor (file));

    // A header with no rate or no channels describes no audio, and one whose samples
    // cannot fit in the file describes a file that was cut.
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->numChannels == 0
        || reader->lengthInSamples * reader->numChannels * (juce::int64) (reader->bitsPerSample / 8) > file.getSize())
        return false;

    // In double precision: a single-precision product loses milliseconds on long files.
    info.totalTime = (juce::int64) ((double) reader->lengthInSamples * 1000.0 / reader->sampleRate);
    info.bitrate = (int) reader->bitsPerSample;
    info.sampleRate = juce::roundToInt (reader->sampleRate);
    info.channelMode = reader->numChannels == 1 ? "Mono" : "Stereo";
    info.durationText = MediaProperties::makeDurationText (info.totalTime);
    info.friendlyName = info.name + "\t\t(" + info.durationText + ")";
    return true;
}
} // namespace orva
