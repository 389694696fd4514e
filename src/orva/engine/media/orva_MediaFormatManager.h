#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

namespace orva
{
class ExtendedAudioFormatReader;
class MediaReference;
class MediaSource;

/** The decoding-format registry: which audio files the system decodes, and the reader
    chains a track is played and analysed from.

    Two lists of formats: the decks' (AAC and M4A decoded once into memory) and the
    previews' and analyses' (every format read in place). A deck chain is either
    streamed (sparse reader under an asynchronous reader) for formats that seek
    cheaply, or cached (the whole track in memory under an asynchronous reader) for
    those that cannot, within a third of the physical memory.

    A process-wide object created on first use under its own lock; once deleted it is
    not created again and getInstance yields null. Its format lists never change after
    construction, so they are read from any thread without a lock.
*/
class MediaFormatManager
{
public:
    enum LoadingError : int
    {
        noError = 0,
        fileTooBig = 1,
        unknownFormat = 2,
        invalidFile = 3,
        forcedLoadTooBig = 4,
        fileNotFound = 5
    };

    enum class ChainKind
    {
        streamed,
        cached,
        refused
    };

    struct ChainChoice
    {
        ChainKind kind;
        LoadingError error;
    };

    /** The budget for decoded copies when the physical memory size is unknown: 100 MiB. */
    static constexpr juce::int64 defaultDecodedCopyBudget = 104857600;

    /** Channels a chain accepts; more is taken for a damaged header. */
    static constexpr int maxNumChannels = 32;

    /** The registry, created on the first call; null after deleteInstance. */
    static MediaFormatManager* getInstance();

    /** Deletes the registry under the singleton lock and clears the instance. */
    static void deleteInstance();

    virtual ~MediaFormatManager();

    /** The deck's loaded track for a collection medium: its chain (built as
        createChainFor (media, error, false) builds it) under a new MediaSource; null with
        the error set when no chain can be made. The caller owns the source. */
    MediaSource* createSourceFor (const MediaReference& media, LoadingError& error, bool force);

    /** The deck's chain for a collection medium, or null with the error set: 3 when the
        reference names no medium, else as for a file. The caller owns the chain. */
    ExtendedAudioFormatReader* createChainFor (const MediaReference& media, LoadingError& error, bool force);

    /** The deck's chain for a file, or null with the error set: 5 for a missing file, 2
        when no deck format opens it, 1 when a track that must be decoded into memory
        does not fit, 4 when a forced in-memory load of a seekable format does not fit, 3
        for a track with no samples (or a header no track can have). */
    ExtendedAudioFormatReader* createChainFor (const juce::File& file, LoadingError& error, bool force);

    /** A streamed chain over the preview formats, or null when none opens the file.
        Callable from the message thread and the background task thread. */
    ExtendedAudioFormatReader* createPreviewFor (const juce::File& file);

    /** A plain reader from the deck formats, or null; the caller owns it. */
    juce::AudioFormatReader* createReaderFor (const juce::File& file);

    /** Tries every deck format on the stream in registration order, from the stream's
        position each time; deletes the stream when none opens it. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream);

    /** The text of an error, in the current language. */
    static juce::String getErrorText (LoadingError error);

    /** What a third of the physical memory allows for decoded copies, in bytes;
        defaultDecodedCopyBudget when the size is unknown (0). */
    static juce::int64 getDecodedCopyBudget (juce::int64 physicalMemoryMegabytes);

    /** Bytes of a decoded 16-bit copy of a track. */
    static juce::int64 getDecodedCopySize (juce::int64 lengthInSamples, int numChannels);

    /** Which chain a track gets on a deck, from its format's seekability, the force flag,
        its size and the physical memory. */
    static ChainChoice chooseChain (bool seekable, bool force, juce::int64 lengthInSamples, int numChannels,
                                    juce::int64 physicalMemoryMegabytes);

    /** True for the formats whose readers seek cheaply: WAV, AIFF, FLAC, Ogg Vorbis, MP3
        and the previews' AAC/M4A format. */
    static bool isSeekableFormat (const juce::AudioFormat* format);

    juce::AudioFormatManager& getDeckFormats() noexcept { return *deckFormats; }
    juce::AudioFormatManager& getPreviewFormats() noexcept { return *previewFormats; }

private:
    MediaFormatManager();

    void registerFormats();
    void registerPreviewFormats();

    static juce::AudioFormatReader* openReader (juce::AudioFormatManager& formats, const juce::File& file,
                                                juce::AudioFormat*& openedBy);
    static ExtendedAudioFormatReader* makeStreamedChain (juce::AudioFormatReader* reader);

    std::unique_ptr<juce::AudioFormatManager> deckFormats;
    std::unique_ptr<juce::AudioFormatManager> previewFormats;

    JUCE_DECLARE_NON_COPYABLE (MediaFormatManager)
};
} // namespace orva
