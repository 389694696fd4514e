// The Collection pane as the user meets it, on one core: a narrowing keystroke through
// the search box's listener to the repainted 1280 x 600 table (goal 33 ms at 50,000
// tracks), a first key and a text that rebuild the rows (goal 100 ms), a repaint of the table at
// 10,000 and 50,000 rows (goal 8 ms), and 20 keys typed 30 ms apart on the real
// message loop: the longest stall seen by a 1 ms probe timer (goal under 33 ms), every
// key reaching the rows, and the rows those that a plain search of the text shows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CollectionBenchSupport.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/ui/media/orva_CollectionComponent.h"
#include "orva/ui/media/orva_SearchFilter.h"

namespace
{
constexpr int artistCriterion = 3;

/** The collection filled, and its table at the rack's usual size. */
struct Pane
{
    explicit Pane (int count)
    {
        model(); // the model fills itself only from the collection's announcements
        orvabench::fillCollection (count);
        model()->searchFilterChanged ({}, 1);
        component = std::make_unique<orva::CollectionComponent>();
        component->setBounds (0, 0, 1280, 600);
        component->setVisible (true);
        pumpUntil ([count] { return model()->getNumRows() == count; });
    }

    ~Pane()
    {
        component.reset();
        model()->searchFilterChanged ({}, 1);
        auto* collection = orva::OrvaMediaLibrary::getInstance();
        collection->sendListenerSessionClosed();
        collection->clear();
    }

    static orva::CollectionModel* model() { return orva::CollectionModel::getInstance(); }

    template <typename Condition>
    static void pumpUntil (Condition done)
    {
        for (int i = 0; i < 2000 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** The text as the search box's timer hands it on, then the table painted. */
    juce::Image keystroke (const juce::String& text)
    {
        component->filterTextChanged (text);
        return paint();
    }

    juce::Image paint()
    {
        auto* table = component->getTable();
        return table->createComponentSnapshot (table->getLocalBounds(), true, 1.0f);
    }

    std::unique_ptr<orva::CollectionComponent> component;
};

void BM_CollectionKeystrokeToRepaint (benchmark::State& state)
{
    Pane pane ((int) state.range (0));
    for (auto _ : state)
    {
        state.PauseTiming();
        pane.component->getSearchFilter()->setCriteria (artistCriterion);
        pane.keystroke ("Artist 1");
        const auto before = pane.model()->getNumRows();
        state.ResumeTiming();

        const auto image = pane.keystroke ("Artist 12");

        state.PauseTiming();
        const auto after = pane.model()->getNumRows();
        if (after == 0 || after >= before || ! image.isValid())
        {
            state.SkipWithError (("the keystroke did not narrow the rows: " + juce::String (before) + " to " + juce::String (after)).toRawUTF8());
            break;
        }
        state.ResumeTiming();
    }
}

// The first key of a search: every medium tested, then the table painted.
void BM_CollectionFirstKeystrokeToRepaint (benchmark::State& state)
{
    Pane pane ((int) state.range (0));
    for (auto _ : state)
    {
        state.PauseTiming();
        pane.keystroke ({});
        state.ResumeTiming();

        pane.keystroke ("9");

        state.PauseTiming();
        if (pane.model()->getNumRows() == 0 || pane.model()->getNumRows() == (int) state.range (0))
        {
            state.SkipWithError ("the key did not narrow the rows");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_CollectionRebuildToRepaint (benchmark::State& state)
{
    Pane pane ((int) state.range (0));
    for (auto _ : state)
    {
        state.PauseTiming();
        pane.keystroke ("Artist 12");
        state.ResumeTiming();

        pane.keystroke ("Album 7"); // not an extension: rebuilt from every medium

        state.PauseTiming();
        if (pane.model()->getNumRows() == 0 || pane.model()->getFilterString() != "Album 7")
        {
            state.SkipWithError ("the rows were not rebuilt");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_CollectionRepaint (benchmark::State& state)
{
    Pane pane ((int) state.range (0));
    pane.component->getTable()->scrollToEnsureRowIsOnscreen ((int) state.range (0) / 2);
    for (auto _ : state)
    {
        pane.component->getTable()->repaint();
        const auto image = pane.paint();
        if (image.getPixelAt (200, 100).getAlpha() == 0)
        {
            state.SkipWithError ("nothing painted");
            break;
        }
    }
}

/** Measures the longest gap between its 1 ms ticks: a stall of the message thread. */
class StallProbe : private juce::Timer
{
public:
    StallProbe() { startTimer (1); }
    ~StallProbe() override { stopTimer(); }
    double longestMs = 0.0;

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (last > 0.0)
            longestMs = juce::jmax (longestMs, now - last);
        last = now;
    }
    double last = 0.0;
};

/** The rows the "All" search for a text must show, in the container's order: every word
    found by `juce::String::containsIgnoreCase` in one of the searched values, read from
    a snapshot of each medium's map. */
std::vector<orva::MediaReference*> plainlyShownRows (orva::MediaTableModel& model, const juce::String& text)
{
    juce::StringArray words;
    words.addTokens (text, " ", "");
    words.removeEmptyStrings();
    const auto& criteria = orva::getFilterCriterias();

    std::vector<orva::MediaReference*> rows;
    for (int i = 0; i < model.getNumElements(); ++i)
    {
        auto* media = model.unfilteredElement (i);
        const auto map = media->getMediaProps()->getMediaPropertiesArray();
        const auto found = [&] (const juce::String& word)
        {
            for (int c = 1; c < criteria.size(); ++c)
                if (map[criteria[c]].containsIgnoreCase (word))
                    return true;
            return false;
        };
        if (std::all_of (words.begin(), words.end(), found))
            rows.push_back (media);
    }
    return rows;
}

void BM_CollectionTypingStalls (benchmark::State& state)
{
    Pane pane ((int) state.range (0));
    auto* filter = pane.component->getSearchFilter();
    auto* editor = filter->getTextEditor();
    const juce::String typed = "Artist 12 Track 1";
    const auto expected = plainlyShownRows (*pane.model(), typed);
    double longest = 0.0;

    for (auto _ : state)
    {
        editor->setText ({}, false);
        filter->textEditorTextChanged (*editor);
        Pane::pumpUntil ([&] { return pane.model()->getFilterString().isEmpty(); });
        pane.model()->searchFilterChanged ({}, 1);

        StallProbe probe;
        // 20 keys 30 ms apart (the last three of the 20 add nothing new to the text).
        for (int key = 0; key < 20; ++key)
        {
            editor->setText (typed.substring (0, juce::jmin (key + 1, typed.length())), false);
            filter->textEditorTextChanged (*editor);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        }
        Pane::pumpUntil ([&] { return pane.model()->getFilterString() == typed; });
        juce::MessageManager::getInstance()->runDispatchLoopUntil (orva::SearchFilter::noticeDelayMs + 50);
        longest = juce::jmax (longest, probe.longestMs);

        if (pane.model()->getFilterString() != typed)
        {
            state.SkipWithError ("a key was lost");
            break;
        }

        state.PauseTiming();
        std::vector<orva::MediaReference*> shown;
        for (int row = 0; row < pane.model()->getNumRows(); ++row)
            shown.push_back (pane.model()->element (row));
        state.ResumeTiming();

        if (expected.empty() || shown != expected)
        {
            state.SkipWithError (("the rows shown are not the search's: " + juce::String ((int) shown.size()) + " instead of "
                                  + juce::String ((int) expected.size()))
                                     .toRawUTF8());
            break;
        }
    }
    state.counters["longest_stall_ms"] = longest;
}

const int repaintSizes[] = { 10000, 50000 };
} // namespace

BENCHMARK (BM_CollectionKeystrokeToRepaint)->Arg (orvabench::sized (50000, 200))->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (10));
BENCHMARK (BM_CollectionFirstKeystrokeToRepaint)->Arg (orvabench::sized (50000, 200))->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (10));
BENCHMARK (BM_CollectionRebuildToRepaint)->Arg (orvabench::sized (50000, 200))->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (10));
BENCHMARK (BM_CollectionRepaint)->Arg (orvabench::sized (repaintSizes[0], 200))->Arg (orvabench::sized (repaintSizes[1], 300))->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));
BENCHMARK (BM_CollectionTypingStalls)->Arg (orvabench::sized (50000, 200))->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (3));
