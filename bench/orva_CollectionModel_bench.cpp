/*
 * Measures the collection table's model on synthetic media: searching, sorting, auto-sizing a
 * column and adding up the total time. modelWith empties the library and fills it anew, the loop
 * times one model call per pass and checks its result, and finish empties the library again. Model
 * and library are singletons shared by the benchmarks, so this order has to be kept. A wrong
 * result ends the run with an error.
 */
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "orva/core/media/orva_MediaReference.h"
#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"
#include "orva/engine/media/orva_CollectionModel.h"

// The browser's collection table over a DJ's collection: a search at typing speed,
// sorts, an auto-size and the footer's total length. Goal: each under 100 ms on one
// core for 50,000 media (a narrowing keystroke under 20 ms).
namespace
{
namespace N = orva::PropertyNames;
// The first is a search criterion, the other two are column ids. They have to match the model's
// own numbering.
constexpr int all = 1, nameColumn = 2, bpmColumn = 12;

const char* const genres[] = { "Deep House", "Techno", "Tech House", "Minimal", "Disco", "Electro",
                               "Drum & Bass", "Dubstep", "Garage", "Trance", "Breaks", "Ambient" };

void emptyCollection()
{
    // The filter lives in the shared model and could otherwise carry over to the next benchmark.
    if (auto* model = orva::CollectionModel::getInstance())
        model->searchFilterChanged ({}, all);

    if (auto* collection = orva::OrvaMediaLibrary::getInstance())
    {
        collection->sendListenerSessionClosed();
        collection->clear();
    }
}

/** The model holding `count` media, each with the properties a tagged collection has.
    Each benchmark empties the collection again when it ends (`finish`). */
orva::CollectionModel* modelWith (int count)
{
    // The model is obtained before the inserts because it fills itself from the collection's
    // announcements.
    auto* model = orva::CollectionModel::getInstance();
    auto* collection = orva::OrvaMediaLibrary::getInstance();
    emptyCollection();

    for (int i = 0; i < count; ++i)
    {
        juce::StringPairArray v;
        v.set (N::trackID, juce::String (i + 1));
        // The zero-padded index makes each location unique; the insert below is given the same
        // string as the file.
        v.set (N::location, "/home/dj/Music/Artist " + juce::String (i % 997) + "/" + juce::String (i).paddedLeft ('0', 6) + " Track.mp3");
        v.set (N::state, "1");
        // 7919 shares no factor with the sizes used, so each name occurs once but out of order:
        // with 10,000 media, i = 1 gives Track 7919 and i = 2 gives Track 5838.
        v.set (N::name, "Track " + juce::String ((i * 7919) % count) + " (Original Mix)");
        v.set (N::artist, "Artist " + juce::String (i % 997));
        v.set (N::album, "Album " + juce::String (i % 101));
        v.set (N::genre, genres[i % 12]);
        v.set (N::year, juce::String (1990 + i % 30));
        // Values run from 80.00 to 169.99; i = 1234 gives 92.34.
        v.set (N::bpm, juce::String (80.0 + (i % 9000) / 100.0, 2));
        // footerTotalTime repeats this formula to know the right sum, so change both together.
        v.set (N::totalTime, juce::String (120000 + (i * 37) % 300000));
        v.set (N::producer, "Producer " + juce::String (i % 53));
        collection->insertMediaFromAudioFile (v[N::location], v, false);
    }

    return model;
}

void finish (benchmark::State& state, int count)
{
    emptyCollection();
    state.SetComplexityN (count);
    state.SetItemsProcessed (state.iterations() * count);
}

// A first keystroke: one character always rebuilds the rows from the whole container.
void searchOneCharacter (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    auto* model = modelWith (count);

    for (auto _ : state)
    {
        model->searchFilterChanged ("7", all);

        state.PauseTiming();
        // The text has to match some media but not all of them. The untimed reset below brings
        // back the full list, so each pass is a first keystroke again.
        if (model->getNumRows() == 0 || model->getNumRows() == count)
        {
            state.SkipWithError ("the search did not narrow the rows");
            break;
        }
        model->searchFilterChanged ({}, all);
        state.ResumeTiming();
    }

    finish (state, count);
}

// The next keystroke tests only the rows already shown.
void searchNarrowing (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    auto* model = modelWith (count);

    for (auto _ : state)
    {
        state.PauseTiming();
        // Each pass starts again from the shorter text, untimed, so that the timed call adds
        // exactly one character to a filter already applied.
        model->searchFilterChanged ({}, all);
        model->searchFilterChanged ("house 1", all);
        const auto before = model->getNumRows();
        state.ResumeTiming();

        model->searchFilterChanged ("house 12", all);

        state.PauseTiming();
        if (model->getNumRows() == 0 || model->getNumRows() >= before)
        {
            state.SkipWithError ("the keystroke did not narrow the rows");
            break;
        }
        state.ResumeTiming();
    }

    finish (state, count);
}

void sortBy (benchmark::State& state, int columnId)
{
    const auto count = (int) state.range (0);
    auto* model = modelWith (count);
    const auto property = model->getPropertyName (columnId);
    bool forwards = true;

    for (auto _ : state)
    {
        model->sortOrderChanged (columnId, forwards);

        state.PauseTiming();
        const auto first = model->unfilteredElement (0)->getPropertyValue (property);
        const auto last = model->unfilteredElement (count - 1)->getPropertyValue (property);
        // The check has to compare as the column sorts: as text, a BPM of 100.00 would come before
        // 80.00. Only the first and last rows are compared, and equal values pass in both
        // directions.
        const auto order = orva::sortsAsNumber (property) ? orva::getLeadingIntValue (first) - orva::getLeadingIntValue (last)
                                                          : orva::compareIgnoringCase (first, last);
        if (forwards ? order > 0 : order < 0)
        {
            state.SkipWithError ("the rows are not in order");
            break;
        }
        // The direction flips so that the next pass has to turn the rows round; the same direction
        // again would start from sorted rows.
        forwards = ! forwards;
        state.ResumeTiming();
    }

    finish (state, count);
}

void sortByName (benchmark::State& state) { sortBy (state, nameColumn); }
void sortByBpm (benchmark::State& state) { sortBy (state, bpmColumn); }

void autoSizeName (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    auto* model = modelWith (count);

    for (auto _ : state)
    {
        if (model->getColumnAutoSizeWidth (nameColumn) <= 40)
        {
            state.SkipWithError ("no width was measured");
            break;
        }
    }

    finish (state, count);
}

void footerTotalTime (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    auto* model = modelWith (count);
    // At 50,000 media the sum is about 13.3 billion, too large for a 32-bit int.
    juce::int64 expected = 0;
    for (int i = 0; i < count; ++i)
        expected += 120000 + (i * 37) % 300000;

    for (auto _ : state)
    {
        if (model->getTotalTime() != expected)
        {
            state.SkipWithError ("the total is wrong");
            break;
        }
    }

    finish (state, count);
}
} // namespace

BENCHMARK (searchOneCharacter)->Arg (orvabench::sized (10000, 100))->Arg (orvabench::sized (50000, 500))->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
BENCHMARK (searchNarrowing)->Arg (orvabench::sized (10000, 100))->Arg (orvabench::sized (50000, 500))->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
// The sorts are fitted to n log n, the other operations to n.
BENCHMARK (sortByName)->Arg (orvabench::sized (10000, 100))->Arg (orvabench::sized (50000, 500))->Unit (benchmark::kMillisecond)->Complexity (benchmark::oNLogN);
BENCHMARK (sortByBpm)->Arg (orvabench::sized (10000, 100))->Arg (orvabench::sized (50000, 500))->Unit (benchmark::kMillisecond)->Complexity (benchmark::oNLogN);
BENCHMARK (autoSizeName)->Arg (orvabench::sized (10000, 100))->Arg (orvabench::sized (50000, 500))->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
BENCHMARK (footerTotalTime)->Arg (orvabench::sized (10000, 100))->Arg (orvabench::sized (50000, 500))->Unit (benchmark::kMillisecond)->Complexity (benchmark::oN);
