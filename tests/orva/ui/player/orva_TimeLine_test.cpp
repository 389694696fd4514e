/*
 * Checks how single layers react to hiding, scale changes and preparation, and how a stack of them
 * passes these on. Layers write their hook calls into a log owned by the test, so the order across
 * several layers can be compared as one list. Scale, preparation and painting go down from the
 * stack to its layers, while change notices go up from a layer to the stack and on to the stack's
 * listener. Listeners are taken off before they go out of scope.
 */
#include <gtest/gtest.h>

#include "orva/ui/player/orva_TimeLine.h"

#include <string>
#include <vector>

using namespace orva;

namespace
{
/** A layer that fills its rectangle in its colour and logs what it was asked. */
class LoggingLayer : public TimeLine
{
public:
    // Keeps a reference to the log, so the log must be declared before the layers that write to
    // it.
    LoggingLayer (std::vector<std::string>& sharedLog, std::string layerName, juce::Colour c)
        : log (sharedLog), name (std::move (layerName)), colour (c)
    {
    }

    // Makes the layer's change notice callable from a test, as if its content had changed.
    void changed() { sendChange(); }

protected:
    void prepareToPaintImpl (const TimeRange& w) override
    {
        log.push_back (name + " prepare " + std::to_string ((int) w.start) + " " + std::to_string ((int) w.length));
    }
    void paintImpl (juce::Graphics& g, const juce::Rectangle<int>& area, double, double) override
    {
        log.push_back (name + " paint");
        g.setColour (colour);
        g.fillRect (area);
    }
    void scaleChanged (double s) override { log.push_back (name + " scale " + std::to_string ((int) s)); }

private:
    std::vector<std::string>& log;
    std::string name;
    juce::Colour colour;
};

struct CountingListener : TimeLineListener
{
    // Checks the arguments on each call as well, so a test that counts notices also proves that
    // they carry 0 and 0.
    void timeLineChanged (int a, int b) override
    {
        ++calls;
        EXPECT_EQ (a, 0);
        EXPECT_EQ (b, 0);
    }
    int calls = 0;
};
} // namespace

TEST (TimeLine, HidingNotifiesOnceAndAHiddenLayerRecordsTheLengthButNeitherPreparesNorPaints)
{
    std::vector<std::string> log;
    LoggingLayer layer (log, "a", juce::Colours::red);
    CountingListener listener;
    layer.addListener (&listener);

    layer.setHidden (true);
    // Hiding a layer that is already hidden is no change, so the count stays at 1.
    layer.setHidden (true);
    EXPECT_EQ (listener.calls, 1);

    // The length is stored even while hidden, although the prepare hook is skipped; the empty log
    // below covers both this call and the paint.
    layer.prepareToPaint (TimeRange (0, 1234));
    EXPECT_DOUBLE_EQ (layer.getTimeLength(), 1234.0);
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    layer.paint (g, image.getBounds(), 0, 1234);
    EXPECT_TRUE (log.empty());

    layer.setHidden (false);
    layer.prepareToPaint (TimeRange (10, 20));
    EXPECT_EQ (log, (std::vector<std::string> { "a prepare 10 20" }));
    layer.removeListener (&listener);
}

TEST (TimeLine, ChangeScaleIgnoresTheStoredScale)
{
    std::vector<std::string> log;
    LoggingLayer layer (log, "a", juce::Colours::red);
    // A new layer's scale is already 5, so this call does not reach the hook, while 7 does.
    layer.changeScale (5.0);
    EXPECT_TRUE (log.empty());
    layer.changeScale (7.0);
    EXPECT_EQ (log, (std::vector<std::string> { "a scale 7" }));
}

TEST (ComposedTimeLine, PaintsBottomFirstAndForwardsScaleAndPreparation)
{
    std::vector<std::string> log;
    LoggingLayer bottom (log, "bottom", juce::Colours::red), top (log, "top", juce::Colours::blue);
    // Brings the top layer to 9 in advance and clears the log, so that it has nothing to change
    // when the stack forwards 9 later.
    top.changeScale (9.0);
    log.clear();

    ComposedTimeLine stack;
    stack.pushTimeLine (&bottom);
    stack.pushTimeLine (&top);

    stack.changeScale (9.0 + 0.0); // the stack's own scale is 5: it forwards 9 to every layer
    stack.prepareToPaint (TimeRange (100, 500));

    juce::Image image (juce::Image::ARGB, 8, 8, true);
    {
        // The inner block ends the Graphics object before the image's pixels are read.
        juce::Graphics g (image);
        stack.paint (g, image.getBounds(), 100, 500);
    }
    // There is no scale line for the top layer because it was at 9 already. Both layers are
    // prepared before the first one paints, and blue ends up visible because the top paints last.
    const std::vector<std::string> expected { "bottom scale 9", "bottom prepare 100 500", "top prepare 100 500",
                                              "bottom paint", "top paint" };
    EXPECT_EQ (log, expected);
    EXPECT_EQ (image.getPixelAt (3, 3), juce::Colour (juce::Colours::blue));
    stack.popTimeLine (&bottom);
    stack.popTimeLine (&top);
}

TEST (ComposedTimeLine, ALayerPushedTwicePaintsTwiceButRegistersTheStackOnce)
{
    std::vector<std::string> log;
    LoggingLayer layer (log, "a", juce::Colours::red);
    ComposedTimeLine stack;
    CountingListener view;
    stack.addListener (&view);

    stack.pushTimeLine (&layer);
    stack.pushTimeLine (&layer);
    EXPECT_EQ (layer.getNumListeners(), 1);

    layer.changed();
    EXPECT_EQ (view.calls, 1) << "a changing layer tells the stack, which tells its view";

    juce::Image image (juce::Image::ARGB, 2, 2, true);
    {
        juce::Graphics g (image);
        stack.paint (g, image.getBounds(), 0, 1);
    }
    EXPECT_EQ (log, (std::vector<std::string> { "a paint", "a paint" }));

    // Popping takes out one of the two entries, and the stack's single registration goes with it:
    // one entry is left and the layer has no listener.
    stack.popTimeLine (&layer);
    EXPECT_EQ (stack.getTimeLines().size(), 1u);
    EXPECT_EQ (layer.getNumListeners(), 0);
    stack.removeListener (&view);
}
