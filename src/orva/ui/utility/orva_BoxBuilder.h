#pragma once

#include <deque>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/utility/orva_ComponentBox.h"

namespace orva
{
class SlicedImageLayer;
class DeviceLabelComponent;

/** A new caption showing the text, buffered to an image; owned by the caller. */
DeviceLabelComponent* createDeviceLabel (const juce::String& text, bool vertical);

/** Builds a box tree in code: a stack of open boxes, operations that add and open a
    box, and operations that add a leaf (a slot or an image layer) to the open box.
    The builder owns nothing; the caller takes the root. */
class BoxBuilder
{
public:
    enum BoxType : int
    {
        FlatBox = 0,
        StackBox = 1,
        DualBox = 2,
        ButterflyBox = 3,
        PositioningBox = 4,
        ConstrainingBox = 5
    };

    BoxBuilder() = default;

    /** A new box owned by the caller, or null for a type outside 0 to 5. */
    static ComponentBox* createBox (BoxType type, float value, const juce::String& name);

    /** Adds a new box as a visible child of the top and makes it the top. */
    ComponentBox* pushBox (BoxType type, float value, const juce::String& name);
    /** The top must be a positioning box: appends the position, then the box as its
        child, and makes it the top. A text that is no position gives an empty one and
        false (the box is still pushed, so the recipe's pops stay balanced). */
    bool pushPositionedBox (const juce::String& position, BoxType type, float value, const juce::String& name);
    /** pushBox, then the box's invert flag on (a row becomes a column). */
    ComponentBox* pushInvertedBox (BoxType type, float value, const juce::String& name);
    /** pushPositionedBox, then the invert flag on. */
    bool pushPositionedInvertedBox (const juce::String& position, BoxType type, float value, const juce::String& name);
    /** Turns the invert flag of the box on (when off) and lets it lay out again. */
    static void invert (ComponentBox* box);

    /** Adds a slot to the top; the stack does not change. */
    ComponentSlot* pushSlot (const juce::String& name);
    /** Like pushPositionedBox for a slot; the stack does not change. */
    bool pushPositionedSlot (const juce::String& position, const juce::String& name);
    /** Adds a sliced image layer of the PNG (or other image file) in memory to the top,
        with the row slice and the column slice (-1: none). Data that does not decode
        still gives a layer, without an image. */
    SlicedImageLayer* pushImage (const void* imageData, int dataSize, int sliceY, int sliceX);
    /** The same, with an opaque layer. */
    SlicedImageLayer* pushOpaqueImage (const void* imageData, int dataSize, int sliceY, int sliceX);

    // Layout recipes: each returns a new tree that the caller owns; the slot names are
    // the contract with the panel that fills them.

    /** "playerA", "mixer", "playerB" under "sessionButterfly". */
    static ComponentBox* createSession();
    /** "logoComponent", "beatMatcher", "systemMonitor" over their backgrounds. */
    static ComponentBox* createBeatMatcherBar();
    /** "waveFormA", "waveFormB", "zoomSelector"; the root has a look and feel of its own
        with the zoom slider's pictures, deleted at shutdown. */
    static ComponentBox* createBeatMatcher (juce::Colour colour);
    static ComponentBox* createStandardDevice (juce::Colour colour, const juce::String& label);
    static ComponentBox* createHorizontalDevice (juce::Colour colour, const juce::String& label);
    static ComponentBox* createHorizontalBoxHeader (juce::Colour colour);
    static ComponentBox* createHorizontalBoxFooter (juce::Colour colour);
    static ComponentBox* createHorizontalBoxBody (juce::Colour colour);

    /** The deck: regular (deck A) or mirrored; the same 30 slot names in both. */
    static ComponentBox* createPlayer (juce::Colour colour, bool regular);
    static ComponentBox* createRegularPlayer (juce::Colour colour);
    static ComponentBox* createGoofyPlayer (juce::Colour colour);
    static ComponentBox* createHeaderSection (bool regular);
    static ComponentBox* createWaveSection (bool regular);
    static ComponentBox* createWaveSideSection();
    static ComponentBox* createPitchSection (bool regular);

    /** The deck's controller section: loops, sync, reverse, pitch range, locators. */
    static ComponentBox* createOrvan (juce::Colour colour, bool regular);
    static ComponentBox* createLoopSection (bool regular);
    static ComponentBox* createOrvanMiscSection (bool regular);
    static ComponentBox* createOrvanLocSection();

    /** The full mixer, or the compact one without the equaliser cells. */
    static ComponentBox* createMixer (bool compact);
    static ComponentBox* createEQSection (bool knobRight, const juce::String& band,
                                          const juce::String& buttonSlot, const juce::String& knobSlot);
    static ComponentBox* createCenterZone (bool compact, bool withRecorder);
    static ComponentBox* createRecorder();

    static ComponentBox* createAutoPlaylist();
    static ComponentBox* createInfoSummary();

    /** Pushes a box (the root) that the caller created. */
    void push (ComponentBox* box) { boxes.push_back (box); }
    /** Closes the top box and returns it. */
    ComponentBox* pop();
    ComponentBox* getTop() const { return boxes.empty() ? nullptr : boxes.back(); }
    int size() const noexcept { return (int) boxes.size(); }

private:
    orva::PositioningBox* positioningTop() const;
    void addToTop (juce::Component* child);
    SlicedImageLayer* addImageLayer (const void* imageData, int dataSize, int sliceY, int sliceX, bool opaque);

    std::deque<ComponentBox*> boxes;
};
} // namespace orva
