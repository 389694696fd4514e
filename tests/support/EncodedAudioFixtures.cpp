/*
 * Makes audio files by writing a generated tone to WAV and passing it to command-line encoders,
 * and inspects files with other tools. encodeTone joins makeTone, writeWav and runTool, and
 * makeTaggedTracks repeats it for a whole set of tracks. The external programs all go through
 * runTool, which blocks until they end, so the tools must be installed. Failures come back as
 * values, such as false, -1 or an empty list, rather than as exceptions.
 */
#include "support/EncodedAudioFixtures.h"

namespace fixtures
{
// The random part keeps test processes that run at the same time out of each other's folders.
TemporaryFolder::TemporaryFolder (const juce::String& prefix)
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile (prefix + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), {}, false))
{
    folder.createDirectory();
}

// Files handed out from this folder are gone once the object is destroyed, so it must outlive
// their use.
TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

juce::AudioBuffer<float> makeTone (int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
    {
        // Each channel has its own pitch, 440 Hz, then 880 Hz and so on, so swapped or mixed
        // channels can be noticed.
        const auto step = juce::MathConstants<double>::twoPi * 440.0 * (c + 1) / sampleRate;

        for (int i = 0; i < numSamples; ++i)
            audio.setSample (c, i, (float) (0.5 * std::sin (step * i)));
    }

    return audio;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample)
{
    // FileOutputStream appends to an existing file, so old content has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));

    // No writer is made for an unsupported bit depth. The stream then still belongs to the
    // unique_ptr, which closes it.
    if (writer == nullptr)
        return false;

    // The writer now owns the stream; without this release it would be deleted twice. The writer
    // completes the header when it is destroyed, so the file is whole only after the return.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// Follows the same steps and ownership transfer as writeWav, but accepts fewer bit depths: 32
// works there and yields no writer here.
bool writeAiff (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    juce::AiffAudioFormat aiff;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        aiff.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

bool encodeTone (const juce::File& output, int numChannels, double seconds, const juce::StringArray& arguments, double sampleRate)
{
    // For "tagged.mp3" this is "tagged-source.wav". Outputs that differ only in extension share
    // it, so they must be encoded one after another.
    const auto wav = output.getSiblingFile (output.getFileNameWithoutExtension() + "-source.wav");

    if (! writeWav (wav, makeTone (numChannels, (int) (seconds * sampleRate), sampleRate), sampleRate))
        return false;

    const auto extension = output.getFileExtension().toLowerCase();
    const auto in = wav.getFullPathName();
    const auto out = output.getFullPathName();
    juce::StringArray command;
    // Removing an old result means that the existence check at the end proves this run wrote the
    // file.
    output.deleteFile();

    // The extension picks the encoder, and anything unknown goes to ffmpeg as AAC. Its input is
    // named already here because ffmpeg applies options to the file that follows them; the
    // caller's arguments must come after the input to affect the output.
    if (extension == ".mp3")
        command.addArray ({ "lame", "--quiet" });
    else if (extension == ".ogg")
        command.addArray ({ "oggenc", "-Q" });
    else if (extension == ".flac")
        command.addArray ({ "flac", "-s", "-f" });
    else
        command.addArray ({ "ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", in, "-c:a", "aac", "-b:a", "128k" });

    command.addArray (arguments);

    // lame takes input then output by position, while oggenc and flac name the output with -o.
    if (extension == ".mp3")
        command.addArray ({ in, out });
    else if (extension == ".ogg" || extension == ".flac")
        command.addArray ({ "-o", out, in });
    else
    {
        if (extension == ".aac")
            command.addArray ({ "-f", "adts" });

        command.add (out);
    }

    const auto ok = runTool (command) == 0 && output.existsAsFile();
    // The intermediate WAV is removed whether or not the encoder succeeded.
    wav.deleteFile();
    return ok;
}

std::vector<TaggedTrack> makeTaggedTracks (const juce::File& folder, int count, double seconds)
{
    static const char* const artists[] = { "Ada Tone", "Bix Tone", "Cyd Tone", "Dov Tone", "Eli Tone",
                                           "Fay Tone", "Gus Tone", "Hal Tone", "Ida Tone", "Jon Tone" };
    static const char* const albums[] = { "Low Sun", "Night Bus", "Blue Hour", "Deep Water", "Late Show" };
    static const char* const genres[] = { "House", "Techno", "Disco", "Ambient" };
    static const char* const extensions[] = { "mp3", "flac", "ogg", "m4a" };

    std::vector<TaggedTrack> tracks;
    for (int i = 1; i <= count; ++i)
    {
        TaggedTrack t;
        t.title = "Song " + juce::String (i);
        // The cycles are linked: an artist always has the same album, and a genre always the same
        // file type. Track 12 gets artist 2, album 2, genre 0, year 2002 and extension index 11 %
        // 4 = 3, m4a.
        t.artist = artists[i % 10];
        t.album = albums[i % 5];
        t.genre = genres[i % 4];
        t.year = 1990 + i % 30;
        const juce::String extension = extensions[(i - 1) % 4];
        t.file = folder.getChildFile ("track" + juce::String (i) + "." + extension);
        const auto year = juce::String (t.year);

        juce::StringArray tags;
        // Each encoder has its own tag options, so the same five values are spelled four ways.
        if (extension == "mp3")
            tags = { "--tt", t.title, "--ta", t.artist, "--tl", t.album, "--tg", t.genre, "--ty", year };
        else if (extension == "flac")
            tags = { "-T", "TITLE=" + t.title, "-T", "ARTIST=" + t.artist, "-T", "ALBUM=" + t.album,
                     "-T", "GENRE=" + t.genre, "-T", "DATE=" + year };
        else if (extension == "ogg")
            tags = { "-t", t.title, "-a", t.artist, "-l", t.album, "-G", t.genre, "-d", year };
        else
            tags = { "-metadata", "title=" + t.title, "-metadata", "artist=" + t.artist, "-metadata", "album=" + t.album,
                     "-metadata", "genre=" + t.genre, "-metadata", "date=" + year };

        // All or nothing: one failed track empties the result, though files already made stay in
        // the folder.
        if (! encodeTone (t.file, 2, seconds, tags))
            return {};
        tracks.push_back (t);
    }
    return tracks;
}

juce::String runMutagen (const juce::String& script, const juce::File& file)
{
    // The script finds the file's path in sys.argv[1]. Error output is captured too, so a Python
    // traceback ends up in the text after "error: ".
    juce::String text;
    // The system's Python, which has the Debian package; another one may come first on the PATH.
    const auto code = runTool ({ "/usr/bin/python3", "-c", script, file.getFullPathName() }, &text);
    return code == 0 ? text.trim() : "error: " + text.trim();
}

juce::String fileHash (const juce::File& file)
{
    juce::String text;
    runTool ({ "sha256sum", file.getFullPathName() }, &text);
    // sha256sum prints the hash, a gap and the file name; only the hash is kept.
    return text.upToFirstOccurrenceOf (" ", false, false);
}

int runTool (const juce::StringArray& arguments, juce::String* output, int timeoutMs)
{
    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;

    // Reading comes before waiting, since a child with much output would otherwise block on a full
    // pipe. The read lasts until the output closes, so timeoutMs limits only the wait after it.
    const auto text = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return -1;
    }

    // Reached only when the process has ended; after a -1 the caller's string is unchanged.
    if (output != nullptr)
        *output = text;

    return (int) process.getExitCode();
}

bool ffmpegConvert (const juce::File& input, const juce::File& output, const juce::StringArray& arguments)
{
    // The caller's arguments land between input and output, so ffmpeg applies them to the output.
    juce::StringArray command { "ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", input.getFullPathName() };
    command.addArray (arguments);
    command.add (output.getFullPathName());
    return runTool (command) == 0 && output.existsAsFile();
}

std::vector<juce::int16> ffmpegDecodeToShorts (const juce::File& input)
{
    const auto raw = input.getSiblingFile (input.getFileNameWithoutExtension() + "-decoded.raw");

    // Takes the first audio stream only and writes headerless 16-bit samples, so the file's bytes
    // are the samples, with channels interleaved.
    if (! ffmpegConvert (input, raw, { "-map", "0:a:0", "-f", "s16le", "-acodec", "pcm_s16le" }))
        return {};

    juce::MemoryBlock block;
    raw.loadFileAsData (block);
    raw.deleteFile();

    // The division drops an incomplete last sample: 7 bytes give 3 values.
    std::vector<juce::int16> samples (block.getSize() / sizeof (juce::int16));
    std::memcpy (samples.data(), block.getData(), samples.size() * sizeof (juce::int16));
    return samples;
}

juce::int64 ffprobeAudioLength (const juce::File& input, int sampleRate)
{
    juce::String text;

    if (runTool ({ "ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=duration_ts,time_base",
                   "-of", "default=noprint_wrappers=1", input.getFullPathName() },
                 &text)
        != 0)
        return -1;

    // A tick count of -1 marks a duration that was not reported.
    juce::int64 ticks = -1, numerator = 0, denominator = 0;

    for (auto line : juce::StringArray::fromLines (text))
    {
        line = line.trim();

        // "N/A" would parse as 0 and pass for an empty stream, so it is left as unknown.
        if (line.startsWith ("duration_ts=") && line.fromFirstOccurrenceOf ("=", false, false) != "N/A")
            ticks = line.fromFirstOccurrenceOf ("=", false, false).getLargeIntValue();
        else if (line.startsWith ("time_base="))
        {
            numerator = line.fromFirstOccurrenceOf ("=", false, false).upToFirstOccurrenceOf ("/", false, false).getLargeIntValue();
            denominator = line.fromFirstOccurrenceOf ("/", false, false).getLargeIntValue();
        }
    }

    if (ticks < 0 || numerator <= 0 || denominator <= 0)
        return -1;

    // Multiplies before dividing to keep precision, in 128 bits because the product can exceed 64.
    // 22050 ticks of 1/44100 at 48000 Hz give 24000 samples; fractions are cut off.
    return (juce::int64) ((__int128) ticks * numerator * sampleRate / denominator);
}
} // namespace fixtures
