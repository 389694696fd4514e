/*
 * Builds the collection's table over the base fixture's model, paints it into an image and lets
 * tests look for colours inside one cell. SetUp creates the table before the test body and
 * TearDown destroys it before the base class cleans up. A test changes the model, calls pump so
 * that posted updates run, then takes a snapshot and searches the rectangle that cell returns.
 * ModalWatcher covers calls that block: its timer keeps firing inside the modal loop and acts on
 * the window from there.
 */
#pragma once

#include <functional>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/engine/media/orva_CollectionModel.h"
#include "orva/ui/media/orva_MediaTableComponent.h"
#include "support/EncodedAudioFixtures.h"
#include "support/MediaLibraryTestSupport.h"

namespace orva::test
{

// A repeated key keeps its last value, and keys that differ only in case count as the same one,
// since StringPairArray ignores case by default.
inline juce::StringPairArray values (std::initializer_list<std::pair<juce::String, juce::String>> pairs)
{
    juce::StringPairArray result;
    for (auto& [k, v] : pairs)
        result.set (k, v);
    return result;
}

/** Column ids of the collection's table. */
namespace columns
{
    // Ids identify columns but say nothing of their place on screen: the state column has id 1 yet
    // is added last.
    constexpr int stateColumn = 1, nameColumn = 2, totalTimeColumn = 5, ratingColumn = 9, counterColumn = 10,
                  lastPlayedColumn = 11;
    constexpr int rowHeight = 20, headerHeight = 20;
} // namespace columns

/** The collection model's real table, with the columns the tests paint. */
class CollectionTableTest : public MediaLibraryTest
{
public:
    static constexpr int rowHeight = columns::rowHeight, headerHeight = columns::headerHeight;

protected:
    void SetUp() override
    {
        MediaLibraryTest::SetUp();
        model->searchFilterChanged ({}, 1);
        table = std::make_unique<MediaTableComponent> ("Collection", model);
        auto& header = table->getHeader();
        using namespace columns;
        // Columns line up in the order they are added. The widths sum to 490 of the table's 520
        // pixels, so they fit without horizontal scrolling.
        header.addColumn ("Name", nameColumn, 120);
        header.addColumn ("Last Played", lastPlayedColumn, 120);
        header.addColumn ("Total Time", totalTimeColumn, 80);
        header.addColumn ("Counter", counterColumn, 60);
        header.addColumn ("Rating", ratingColumn, 80);
        header.addColumn ("", stateColumn, 30);
        table->setRowHeight (rowHeight);
        table->setHeaderHeight (headerHeight);
        table->setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
        // 20 + 8 * 20 = 180 pixels high, which shows rows 0 to 7 in full.
        table->setBounds (0, 0, 520, headerHeight + 8 * rowHeight);
        table->setVisible (true); // a hidden list box does not refresh its rows' components
        pump();
    }

    void TearDown() override
    {
        // The table was built on the model, so it goes before the base class tears down.
        table.reset();
        model->setFont (juce::Font (14.0f, juce::Font::plain));
        model->searchFilterChanged ({}, 1);
        pump();
        MediaLibraryTest::TearDown();
    }

    /** Framework alert windows need a screen to lay out on (Xvfb, or a desktop). */
    static bool hasScreen() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

    // Blocks for the given time while delivering messages; timers and asynchronous updates make no
    // progress unless this or a modal loop runs.
    static void pump (int ms = 40) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    juce::Image snapshot()
    {
        // Makes the list read its row count again before painting. The scale of 1.0 keeps image
        // pixels equal to the table coordinates that cell returns.
        table->updateContent();
        return table->createComponentSnapshot (table->getLocalBounds(), true, 1.0f);
    }

    /** The cell's area in the table (row 0 is below the header). */
    juce::Rectangle<int> cell (int row, int columnId) const
    {
        // The index counts visible columns only, as getColumnPosition expects. The result holds
        // for an unscrolled table: row 2 starts at y = 20 + 2 * 20 = 60.
        const auto x = table->getHeader().getColumnPosition (table->getHeader().getIndexOfColumnId (columnId, true));
        return { x.getX(), headerHeight + row * rowHeight, x.getWidth(), rowHeight };
    }

    // Needs one exactly equal pixel, so blended edges of text don't match. An empty area gives
    // false.
    static bool contains (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;
        return false;
    }

    static juce::MouseEvent click (juce::Component& on, juce::ModifierKeys mods = {})
    {
        // The event is only built, not dispatched; the caller hands it to a handler. It sits at
        // the component's origin and carries a click count of 2, so a handler sees a double click.
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &on, &on, now, {}, now, 2, false);
    }

    /** A real MP3 whose tag names it; made once per process, copied under any name. */
    juce::File taggedMp3 (const juce::String& name)
    {
        // The folder is declared before the sample, whose initialiser writes into it. Being
        // static, both last until the process ends.
        static fixtures::TemporaryFolder source ("tarsk-collection-table");
        static bool made = false;
        static const juce::File sample = [] {
            auto f = source.getChildFile ("tagged.mp3");
            made = fixtures::encodeTone (f, 1, 0.5, { "--tt", "Tagged Title" }, 22050.0);
            return f;
        }();
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE (made) << "lame did not make " << sample.getFullPathName();
        auto copy = folder.get().getChildFile (name);
        EXPECT_TRUE (sample.copyFileTo (copy)) << "copying " << sample.getFullPathName() << " (" << sample.getSize()
                                               << " bytes) to " << copy.getFullPathName();
        return copy;
    }

    std::unique_ptr<MediaTableComponent> table;
    test::TemporaryFolder folder;
};

/** Acts on the modal window of one type that shows while a test blocks in a modal call. */
template <typename Window>
class ModalWatcher : private juce::Timer
{
public:
    // Create the watcher before the blocking call. The callback returns false to be asked again at
    // the next tick, about 5 ms later.
    explicit ModalWatcher (std::function<bool (Window&)> onShown) : act (std::move (onShown)) { startTimer (5); }
    ~ModalWatcher() override { stopTimer(); }
    bool hasActed() const noexcept { return acted; }

private:
    void timerCallback() override
    {
        if (acted)
            return;
        // Passing false to isCurrentlyModal also accepts a modal window that lies beneath another
        // modal one.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = dynamic_cast<Window*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (w->isCurrentlyModal (false))
                {
                    acted = act (*w);
                    // Leaves at once, because the callback may have closed the window and changed
                    // the list being walked.
                    return;
                }
    }

    std::function<bool (Window&)> act;
    bool acted = false;
};
} // namespace orva::test
