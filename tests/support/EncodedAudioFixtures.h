#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <vector>

/** Audio fixtures made at test time: generated tones written with JUCE, converted by
    the standard command-line encoders, in folders that are removed afterwards. */
namespace fixtures
{
/** A fresh folder under the system's temporary folder, deleted with the object. */
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const juce::String& prefix = "tarsk");
    ~TemporaryFolder();

    const juce::File& getFolder() const { return folder; }
    juce::File getChildFile (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

/** Channel c is a sine of 440 x (c + 1) Hz at half scale, so every channel differs. */
juce::AudioBuffer<float> makeTone (int numChannels, int numSamples, double sampleRate);

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample = 16);

bool writeAiff (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample = 16);

/** A tone of the given length written as WAV and encoded by a command-line tool into
    `output` (by its extension: ".mp3" lame, ".ogg" oggenc, ".flac" flac, ".m4a", ".mp4"
    and ".aac" ffmpeg's AAC encoder, ADTS for ".aac"). `arguments` go to the tool
    before the file names (lame "--tt" ..., ffmpeg "-metadata" ...). */
bool encodeTone (const juce::File& output, int numChannels, double seconds, const juce::StringArray& arguments = {},
                 double sampleRate = 44100.0);

/** One track of a made collection: its file and the tags it was given. */
struct TaggedTrack
{
    juce::File file;
    juce::String title, artist, album, genre;
    int year = 0;
};

/** Tracks 1 to `count` in the folder, a short tone each, the formats in turn MP3 (lame),
    FLAC, Ogg Vorbis and M4A (ffmpeg), named "track<i>.<ext>", tagged from a fixed
    table: title "Song <i>", artist one of ten ("Ada Tone", "Bix Tone", ...), album one of
    five, genre one of four, year 1990 + i % 30. Empty when an encoder failed. */
std::vector<TaggedTrack> makeTaggedTracks (const juce::File& folder, int count, double seconds = 0.3);

/** Runs a Python script with the mutagen package, the path as sys.argv[1]; its output,
    trimmed, or "error: ..." when it failed. */
juce::String runMutagen (const juce::String& script, const juce::File& file);

/** SHA-256 of the file's bytes, in hexadecimal. */
juce::String fileHash (const juce::File& file);

/** Runs a tool and waits for it; the exit code, or -1 when it could not run or timed out. */
int runTool (const juce::StringArray& arguments, juce::String* output = nullptr, int timeoutMs = 120000);

/** ffmpeg -y -i input [arguments...] output, quietly. */
bool ffmpegConvert (const juce::File& input, const juce::File& output, const juce::StringArray& arguments);

/** The interleaved 16-bit samples that ffmpeg decodes from a file. */
std::vector<juce::int16> ffmpegDecodeToShorts (const juce::File& input);

/** trunc (duration x sampleRate) of the first audio stream as ffprobe reports it,
    computed exactly from the stream's ticks and time base; -1 when ffprobe gives none. */
juce::int64 ffprobeAudioLength (const juce::File& input, int sampleRate);
} // namespace fixtures
