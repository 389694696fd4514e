#pragma once

#include <functional>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/engine/media/orva_FocusedMedia.h"
#include "support/MediaLibraryTestSupport.h"

namespace browsertest
{
inline void pump (int ms = 40)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Runs the message loop until the condition holds; false when the deadline (far beyond
    any expected wait, so only a hang misses it) passes first. */
inline bool waitUntil (const std::function<bool()>& condition, int deadlineMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + deadlineMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        pump (5);
    }
    return true;
}

/** Records what the focused-media broadcaster delivers, as lines of media ids. */
class FocusRecorder : public orva::FocusedMediaListener
{
public:
    FocusRecorder() { orva::FocusedMedia::getInstance()->addListener (this); }
    ~FocusRecorder() override
    {
        if (auto* focused = orva::FocusedMedia::getInstance())
            focused->removeListener (this);
    }

    void focusedMediaChanged (juce::Array<orva::MediaReference*> references) override
    {
        juce::StringArray ids;
        for (auto* r : references)
            ids.add (juce::String (r->getID()));
        log.add (ids.joinIntoString (","));
    }
    void focusingNothing() override { log.add ("nothing"); }

    juce::StringArray log;
};

/** The collection emptied around each test, filled with numbered media whose names and
    artists come from a fixed table. */
class BrowserTest : public orva::test::MediaLibraryTest
{
protected:
    static constexpr const char* artists[] = { "Ada Tone", "Bix Beat", "Cyd Chord" };

    /** Media 1 to n, "Track i" by artists[(i - 1) % 3], in the table model's rows. */
    void addTracks (int n)
    {
        for (int i = 1; i <= n; ++i)
        {
            juce::StringPairArray values;
            values.set (orva::PropertyNames::name, "Track " + juce::String (i));
            values.set (orva::PropertyNames::artist, artists[(i - 1) % 3]);
            insert ("/music/track" + juce::String (i) + ".mp3", i, values);
        }
        model->searchFilterChanged ({}, 1);
        ASSERT_TRUE (waitUntil ([this, n] { return model->getNumRows() == n; }));
    }

    void TearDown() override
    {
        model->searchFilterChanged ({}, 1);
        pump();
        orva::test::MediaLibraryTest::TearDown();
        pump();
    }
};
} // namespace browsertest
