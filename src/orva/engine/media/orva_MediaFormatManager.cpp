/*
 * Opens audio files with the first registered format that accepts them and wraps the reader in
 * stages for playback or preview. A deck load runs from media reference to file to reader, then
 * chooses between streaming, a decoded copy in memory and refusal, and checks the header before
 * any stage is built. Previews use their own format set and go straight to streaming. Failures
 * return null, with a LoadingError where the caller supplies one.
 */
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/player/orva_MediaSource.h"

#include <cmath>
#include <limits>

#include "orva/core/audio/orva_AsynchronousAudioFormatReader.h"
#include "orva/core/audio/orva_CachedAudioReader.h"
#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/core/audio/orva_MP3AudioFormatMPG123.h"
#include "orva/core/audio/orva_SparseAudioFormatReader.h"
#include "orva/core/media/orva_MediaReference.h"
#include "signal/oip_UMCAudioFormat.h"

namespace orva
{
namespace
{
juce::CriticalSection singletonLock;
MediaFormatManager* singletonInstance = nullptr;
// Stays true after deletion, so getInstance() then answers null instead of creating a second
// manager during shutdown.
bool singletonCreated = false;

constexpr int streamBufferSize = 4096;

bool isAacFormat (const juce::AudioFormat* format)
{
    auto* mutableFormat = const_cast<juce::AudioFormat*> (format);
    // Two tests are needed because the seekable variant is recognised through its own helper,
    // which takes a non-const pointer; hence the cast.
    return dynamic_cast<const oip::UMCAudioFormat*> (format) != nullptr || oip::isSeekableUMCAudioFormat (mutableFormat);
}

/** A format gets a file when its extension is one of the format's. The collection also
    takes ".mp4" files, which hold AAC like ".m4a" ones: the AAC formats get those too. */
bool claimsFile (const juce::AudioFormat* format, const juce::File& file)
{
    auto* mutableFormat = const_cast<juce::AudioFormat*> (format);
    return mutableFormat->canHandleFile (file) || (file.hasFileExtension (".mp4") && isAacFormat (format));
}

bool hasChannelsTheChainsCarry (const juce::AudioFormatReader& reader)
{
    // Compared unsigned: a damaged header can give a count that is negative as an int.
    return reader.numChannels > 0 && reader.numChannels <= (unsigned int) MediaFormatManager::maxNumChannels;
}

/** Headers no playable track has: no channel or more than the chains carry, no usable
    rate, or more samples than a deck position can address. A damaged file can claim
    any of these, and the chains would act on them (buffers per channel, positions in
    int, conversions dividing by the rate). */
bool describesPlayableTrack (const juce::AudioFormatReader& reader)
{
    // The int limit of 2147483647 samples is about 13.5 hours at 44100 Hz. The finiteness test
    // matters because an infinite rate would pass the comparison with 0.
    return reader.lengthInSamples > 0
        && reader.lengthInSamples <= std::numeric_limits<int>::max()
        && hasChannelsTheChainsCarry (reader)
        && std::isfinite (reader.sampleRate) && reader.sampleRate > 0;
}
} // namespace

//==============================================================================
MediaFormatManager* MediaFormatManager::getInstance()
{
    const juce::ScopedLock lock (singletonLock);
    if (! singletonCreated)
    {
        singletonCreated = true;
        singletonInstance = new MediaFormatManager();
    }
    return singletonInstance;
}

void MediaFormatManager::deleteInstance()
{
    const juce::ScopedLock lock (singletonLock);
    delete singletonInstance;
    singletonInstance = nullptr;
}

MediaFormatManager::MediaFormatManager()
{
    registerFormats();
    registerPreviewFormats();
}

MediaFormatManager::~MediaFormatManager()
{
    // deleteInstance() already holds this lock when it deletes the object; juce::CriticalSection
    // is re-entrant, so the same thread can take it again.
    const juce::ScopedLock lock (singletonLock);
    if (singletonInstance == this)
        singletonInstance = nullptr;
    previewFormats.reset();
    deckFormats.reset();
}

void MediaFormatManager::registerFormats()
{
    // The format manager owns what is registered, and `false` leaves the default format unchanged.
    // Registration order is also the order in which openReader() tries formats, so the basic ones
    // come first.
    deckFormats = std::make_unique<juce::AudioFormatManager>();
    deckFormats->registerBasicFormats();
    deckFormats->registerFormat (new MP3AudioFormatMPG123(), false);
    deckFormats->registerFormat (oip::createUMCAudioFormat(), false);
}

void MediaFormatManager::registerPreviewFormats()
{
    previewFormats = std::make_unique<juce::AudioFormatManager>();
    previewFormats->registerBasicFormats();
    previewFormats->registerFormat (new MP3AudioFormatMPG123(), false);
    // Preview chains are streamed without asking isSeekableFormat(), so this set registers the
    // seekable AAC format where the deck set has the other one.
    previewFormats->registerFormat (oip::createSeekableUMCAudioFormat(), false);
}

//==============================================================================
bool MediaFormatManager::isSeekableFormat (const juce::AudioFormat* format)
{
    if (format == nullptr)
        return false;

    // A list of accepted types: a format missing here counts as not seekable, so chooseChain()
    // gives it a decoded copy or a refusal, never streaming.
    return dynamic_cast<const juce::WavAudioFormat*> (format) != nullptr
        || dynamic_cast<const juce::AiffAudioFormat*> (format) != nullptr
        || dynamic_cast<const juce::OggVorbisAudioFormat*> (format) != nullptr
        || dynamic_cast<const juce::FlacAudioFormat*> (format) != nullptr
        || dynamic_cast<const MP3AudioFormatMPG123*> (format) != nullptr
        || oip::isSeekableUMCAudioFormat (const_cast<juce::AudioFormat*> (format));
}

juce::int64 MediaFormatManager::getDecodedCopyBudget (juce::int64 physicalMemoryMegabytes)
{
    // A third of physical memory, in bytes: 8192 MB gives 2863311530. Zero or a negative size,
    // meaning no usable figure, ends as 0 and selects the default budget.
    const auto budget = juce::jmax ((juce::int64) 0, physicalMemoryMegabytes) * 1048576 / 3;
    return budget == 0 ? defaultDecodedCopyBudget : budget;
}

juce::int64 MediaFormatManager::getDecodedCopySize (juce::int64 lengthInSamples, int numChannels)
{
    // Two bytes per sample and channel: five stereo minutes at 44100 Hz are 13230000 samples, so
    // 52920000 bytes.
    return 2 * lengthInSamples * (juce::int64) numChannels;
}

// `force` asks for a decoded copy of a file that could be streamed; for other files it changes
// nothing, as they need the copy anyway. With 8192 MB of memory, a stereo track at 44100 Hz fits
// up to about 4.5 hours.
MediaFormatManager::ChainChoice MediaFormatManager::chooseChain (bool seekable, bool force, juce::int64 lengthInSamples,
                                                                 int numChannels, juce::int64 physicalMemoryMegabytes)
{
    if (seekable && ! force)
        return { ChainKind::streamed, noError };

    if (getDecodedCopySize (lengthInSamples, numChannels) <= getDecodedCopyBudget (physicalMemoryMegabytes))
        return { ChainKind::cached, noError };

    // The error tells the two cases apart: a seekable file gets here only when forced, and could
    // still be loaded without force.
    return { ChainKind::refused, seekable ? forcedLoadTooBig : fileTooBig };
}

//==============================================================================
juce::AudioFormatReader* MediaFormatManager::openReader (juce::AudioFormatManager& formats, const juce::File& file,
                                                         juce::AudioFormat*& openedBy)
{
    openedBy = nullptr;

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);

        if (! claimsFile (format, file))
            continue;

        // Each candidate gets a fresh stream, since a format that refused the file has already
        // consumed and deleted its own.
        auto fileStream = file.createInputStream();
        if (fileStream == nullptr)
            continue;

        // The reader takes the stream over, and the format deletes it when it refuses the file.
        auto* stream = new juce::BufferedInputStream (fileStream.release(), streamBufferSize, true);

        if (auto* reader = format->createReaderFor (stream, true))
        {
            openedBy = format;
            return reader;
        }
    }

    return nullptr;
}

// Callers release() their reader into this call, so ownership passes with it. The stages are built
// from the inside out, with the extended reader as the one the caller sees.
ExtendedAudioFormatReader* MediaFormatManager::makeStreamedChain (juce::AudioFormatReader* reader)
{
    auto* sparse = new SparseAudioFormatReader (reader, true);
    auto* asynchronous = new AsynchronousAudioFormatReader (sparse, true);
    return new ExtendedStreamedAudioFormatReader (asynchronous);
}

MediaSource* MediaFormatManager::createSourceFor (const MediaReference& media, LoadingError& error, bool force)
{
    auto* chain = createChainFor (media, error, force);
    // A null source leaves the reason in `error`, as set by createChainFor().
    return chain != nullptr ? new MediaSource (media, chain) : nullptr;
}

ExtendedAudioFormatReader* MediaFormatManager::createChainFor (const MediaReference& media, LoadingError& error, bool force)
{
    error = noError;

    if (! media.exists())
    {
        error = invalidFile;
        return nullptr;
    }

    const auto location = media.getLocation();

    // juce::File expects an absolute path, so a relative location is reported as not found before
    // a File is made from it.
    if (! juce::File::isAbsolutePath (location))
    {
        error = fileNotFound;
        return nullptr;
    }

    return createChainFor (juce::File (location), error, force);
}

ExtendedAudioFormatReader* MediaFormatManager::createChainFor (const juce::File& file, LoadingError& error, bool force)
{
    error = noError;

    juce::AudioFormat* format = nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader (openReader (*deckFormats, file, format));

    if (reader == nullptr)
    {
        // An existing file that no format accepts, or that cannot be opened for reading, is an
        // unknown format; only an absent one is not found.
        error = file.existsAsFile() ? unknownFormat : fileNotFound;
        return nullptr;
    }

    // Works on the raw header values: a length of 0 costs 0 bytes, passes the budget and is turned
    // down as invalid further on. On every early return the unique_ptr deletes the reader.
    const auto choice = chooseChain (isSeekableFormat (format), force, reader->lengthInSamples,
                                     (int) reader->numChannels, juce::SystemStats::getMemorySizeInMegabytes());

    if (choice.kind == ChainKind::refused)
    {
        error = choice.error;
        return nullptr;
    }

    // Checked before any stage is built: the stages size their buffers from the header.
    if (! describesPlayableTrack (*reader))
    {
        error = invalidFile;
        return nullptr;
    }

    if (choice.kind == ChainKind::streamed)
        return makeStreamedChain (reader.release());

    auto cached = std::make_unique<CachedAudioReader> (reader.release());

    // The budget allowed the copy but the system refused its memory: the same as too big.
    if (! cached->hasCache())
    {
        // Same rule as in chooseChain(): a seekable file reaches the cached path only through
        // `force`.
        error = isSeekableFormat (format) ? forcedLoadTooBig : fileTooBig;
        return nullptr;
    }

    auto* asynchronous = new AsynchronousAudioFormatReader (cached.release(), true);
    return new ExtendedCachedAudioFormatReader (asynchronous);
}

// Ignores the memory budget because nothing is decoded in full, and reports every failure as null
// without a reason.
ExtendedAudioFormatReader* MediaFormatManager::createPreviewFor (const juce::File& file)
{
    juce::AudioFormat* format = nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader (openReader (*previewFormats, file, format));

    // No length rule here, but a damaged header must not size the sparse buffers.
    if (reader == nullptr || ! hasChannelsTheChainsCarry (*reader) || reader->lengthInSamples > std::numeric_limits<int>::max())
        return nullptr;

    return makeStreamedChain (reader.release());
}

// Gives the bare reader, with no header check and no stages around it; the caller owns it.
juce::AudioFormatReader* MediaFormatManager::createReaderFor (const juce::File& file)
{
    juce::AudioFormat* format = nullptr;
    return openReader (*deckFormats, file, format);
}

// Takes the stream over: on success it belongs to the reader, on failure it is deleted here. A
// stream has no file extension to go by, so formats are tried in turn until one accepts.
juce::AudioFormatReader* MediaFormatManager::createReaderFor (juce::InputStream* stream)
{
    if (stream == nullptr)
        return nullptr;

    const auto start = stream->getPosition();

    for (int i = 0; i < deckFormats->getNumKnownFormats(); ++i)
    {
        // A refusing format may have read ahead, so each attempt goes back to where the caller's
        // stream stood, which need not be 0.
        stream->setPosition (start);

        // `false` keeps the stream alive after a refusal; the next format still needs it.
        if (auto* reader = deckFormats->getKnownFormat (i)->createReaderFor (stream, false))
            return reader;
    }

    delete stream;
    return nullptr;
}

juce::String MediaFormatManager::getErrorText (LoadingError error)
{
    // Kept for forcedLoadTooBig and for values outside the enumeration, which share the default
    // branch.
    const char* text = "Unspecified Error";

    switch (error)
    {
        case noError: text = "No Error"; break;
        case fileTooBig: text = "File too big to be loaded into memory"; break;
        case unknownFormat: text = "Unknown Format"; break;
        case invalidFile: text = "Invalid File"; break;
        case fileNotFound: text = "File not found"; break;
        case forcedLoadTooBig:
        default: break;
    }

    // Without a translation for the current language, JUCE returns the English text itself.
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}
} // namespace orva
