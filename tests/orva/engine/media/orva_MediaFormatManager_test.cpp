/*
 * Checks how an audio file becomes a reader chain. The registry finds a format for the file, then
 * builds a streamed chain or a cached one that holds a decoded copy, and reports a LoadingError
 * when it builds neither. The fixture writes its sample files once for the suite, and the tests
 * open them by name and play a block from the middle. The memory rule and the error texts go
 * through static functions and need no files. One registry serves the whole process and is not
 * made again after deletion, so tests that use it have to run before the lifetime test.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "orva/core/audio/orva_CachedAudioReader.h"
#include "orva/core/audio/orva_ExtendedAudioFormatReader.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "orva/engine/settings/orva_KestruneSettingsProvider.h"
#include "orva/utility/orva_Localisation.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/ReaderChainFixtures.h"

namespace
{
using orva::ExtendedAudioFormatReader;
using orva::ExtendedCachedAudioFormatReader;
using orva::ExtendedStreamedAudioFormatReader;
using orva::MediaFormatManager;
using Error = MediaFormatManager::LoadingError;

MediaFormatManager& registry()
{
    auto* instance = MediaFormatManager::getInstance();
    EXPECT_NE (instance, nullptr);
    return *instance;
}

/** A second of the same tone in every format the registry reads, and a few it does not. */
class ReaderChains : public ::testing::Test
{
protected:
    // gtest calls this once before the suite's first test. A failed ASSERT returns at once and
    // leaves the later files unwritten.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<fixtures::TemporaryFolder> ("tarsk-chains");
        const auto wav = file ("tone.wav");
        // The third argument is a length in samples, so 44100 makes one second. This stereo WAV is
        // also the source of the encoded files below.
        ASSERT_TRUE (chains::writeToneFile (wav, 2, 44100));
        ASSERT_TRUE (chains::writeToneFile (file ("tone.aiff"), 2, 44100));
        ASSERT_TRUE (chains::writeToneFile (file ("tone.aif"), 1, 44100));
        ASSERT_TRUE (chains::encodeFlac (wav, file ("tone.flac")));
        ASSERT_TRUE (chains::encodeOgg (wav, file ("tone.ogg")));
        ASSERT_TRUE (chains::encodeMp3 (wav, file ("tone.mp3")));
        ASSERT_TRUE (chains::encodeAac (wav, file ("tone.m4a")));
        ASSERT_TRUE (chains::encodeAac (wav, file ("tone.mp4")));
        ASSERT_TRUE (fixtures::ffmpegConvert (wav, file ("tone.aac"), { "-c:a", "aac", "-f", "adts" }));
        ASSERT_TRUE (fixtures::ffmpegConvert (wav, file ("tone.mp2"), { "-c:a", "mp2" }));
        ASSERT_TRUE (fixtures::ffmpegConvert (wav, file ("tone.ac3"), { "-c:a", "ac3" }));
        // Byte copies of the MP3 under two other extensions. The data itself could be decoded, so
        // refusing these files shows that a file is judged by its name first.
        ASSERT_TRUE (file ("tone.mp3").copyFileTo (file ("tone.mp1")));
        ASSERT_TRUE (file ("tone.mp3").copyFileTo (file ("tone.mpc")));

        juce::WavAudioFormat wavFormat;
        auto stream = file ("empty.wav").createOutputStream();
        // The writer takes over the stream released to it, so destroying the writer also completes
        // the header and closes the file.
        std::unique_ptr<juce::AudioFormatWriter> writer (wavFormat.createWriterFor (stream.release(), 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer.reset(); // header only: no samples

        ASSERT_TRUE (file ("noise.mp4").replaceWithText ("not a container"));
        ASSERT_TRUE (file ("noise.wav").replaceWithText ("RIFF but not really"));
        ASSERT_TRUE (file ("noise.mp3").replaceWithData (juce::MemoryBlock (4096, true).getData(), 4096));
        ASSERT_TRUE (file ("folder.wav").createDirectory());
    }

    static void TearDownTestSuite() { folder.reset(); }

    static juce::File file (const juce::String& name) { return folder->getChildFile (name); }

    // Takes ownership of the raw pointer from createChainFor, so the chain is deleted with the
    // test. The result is null when loading fails, with the reason in error.
    static std::unique_ptr<ExtendedAudioFormatReader> deckChain (const juce::String& name, Error& error, bool force = false)
    {
        return std::unique_ptr<ExtendedAudioFormatReader> (registry().createChainFor (file (name), error, force));
    }

    /** True when a block from the middle of the chain holds sound in every channel. */
    static bool playsSound (ExtendedAudioFormatReader& chain)
    {
        // The block covers samples 20000 to 24095 of about 44100, which keeps encoder delay at the
        // start and padding at the end out of the measurement.
        juce::AudioBuffer<float> block (2, 4096);
        bool ok = false;
        // Up to 400 tries with 10 ms of message loop after a failed one, so a chain gets about 4
        // seconds to load its data.
        for (int attempt = 0; attempt < 400 && ! ok; ++attempt)
        {
            ok = chain.read (&block, 0, 4096, 20000, true, true);
            if (! ok)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // a cache still filling
        }
        // Both sides must exceed 0.2, so a mono file passes only if its one channel reaches both
        // sides of the block. A successful read of silence fails as well.
        return ok && block.getMagnitude (0, 0, 4096) > 0.2f && block.getMagnitude (1, 0, 4096) > 0.2f;
    }

    static inline std::unique_ptr<fixtures::TemporaryFolder> folder;
};

TEST_F (ReaderChains, FormatsAreRegisteredInOrderForDecksAndPreviews)
{
    // The lists differ in their last entry alone. On decks that format is not seekable, while
    // previews get a seekable variant, so previews of the same files can be streamed.
    const juce::StringArray deck { "WAV file", "AIFF file", "FLAC file", "Ogg-Vorbis file", "MP3 file (mpg123)", "UMC file" };
    const juce::StringArray preview { "WAV file", "AIFF file", "FLAC file", "Ogg-Vorbis file", "MP3 file (mpg123)", "Seekable UMC file" };
    const bool deckSeekable[] = { true, true, true, true, true, false };

    auto& deckFormats = registry().getDeckFormats();
    auto& previewFormats = registry().getPreviewFormats();
    ASSERT_EQ (deckFormats.getNumKnownFormats(), deck.size());
    ASSERT_EQ (previewFormats.getNumKnownFormats(), preview.size());

    for (int i = 0; i < deck.size(); ++i)
    {
        EXPECT_EQ (deckFormats.getKnownFormat (i)->getFormatName(), deck[i]);
        EXPECT_EQ (previewFormats.getKnownFormat (i)->getFormatName(), preview[i]);
        EXPECT_EQ (MediaFormatManager::isSeekableFormat (deckFormats.getKnownFormat (i)), deckSeekable[i]) << deck[i];
        EXPECT_TRUE (MediaFormatManager::isSeekableFormat (previewFormats.getKnownFormat (i))) << preview[i];
    }
    EXPECT_FALSE (MediaFormatManager::isSeekableFormat (nullptr));
}

TEST_F (ReaderChains, EachFormatGetsItsChainOnADeckAndAStreamedOneForPreviews)
{
    const struct
    {
        const char* name;
        // True for files whose deck format is not seekable: their audio is decoded into a cache
        // even without a forced load.
        bool cachedOnDeck;
        int channels;
    } cases[] = {
        { "tone.wav", false, 2 }, { "tone.aiff", false, 2 }, { "tone.aif", false, 1 }, { "tone.flac", false, 2 },
        { "tone.ogg", false, 2 }, { "tone.mp3", false, 2 }, { "tone.m4a", true, 2 }, { "tone.aac", true, 2 },
        { "tone.mp4", true, 2 },
    };

    for (const auto& c : cases)
    {
        // Starts with a wrong value, so noError below proves that createChainFor wrote it.
        Error error = Error::fileNotFound;
        auto chain = deckChain (c.name, error);
        ASSERT_NE (chain, nullptr) << c.name << ": " << MediaFormatManager::getErrorText (error);
        EXPECT_EQ (error, Error::noError);
        EXPECT_EQ (dynamic_cast<ExtendedCachedAudioFormatReader*> (chain.get()) != nullptr, c.cachedOnDeck) << c.name;
        EXPECT_EQ (dynamic_cast<ExtendedStreamedAudioFormatReader*> (chain.get()) != nullptr, ! c.cachedOnDeck) << c.name;
        EXPECT_EQ (chain->numChannels, (unsigned int) c.channels) << c.name;
        EXPECT_EQ (chain->sampleRate, 44100.0) << c.name;
        EXPECT_TRUE (chain->usesFloatingPointData);
        // Lossy encoders add delay and padding, so lengths from 41100 to 47100 samples are
        // accepted.
        EXPECT_NEAR ((double) chain->lengthInSamples, 44100.0, 3000.0) << c.name;
        EXPECT_NE (chain->getAsynchronousReader(), nullptr);
        EXPECT_TRUE (playsSound (*chain)) << c.name;

        std::unique_ptr<ExtendedAudioFormatReader> preview (registry().createPreviewFor (file (c.name)));
        ASSERT_NE (preview, nullptr) << c.name;
        EXPECT_NE (dynamic_cast<ExtendedStreamedAudioFormatReader*> (preview.get()), nullptr) << c.name;
        EXPECT_TRUE (playsSound (*preview)) << c.name;
    }
}

TEST_F (ReaderChains, FilesNoFormatOpensGiveTheirErrors)
{
    // Three kinds of failure: a name or content that no format accepts gives unknownFormat, a WAV
    // that opens but holds no samples gives invalidFile, and a path without a file behind it, the
    // directory included, gives fileNotFound.
    const struct
    {
        const char* name;
        Error error;
    } cases[] = {
        { "tone.mp2", Error::unknownFormat }, { "tone.ac3", Error::unknownFormat }, { "tone.mp1", Error::unknownFormat },
        { "tone.mpc", Error::unknownFormat }, { "noise.mp4", Error::unknownFormat }, { "noise.wav", Error::unknownFormat },
        { "noise.mp3", Error::unknownFormat }, { "empty.wav", Error::invalidFile }, { "missing.mp3", Error::fileNotFound },
        { "missing.flac", Error::fileNotFound }, { "folder.wav", Error::fileNotFound },
    };

    for (const auto& c : cases)
    {
        Error error = Error::noError;
        auto chain = deckChain (c.name, error);
        EXPECT_EQ (chain, nullptr) << c.name;
        EXPECT_EQ (error, c.error) << c.name;

        std::unique_ptr<ExtendedAudioFormatReader> preview (registry().createPreviewFor (file (c.name)));
        if (c.error != Error::invalidFile)
            EXPECT_EQ (preview, nullptr) << c.name << ": no preview either";
    }
}

TEST_F (ReaderChains, AForcedLoadCachesASeekableFormat)
{
    Error error = Error::fileNotFound;
    // The third argument forces the load. Without it the same FLAC file gets a streamed chain, as
    // the table of chains above shows.
    auto chain = deckChain ("tone.flac", error, true);
    ASSERT_NE (chain, nullptr);
    EXPECT_EQ (error, Error::noError);
    EXPECT_NE (dynamic_cast<ExtendedCachedAudioFormatReader*> (chain.get()), nullptr);
    EXPECT_TRUE (playsSound (*chain));
}

TEST_F (ReaderChains, PlainReadersComeFromTheDeckFormats)
{
    std::unique_ptr<juce::AudioFormatReader> wav (registry().createReaderFor (file ("tone.wav")));
    ASSERT_NE (wav, nullptr);
    EXPECT_EQ (wav->getFormatName(), "WAV file");
    EXPECT_EQ (wav->lengthInSamples, 44100);

    std::unique_ptr<juce::AudioFormatReader> m4a (registry().createReaderFor (file ("tone.m4a")));
    ASSERT_NE (m4a, nullptr);
    // The preview variant calls itself "Seekable UMC file", so this name tells which of the two
    // format lists was searched.
    EXPECT_EQ (m4a->getFormatName(), "UMC file");

    EXPECT_EQ (registry().createReaderFor (file ("tone.mp2")), nullptr);
    EXPECT_EQ (registry().createReaderFor (file ("missing.wav")), nullptr);

    // The stream form tries every format, whatever the name; the stream goes with the reader.
    juce::MemoryBlock aiff;
    ASSERT_TRUE (file ("tone.aiff").loadFileAsData (aiff));
    std::unique_ptr<juce::AudioFormatReader> fromStream (registry().createReaderFor (new juce::MemoryInputStream (aiff, true)));
    ASSERT_NE (fromStream, nullptr);
    EXPECT_EQ (fromStream->getFormatName(), "AIFF file");

    juce::MemoryBlock mp3;
    ASSERT_TRUE (file ("tone.mp3").loadFileAsData (mp3));
    auto* positioned = new juce::MemoryInputStream (mp3, true);
    positioned->setPosition (0);
    std::unique_ptr<juce::AudioFormatReader> mp3Reader (registry().createReaderFor (positioned));
    ASSERT_NE (mp3Reader, nullptr);
    EXPECT_EQ (mp3Reader->getFormatName(), "MP3 file (mpg123)");

    // None opens it: the stream is deleted (the leak checker would report it otherwise).
    EXPECT_EQ (registry().createReaderFor (new juce::MemoryInputStream ("plain text", 10, true)), nullptr);
    EXPECT_EQ (registry().createReaderFor ((juce::InputStream*) nullptr), nullptr);
}

TEST_F (ReaderChains, DeletingAChainDeletesEveryStage)
{
    for (int i = 0; i < 3; ++i)
    {
        Error error = Error::noError;
        auto chain = deckChain ("tone.m4a", error);
        ASSERT_NE (chain, nullptr);
        // Deleted right after creation, when the cache may still be filling, so destruction has to
        // cope with a load in progress.
        chain.reset();

        chain = deckChain ("tone.mp3", error);
        ASSERT_NE (chain, nullptr);
        auto* asynchronous = chain->getAsynchronousReader();
        // The asynchronous reader does not sit directly on the format's own reader: its source is
        // another decorator, which must go with the chain too.
        EXPECT_NE (dynamic_cast<orva::AudioFormatReaderDecorator<juce::AudioFormatReader>*> (asynchronous->getSource()), nullptr);
        chain.reset();
    }

    // Looks the loading thread up without creating it. If there is none, no cached reader can
    // still be registered with it.
    auto* loader = orva::SharedCachedAudioReaderLoadingThread::getInstanceWithoutCreating();
    if (loader != nullptr)
        EXPECT_EQ (loader->getNumSources(), 0) << "the cached reader left its loading thread";
}

//==============================================================================
class ReaderChainsForMedia : public orva::test::MediaLibraryTest
{
};

TEST_F (ReaderChainsForMedia, ChainsAreMadeForCollectionMedia)
{
    fixtures::TemporaryFolder files ("tarsk-media-chains");
    const auto wav = files.getChildFile ("track.wav");
    ASSERT_TRUE (chains::writeToneFile (wav, 2, 30000));

    insert (wav.getFullPathName(), 101);
    insert (files.getChildFile ("gone.mp3").getFullPathName(), 102);
    insert ("relative/track.wav", 103);

    // Unknown media and missing files are told apart: 999 and 0 were not inserted and give
    // invalidFile, while 102 and 103 are in the collection but lead to no file, so they give
    // fileNotFound.
    const struct
    {
        int id;
        Error error;
    } cases[] = { { 101, Error::noError }, { 102, Error::fileNotFound }, { 103, Error::fileNotFound }, { 999, Error::invalidFile }, { 0, Error::invalidFile } };

    for (const auto& c : cases)
    {
        const orva::MediaReference media (c.id);
        Error error = Error::fileTooBig;
        std::unique_ptr<ExtendedAudioFormatReader> chain (registry().createChainFor (media, error, false));
        EXPECT_EQ (error, c.error) << c.id;
        EXPECT_EQ (chain != nullptr, c.error == Error::noError) << c.id;
        if (chain != nullptr)
            EXPECT_EQ (chain->lengthInSamples, 30000);
    }
}

//==============================================================================
TEST (MediaFormatManagerMemoryRule, AThirdOfThePhysicalMemoryOr100MiBWhenUnknown)
{
    // Unknown memory, given as 0 or a negative number, leaves a budget of 100 x 1024 x 1024 =
    // 104857600 bytes.
    EXPECT_EQ (MediaFormatManager::getDecodedCopyBudget (0), 104857600);
    // The argument counts MiB and the division rounds down: 256 x 1048576 / 3 = 89478485.33
    // becomes 89478485.
    EXPECT_EQ (MediaFormatManager::getDecodedCopyBudget (256), 89478485);
    EXPECT_EQ (MediaFormatManager::getDecodedCopyBudget (512), 178956970);
    EXPECT_EQ (MediaFormatManager::getDecodedCopyBudget (3), 1048576);
    EXPECT_EQ (MediaFormatManager::getDecodedCopyBudget (-5), 104857600);
    // Two bytes per sample and channel: 26460000 x 2 x 2 = 105840000.
    EXPECT_EQ (MediaFormatManager::getDecodedCopySize (600 * 44100, 2), 105840000);
}

TEST (MediaFormatManagerMemoryRule, ChoosesTheChainFromSeekabilityForceAndSize)
{
    using Kind = MediaFormatManager::ChainKind;
    // 64 bits wide because the table multiplies it by 100, and 2646000000 does not fit a 32-bit
    // int.
    const juce::int64 tenMinutes = 600 * 44100;

    // Ten stereo minutes take 105840000 bytes, above the budget of 89478485 at 256 MB and below
    // the 178956970 at 512 MB. The limit is inclusive: a copy exactly as large as the budget is
    // still cached. Force matters to seekable formats alone, where it replaces streaming with
    // caching and makes a refusal forcedLoadTooBig; for the others a refusal stays fileTooBig.
    const struct
    {
        bool seekable, force;
        juce::int64 length;
        int channels;
        juce::int64 memory;
        Kind kind;
        Error error;
    } cases[] = {
        { false, false, tenMinutes, 2, 256, Kind::refused, Error::fileTooBig },
        { false, false, tenMinutes, 2, 512, Kind::cached, Error::noError },
        { false, false, 52428800, 1, 0, Kind::cached, Error::noError },   // exactly 104857600 bytes
        { false, false, 52428801, 1, 0, Kind::refused, Error::fileTooBig }, // 2 bytes more
        { false, false, 26214400, 2, 0, Kind::cached, Error::noError },
        { true, false, tenMinutes * 100, 2, 1, Kind::streamed, Error::noError }, // a streamed chain has no size rule
        { true, true, tenMinutes, 2, 512, Kind::cached, Error::noError },
        { true, true, tenMinutes, 2, 256, Kind::refused, Error::forcedLoadTooBig },
        { false, true, tenMinutes, 2, 256, Kind::refused, Error::fileTooBig },
    };

    for (const auto& c : cases)
    {
        const auto choice = MediaFormatManager::chooseChain (c.seekable, c.force, c.length, c.channels, c.memory);
        EXPECT_EQ (choice.kind, c.kind) << c.length << " x " << c.channels << " in " << c.memory << " MB";
        EXPECT_EQ (choice.error, c.error) << c.length << " x " << c.channels << " in " << c.memory << " MB";
    }
}

//==============================================================================
TEST (MediaFormatManagerErrors, EachCodeHasItsTextInTheCurrentLanguage)
{
    // Codes 4, 6 and 9 share one text, so a code without a text of its own still gets a message.
    const struct
    {
        int code;
        const char* english;
        // UTF-8 written as bytes. Some literals are split before "cis" and "e" because c and e are
        // hex digits, which the escape before them would swallow.
        const char* french;
    } cases[] = {
        { 0, "No Error", "Aucune erreur" },
        { 1, "File too big to be loaded into memory", "Fichier trop volumineux pour \xc3\xaatre charg\xc3\xa9 en m\xc3\xa9moire" },
        { 2, "Unknown Format", "Format inconnu" },
        { 3, "Invalid File", "Fichier non valide" },
        { 4, "Unspecified Error", "Erreur non pr\xc3\xa9" "cis\xc3\xa9" "e" },
        { 5, "File not found", "Fichier introuvable" },
        { 6, "Unspecified Error", "Erreur non pr\xc3\xa9" "cis\xc3\xa9" "e" },
        { 9, "Unspecified Error", "Erreur non pr\xc3\xa9" "cis\xc3\xa9" "e" },
    };

    orva::SettingsManager settings;
    orva::KestruneSettingsProvider table { juce::Rectangle<int> (0, 0, 1440, 900) };
    settings.registerSettings (table);
    orva::Localisation localisation (&settings);

    for (const auto& c : cases)
        EXPECT_EQ (MediaFormatManager::getErrorText ((Error) c.code), c.english) << c.code;

    localisation.loadLocalisation (orva::Localisation::french);
    for (const auto& c : cases)
        EXPECT_EQ (MediaFormatManager::getErrorText ((Error) c.code), juce::String (juce::CharPointer_UTF8 (c.french))) << c.code;

    localisation.loadLocalisation (orva::Localisation::english);
    EXPECT_EQ (MediaFormatManager::getErrorText (Error::unknownFormat), "Unknown Format");
    // The mappings are global to the process. Removing them keeps later tests from seeing a
    // translation left over from this one.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

//==============================================================================
// Made once per process: this test walks the whole life, so it comes last.
TEST (MediaFormatManagerLifetime, MadeOnceOnFirstUseAndNeverAgain)
{
    std::vector<MediaFormatManager*> seen (4, nullptr);
    std::vector<std::thread> threads;
    // The vector has its full size already, so its slots stay in place while each thread writes
    // its own. i is captured by value because the loop goes on changing it.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = MediaFormatManager::getInstance(); });
    for (auto& t : threads)
        t.join();

    auto* instance = MediaFormatManager::getInstance();
    ASSERT_NE (instance, nullptr);
    for (auto* each : seen)
        EXPECT_EQ (each, instance) << "concurrent first uses share one registry";

    EXPECT_NE (&instance->getDeckFormats(), &instance->getPreviewFormats());

    MediaFormatManager::deleteInstance();
    EXPECT_EQ (MediaFormatManager::getInstance(), nullptr);
    MediaFormatManager::deleteInstance(); // nothing left to delete
    EXPECT_EQ (MediaFormatManager::getInstance(), nullptr);
}
} // namespace
