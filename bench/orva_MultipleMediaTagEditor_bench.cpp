/*
 * Measures both ends of editing several media at once: showing a selection's common values and
 * writing one text to many files. The first benchmark fills the collection and hands the same
 * selection to one editor over and over. The second encodes one MP3, copies it for each medium,
 * enters the copies in the collection and writes a new artist to them in every round. Both use the
 * same collection object, so each sets up its own media before its timed loop.
 */
#include <benchmark/benchmark.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/ui/media/orva_MultipleMediaTagEditorComponent.h"
#include "orva/ui/media/orva_MultipleMediasTagEditor.h"
#include "orva/ui/media/orva_TagFieldWriter.h"

#include "CollectionBenchSupport.h"

namespace
{
namespace N = orva::PropertyNames;

// The caller owns the references. The arrays passed to the editor and the writer hold bare
// pointers to them, so the vector must stay alive as long as those are in use.
std::vector<std::unique_ptr<orva::MediaReference>> referencesOfCollection (int count)
{
    auto* collection = orva::OrvaMediaLibrary::getInstance();
    std::vector<std::unique_ptr<orva::MediaReference>> references;
    for (int i = 0; i < count; ++i)
        references.push_back (std::make_unique<orva::MediaReference> (collection->getMediaReferenceWithIndex (i)));
    return references;
}

// 1000 selected media handed to the several-media editor: every field finds its common value.
void BM_MultipleMediaEditorFilledBySelection (benchmark::State& state)
{
    const int count = orvabench::isSmokeRun() ? 10 : 1000;
    orvabench::fillCollection (count);
    const auto references = referencesOfCollection (count);
    juce::Array<orva::MediaReference*> list;
    for (auto& r : references)
        list.add (r.get());

    // Declared after the references, so it is destroyed before the media it was given.
    orva::MultipleMediaTagEditorComponent editor;
    editor.setSize (450, 350);

    for (auto _ : state)
    {
        editor.setMediaReferences (list);
        benchmark::DoNotOptimize (editor.getTextField (N::genre));
    }

    // Checks both outcomes of the comparison: album must stay empty, while comments must show the
    // shared text with its ampersand and angle brackets unchanged.
    if (editor.getTextField (N::album)->getEditor().getText() != "" || editor.getComboBoxField (N::genre) == nullptr
        || editor.getTextField (N::comments)->getEditor().getText() != "Bought at a record store & played <live>")
        state.SkipWithError ("the fields do not show the common values");

    state.counters["media"] = count;
}
BENCHMARK (BM_MultipleMediaEditorFilledBySelection)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));

// One text written to 100 MP3s: tag, collection and notification per file.
void BM_MultipleMediaWriteOverMp3s (benchmark::State& state)
{
    const int count = orvabench::isSmokeRun() ? 3 : 100;
    const auto folder = orvabench::scratchFolder().getNonexistentChildFile ("tarsk-multi-write", {});
    folder.createDirectory();
    const auto source = folder.getChildFile ("source.mp3");
    {
        juce::ChildProcess encoder;
        const auto wav = folder.getChildFile ("tone.wav");
        // Half a second of silence as 16-bit stereo; lame reads raw input.
        juce::MemoryBlock raw ((size_t) 44100 * 2, true);
        raw.fillWith (0);
        // Only bare zero samples are written, with no header in spite of the file's extension.
        // That is why lame is told -r, the rate and the bit width.
        wav.replaceWithData (raw.getData(), raw.getSize());
        // Stream flags of 0 capture no output, so no pipe needs reading during the wait. The
        // existence of the MP3 is the final proof that the encoder worked.
        if (! encoder.start ({ "lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "-m", "m", "--add-id3v2", "--ta", "A",
                               wav.getFullPathName(), source.getFullPathName() }, 0)
            || ! encoder.waitForProcessToFinish (60000) || ! source.existsAsFile())
        {
            state.SkipWithError ("lame could not make the MP3");
            return;
        }
    }

    auto* collection = orva::OrvaMediaLibrary::getInstance();
    collection->sendListenerSessionClosed();
    collection->clear();
    juce::Array<orva::MediaReference*> list;
    std::vector<std::unique_ptr<orva::MediaReference>> references;
    for (int i = 0; i < count; ++i)
    {
        // Every medium needs a file of its own, because the timed loop rewrites the tags in it.
        const auto copy = folder.getChildFile (juce::String (i) + ".mp3");
        source.copyFileTo (copy);
        juce::StringPairArray values;
        values.set (N::location, copy.getFullPathName());
        values.set (N::trackID, juce::String (i + 1));
        values.set (N::state, "1");
        // The reference is built from the id returned here, not from the trackID passed in.
        const int id = collection->insertMediaFromAudioFile (copy.getFullPathName(), values, false);
        references.push_back (std::make_unique<orva::MediaReference> (id));
        list.add (references.back().get());
    }

    juce::Component host;
    orva::TagFieldWriter writer;
    int round = 0;
    for (auto _ : state)
    {
        // The text differs in each round, and from the artist "A" the encoder wrote, so no round
        // asks for a value the files already hold.
        const auto text = "Artist " + juce::String (++round);
        if (! writer.saveAll (list, N::artist, text, orva::TagFieldWriter::writerFor (N::artist, text), false, host))
            state.SkipWithError ("a file refused the write");
        // This read-back is part of the timed loop and looks at the last medium only.
        if (list.getLast()->getPropertyValue (N::artist) != text)
            state.SkipWithError ("the collection did not take the text");
    }

    state.counters["files"] = count;
    // The rate is files times iterations over the measured time, then inverted: 5 rounds of 100
    // files in 10 s are 50 files per second, shown as 0.02 s per file.
    state.counters["seconds_per_file"] = benchmark::Counter ((double) count, benchmark::Counter::kIsIterationInvariantRate
                                                                                 | benchmark::Counter::kInvert);
    // Emptied before the folder goes, so that the collection keeps no entries for deleted files.
    collection->clear();
    folder.deleteRecursively();
}
BENCHMARK (BM_MultipleMediaWriteOverMp3s)->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (5));
} // namespace
