/*
 * Builds the controls of a deck's panel, one factory method per control, and gives them their
 * pictures and deck colours. Most buttons pass through makeImageButton, where a pattern pairs
 * image slots with name suffixes, sided turns each suffix into a resource name and
 * getResourceImageCode yields the picture's code. The pitch slider and the range selector instead
 * get images through a look-and-feel of their own. The picture cache in madeOnce is shared by both
 * decks and by every panel. Controls are returned as raw pointers with no listener attached, so
 * connecting them is left to the caller.
 */
#include "orva/ui/player/orva_DefaultPlayerSkin.h"

#include "orva/ui/components/orva_LocatorButton.h"
#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/components/orva_PitchDisplay.h"
#include "orva/ui/components/orva_TimeDisplay.h"
#include "orva/ui/player/orva_FocusIndicator.h"
#include "orva/ui/player/orva_InfoDisplay.h"
#include "orva/ui/player/orva_SeekLengthSlider.h"
#include "orva/ui/player/orva_TempoEditor.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_OrvaLookAndFeelDeletedAtShutdown.h"

#include "OrvaImages.h"

#include <functional>
#include <map>

namespace orva
{
namespace
{
// Looks the text up in the current language mappings at the moment of the call; a control built
// earlier keeps the text it was given.
juce::String tr (const char* text)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (text);
}

// A picture made once per process (the dimmed focus light, the pitch-range faces):
// made again for every panel, the registry would keep every copy.
juce::int64 madeOnce (const juce::String& key, const std::function<juce::Image()>& make)
{
    // Loaded resources and drawn pictures share this one map. A drawn picture therefore needs a
    // key that differs from its source's name, such as the name plus " dimmed" or " 4%"; with the
    // bare name the lookup would return the undrawn source.
    static std::map<juce::String, juce::int64> codes;
    if (auto found = codes.find (key); found != codes.end())
        return found->second;
    const auto code = ImageRegistry::store (make()); // make may itself ask for pictures
    // Entered only after make has returned, since make may call madeOnce for another key and add
    // that entry first. Entries are not removed, so a code stays the same for the life of the
    // process.
    codes[key] = code;
    return code;
}

// For the stem "cue_stop" and the suffix "off" this gives the deck's prefix followed by
// "cue_stop_off". The stem carries neither prefix nor underscore at its ends.
juce::String sided (bool deckA, const juce::String& stem, const char* suffix)
{
    return PlayerSkin::prefixOf (deckA) + stem + "_" + suffix;
}

// The colour is stored on the widget itself, so the widgets of the two decks can differ even where
// they share a look-and-feel.
void setTooltipColour (juce::Component& widget, bool deckA)
{
    widget.setColour (juce::TooltipWindow::textColourId, PlayerSkin::colourOf (deckA));
}

// Pairs one image slot of a button with the suffix of the resource that fills it. Several slots
// may name the same suffix and then share one picture code.
struct Slot
{
    int slot;
    const char* suffix;
};

using Pattern = std::initializer_list<Slot>;

// A Pattern is only a view of its elements. These constants keep their arrays for the whole run
// because each is initialised directly from braces; a braced list passed as an argument lasts just
// for that call, which is enough for setImages.
const Pattern togglePattern { { 0, "off" }, { 1, "on" }, { 4, "on" }, { 5, "off" }, { 8, "overoff" }, { 9, "overon" } };
const Pattern pushPattern { { 0, "off" }, { 1, "on" }, { 4, "on" }, { 8, "overoff" }, { 9, "overon" }, { 12, "overoff" }, { 13, "overon" } };
// Differs from pushPattern in slots 12 and 13 alone, where the two hover pictures change places.
const Pattern pushSwappedPattern { { 0, "off" }, { 1, "on" }, { 4, "on" }, { 8, "overoff" }, { 9, "overon" }, { 12, "overon" }, { 13, "overoff" } };
// Slot 12 shows the "on" picture here, where the push patterns put a hover picture. Slot 1 gets no
// picture from this list; momentaryOnPattern adds it.
const Pattern momentaryPattern { { 0, "off" }, { 8, "overoff" }, { 12, "on" } };
const Pattern momentaryOnPattern { { 0, "off" }, { 1, "on" }, { 8, "overoff" }, { 12, "on" } };

// Slots that the pattern leaves out are not touched, so a caller can combine several calls, or add
// single images afterwards, as createPitchModeSelector and createAutoLoopBeatButton do.
void setImages (OrvaButton& button, bool deckA, const juce::String& stem, const Pattern& pattern)
{
    for (const auto& s : pattern)
        button.setImage (s.slot, DefaultPlayerSkin::getResourceImageCode (sided (deckA, stem, s.suffix)));
}

/** The common steps: name (also every state's text), tooltip in the deck's colour. */
template <typename ButtonType = OrvaButton>
ButtonType* makeButton (const juce::String& name, const juce::String& tooltip, bool deckA, unsigned int states = 2)
{
    // A new button for each call, never deleted here: whoever receives the pointer has to own it.
    auto* button = new ButtonType (name, states);
    button->setTooltip (tooltip);
    setTooltipColour (*button, deckA);
    return button;
}

// Always makes a button with the default two states; a control with more states calls makeButton
// and setImages itself.
OrvaButton* makeImageButton (const juce::String& name, const juce::String& tooltip, bool deckA,
                             const juce::String& stem, const Pattern& pattern)
{
    auto* button = makeButton (name, tooltip, deckA);
    setImages (*button, deckA, stem, pattern);
    return button;
}

/** A momentary button that never toggles and starts released. */
OrvaButton* makeClearedButton (OrvaButton* button)
{
    button->setClickingTogglesState (false);
    button->setToggleState (false, juce::dontSendNotification);
    return button;
}

// Gives one widget its own look-and-feel, so images and colours set on it do not reach other
// widgets. It is returned without being attached: the caller fills it first and then calls
// setLookAndFeel, which in JUCE keeps a pointer without taking ownership.
OrvaLookAndFeelDeletedAtShutdown* makeOwnLookAndFeel (juce::Component& widget, bool deckA)
{
    auto* lookAndFeel = new OrvaLookAndFeelDeletedAtShutdown();
    lookAndFeel->setColour (juce::TooltipWindow::textColourId, PlayerSkin::colourOf (deckA));
    setTooltipColour (widget, deckA);
    return lookAndFeel;
}

// The order matters: an entry's index plus one is its item id in the combo box, and the index
// itself is the offset of its face in the look-and-feel. The loops in createPitchRangeSelector
// count to six, so they must change along with this list.
const char* const pitchRanges[] = { "4%", "6%", "8%", "16%", "32%", "100%" };
} // namespace

// The name is both the cache key and, with "_png" appended, the resource's identifier. An unknown
// name stores a null image, and that result is cached as well, so the resource is not searched for
// again. Capturing the name by reference is sound because madeOnce runs the function before it
// returns.
juce::int64 DefaultPlayerSkin::getResourceImageCode (const juce::String& name)
{
    return madeOnce (name, [&name] {
        int size = 0;
        const auto* data = OrvaResources::getNamedResource ((name + "_png").toRawUTF8(), size);
        return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
    });
}

// Matches the whole label exactly: "1/4" gives "loopsize_00_250", while a label outside the table,
// such as "32", gives an empty string that the caller has to test for.
juce::String DefaultPlayerSkin::getBeatButtonStem (const juce::String& label)
{
    struct Entry { const char* label; const char* stem; };
    static const Entry stems[] = {
        { "1/8", "loopsize_00_125" }, { "1/4", "loopsize_00_250" }, { "1/2", "loopsize_00_500" },
        { "1", "loopsize_01_000" },   { "2", "loopsize_02_000" },   { "4", "loopsize_04_000" },
        { "8", "loopsize_08_000" },   { "16", "loopsize_16_000" },
    };
    for (const auto& e : stems)
        if (label == e.label)
            return e.stem;
    return {};
}

OrvaButton* DefaultPlayerSkin::createPlayPauseButton (bool deckA) const
{
    auto* button = makeImageButton (playPauseButtonName, tr ("Play/Pause"), deckA, "play_pause", pushPattern);
    button->setButtonText ("PLAY", -1);
    // A click does not flip the toggle state by itself, so the lit face has to be switched by code
    // that sets the state.
    button->setClickingTogglesState (false);
    return button;
}

OrvaButton* DefaultPlayerSkin::createCuePauseButton (bool deckA) const
{
    return makeImageButton ("Cue\nStop", tr ("Cue/Stop"), deckA, "cue_stop", pushPattern);
}

OrvaButton* DefaultPlayerSkin::createCuePlayButton (bool deckA) const
{
    return makeImageButton ("Cue\nPlay", tr ("Cue/Play"), deckA, "cue_play", pushSwappedPattern);
}

OrvaButton* DefaultPlayerSkin::createVinylModeButton (bool deckA) const
{
    return makeImageButton ("Vinyl Mode", tr ("CD / Vinyl Mode"), deckA, "vinyl_mode", pushSwappedPattern);
}

OrvaButton* DefaultPlayerSkin::createZoomInButton (bool deckA) const
{
    auto* button = makeImageButton ("Zoom In", tr ("Zoom In"), deckA, "wave_zoom_plus", momentaryPattern);
    button->setClickingTogglesState (true);
    return button;
}

OrvaButton* DefaultPlayerSkin::createZoomOutButton (bool deckA) const
{
    auto* button = makeImageButton ("Zoom Out", tr ("Zoom Out"), deckA, "wave_zoom_minus", momentaryPattern);
    button->setClickingTogglesState (true);
    return button;
}

OrvaButton* DefaultPlayerSkin::createZoomResetButton (bool deckA) const
{
    auto* button = makeImageButton ("Zoom Reset", tr ("Reset Zoom"), deckA, "zoom_reset", momentaryPattern);
    button->setClickingTogglesState (true);
    return button;
}

OrvaButton* DefaultPlayerSkin::createScrollModeButton (bool deckA) const
{
    // The list is pushSwappedPattern without slot 4.
    auto* button = makeImageButton ("scrollMode", tr ("Change Scroll Mode"), deckA, "wave_tick",
                                    { { 0, "off" }, { 1, "on" }, { 8, "overoff" }, { 9, "overon" }, { 12, "overon" }, { 13, "overoff" } });
    button->setClickingTogglesState (true);
    return button;
}

OrvaButton* DefaultPlayerSkin::createPitchModeSelector (bool deckA) const
{
    // Three states instead of the usual two, one for each pitch mode.
    auto* button = makeButton (pitchModeSelectorName, tr ("Select Pitch Mode"), deckA, 3);
    const char* stems[] = { "speed_select_speed", "speed_select_tempo", "speed_select_hybrid" };
    // State s takes its three pictures from stems[s], so state 2 uses "speed_select_hybrid" in the
    // normal, down and over slots. The stems' order must therefore follow the order of the
    // button's states.
    for (int s = 0; s < 3; ++s)
        setImages (*button, deckA, stems[s],
                   { { OrvaButton::normalState0 + s, "off" }, { OrvaButton::downState0 + s, "downoff" }, { OrvaButton::overState0 + s, "overoff" } });
    button->setScrollWheelEnabled (true);
    button->setClickingTogglesState (true);
    return button;
}

OrvaButton* DefaultPlayerSkin::createPitchBendUpButton (bool deckA) const
{
    auto* button = makeImageButton ("Pitch Bend Up", tr ("Pitch Bend Up"), deckA, "pitch_bend_plus", momentaryOnPattern);
    button->setButtonText ("+", -1);
    return makeClearedButton (button);
}

OrvaButton* DefaultPlayerSkin::createPitchBendDownButton (bool deckA) const
{
    auto* button = makeImageButton ("Pitch Bend Down", tr ("Pitch Bend Down"), deckA, "pitch_bend_minus", momentaryOnPattern);
    button->setButtonText ("-", -1);
    return makeClearedButton (button);
}

OrvaButton* DefaultPlayerSkin::createPitchResetButton (bool deckA) const
{
    return makeClearedButton (makeImageButton ("Pitch Reset", tr ("Pitch Reset"), deckA, "pitch_reset", momentaryPattern));
}

OrvaSlider* DefaultPlayerSkin::createPitchSlider (bool deckA) const
{
    auto* slider = new OrvaSlider (pitchSliderName);
    slider->setName (pitchSliderName);
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->setTooltip (tr ("Pitch"));
    auto* lookAndFeel = makeOwnLookAndFeel (*slider, deckA);
    // The look-and-feel takes images, not codes, hence the lookup through the registry. The
    // background has no deck prefix and is shared by both decks; the two thumb pictures are the
    // deck's own.
    lookAndFeel->setImage (OrvaLookAndFeel::verticalSliderBackground, ImageRegistry::find (getResourceImageCode ("slider_pitch")));
    lookAndFeel->setImage (OrvaLookAndFeel::verticalSliderThumbOver,
                           ImageRegistry::find (getResourceImageCode (sided (deckA, "slider_pitch_mobile", "on"))));
    lookAndFeel->setImage (OrvaLookAndFeel::verticalSliderThumb,
                           ImageRegistry::find (getResourceImageCode (sided (deckA, "slider_pitch_mobile", "off"))));
    // Attached once the images are in place, because JUCE notifies the widget of its new
    // look-and-feel right away.
    slider->setLookAndFeel (lookAndFeel);
    return slider;
}

InfoDisplay* DefaultPlayerSkin::createInfoDisplay (bool deckA) const
{
    auto* display = new InfoDisplay();
    display->getDisplay().setKindColour (mainColourKind, colourOf (deckA));
    // A transparent background lets whatever lies behind the display show through.
    display->getDisplay().setKindColour (backgroundColourKind, juce::Colours::transparentBlack);
    setTooltipColour (*display, deckA);
    return display;
}

TempoEditor* DefaultPlayerSkin::createBpmDisplay (bool deckA) const
{
    auto* editor = new TempoEditor (nullptr);
    editor->setKindColour (mainColourKind, colourOf (deckA));
    editor->setKindFont (Typeset::mainFontKind, juce::Font (14.0f, juce::Font::plain));
    setTooltipColour (*editor, deckA);
    return editor;
}

// This skin supplies no peak display, so the caller must be ready for a null pointer.
juce::Component* DefaultPlayerSkin::createPeakDisplay() const
{
    return nullptr;
}

TimeDisplay* DefaultPlayerSkin::createRemainingTimeDisplay (bool deckA) const
{
    auto* display = new TimeDisplay();
    display->setKindColour (mainColourKind, ksLightGrey());
    display->setKindFont (Typeset::mainFontKind, juce::Font (18.0f, juce::Font::bold));
    setTooltipColour (*display, deckA);
    return display;
}

// Both time displays have the same look; a change to the remaining-time display changes this one
// too.
TimeDisplay* DefaultPlayerSkin::createElapsedTimeDisplay (bool deckA) const
{
    return createRemainingTimeDisplay (deckA);
}

juce::TextButton* DefaultPlayerSkin::createLegatoButton() const
{
    auto* button = new juce::TextButton (legatoModeButtonName, {});
    // A TextButton shows its name until a text is set, so the name can remain the shared constant
    // while the face reads LEGATO.
    button->setButtonText ("LEGATO");
    return button;
}

OrvaButton* DefaultPlayerSkin::createPitchIncrementButton (bool deckA) const
{
    auto* button = makeImageButton ("Pitch Increment", tr ("Pitch Increment"), deckA, "pitch_plus", momentaryPattern);
    button->setButtonText ("+", -1);
    return makeClearedButton (button);
}

OrvaButton* DefaultPlayerSkin::createPitchDecrementButton (bool deckA) const
{
    auto* button = makeImageButton ("Pitch Decrement", tr ("Pitch Decrement"), deckA, "pitch_minus", momentaryPattern);
    button->setButtonText ("-", -1);
    return makeClearedButton (button);
}

PitchDisplay* DefaultPlayerSkin::createPitchDisplay() const
{
    return new PitchDisplay();
}

OrvaButton* DefaultPlayerSkin::createFocusIndicator (bool deckA) const
{
    auto* button = new FocusIndicator ("focus");
    setTooltipColour (*button, deckA);
    const auto onName = sided (deckA, "active_channel", "on");
    button->setImage (0, getResourceImageCode (sided (deckA, "active_channel", "off")));
    button->setImage (1, getResourceImageCode (onName));
    // The focused deck while the keyboard is elsewhere: the lit picture under black at 0.4.
    button->setImage (2, madeOnce (onName + " dimmed", [&onName] {
        // JUCE images share their pixels when copied by value. Without createCopy the black would
        // also darken the lit picture stored for slot 1.
        auto dimmed = ImageRegistry::find (getResourceImageCode (onName)).createCopy();
        juce::Graphics g (dimmed);
        // On an opaque pixel six tenths of the brightness remain, so a channel value of 200
        // becomes about 120. Transparent pixels are covered too.
        g.fillAll (juce::Colours::black.withAlpha (0.4f));
        return dimmed;
    }));
    button->setClickingTogglesState (false);
    return button;
}

OrvaButton* DefaultPlayerSkin::createSetHotCueButton (bool deckA) const
{
    return makeImageButton ("Hot", tr ("Set Hot Cue"), deckA, "hotcue", togglePattern);
}

LocatorButton* DefaultPlayerSkin::createLocatorButton (int n, bool deckA) const
{
    // The number goes to the button and the tooltip; no picture depends on it, so every locator
    // uses the same set.
    auto* button = new LocatorButton (n);
    button->setTooltip (tr ("Set/Play Locator") + " " + juce::String (n));
    setTooltipColour (*button, deckA);
    // The resting face is common to both decks and to slots 0 and 1; the deck's own picture fills
    // the slots listed below.
    const auto face = getResourceImageCode ("locator");
    button->setImage (0, face);
    button->setImage (1, face);
    const auto over = getResourceImageCode (sided (deckA, "locator", "overoff"));
    for (int slot : { 4, 5, 8, 9, 16 })
        button->setImage (slot, over);
    return button;
}

OrvaButton* DefaultPlayerSkin::createDelocatorButton (int n, bool deckA) const
{
    auto* button = makeButton ("Delocator", tr ("Reset Locator") + " " + juce::String (n), deckA);
    const auto face = getResourceImageCode ("delocator_off");
    button->setImage (0, face);
    button->setImage (1, face);
    // Slots 8 and 9 share a picture, as do 4 and 5, and 0 and 1 above, so the faces come in equal
    // pairs.
    setImages (*button, deckA, "delocator", { { 8, "overoff" }, { 9, "overoff" }, { 4, "downoff" }, { 5, "downoff" } });
    // Every one of these buttons is named "Delocator", so the number is kept as a property by
    // which a handler can tell them apart.
    button->getProperties().set ("id", n);
    return button;
}

OrvaButton* DefaultPlayerSkin::createReverseButton (bool deckA) const
{
    return makeImageButton ("Reverse", tr ("Reverse Playback"), deckA, "reverse", togglePattern);
}

OrvaButton* DefaultPlayerSkin::createSyncButton (bool deckA) const
{
    // The tooltip names the other deck: the button on deck A reads "B", since that is the player
    // it matches to.
    return makeImageButton ("Sync", tr ("Match BPM and Synchronize with Player") + " " + (deckA ? "B" : "A"), deckA, "sync",
                            togglePattern);
}

OrvaButton* DefaultPlayerSkin::createMatchButton (bool deckA) const
{
    return makeImageButton ("Match", tr ("Match BPM with Player") + " " + (deckA ? "B" : "A"), deckA, "match", togglePattern);
}

juce::ComboBox* DefaultPlayerSkin::createPitchRangeSelector (bool deckA) const
{
    auto* box = new juce::ComboBox ("pitchRangeSelector");
    box->setEditableText (false);
    box->setTooltip (tr ("Select Pitch Range"));
    // Item ids start at 1 because a JUCE combo box reserves 0 for no selection.
    for (int i = 0; i < 6; ++i)
        box->addItem (pitchRanges[i], i + 1);

    auto* lookAndFeel = makeOwnLookAndFeel (*box, deckA);
    lookAndFeel->setColour (juce::PopupMenu::textColourId, ksLightGrey());
    lookAndFeel->setColour (juce::PopupMenu::highlightedTextColourId, colourOf (deckA));
    for (const auto* suffix : { "off", "overoff" })
    {
        const auto baseName = sided (deckA, "pitch_range", suffix);
        // Each suffix fills six consecutive image slots, so the hover face of "16%", at index 3,
        // goes to comboBoxItemOver + 3. Both slot groups must follow the order of pitchRanges.
        const int first = juce::String (suffix) == "off" ? OrvaLookAndFeel::comboBoxItem : OrvaLookAndFeel::comboBoxItemOver;
        for (int i = 0; i < 6; ++i)
        {
            // The text on the left two thirds; the arrow on the right third stays.
            const auto code = madeOnce (baseName + " " + pitchRanges[i], [&baseName, i] {
                // Drawn on a copy, as the blank face is cached under baseName and serves as the
                // source for all six texts.
                auto face = ImageRegistry::find (getResourceImageCode (baseName)).createCopy();
                juce::Graphics g (face);
                g.setColour (ksLightGrey());
                // Multiplied before dividing to lose less in the integer division: a face 50
                // pixels wide gives the text 33 pixels, whereas 2 * (50 / 3) would give 32.
                g.drawText (pitchRanges[i], 0, 0, 2 * face.getWidth() / 3, face.getHeight(), juce::Justification::centred, false);
                return face;
            });
            lookAndFeel->setImage (first + i, ImageRegistry::find (code));
        }
    }
    box->setLookAndFeel (lookAndFeel);
    return box;
}

OrvaButton* DefaultPlayerSkin::createLoopButton (bool deckA) const
{
    auto* button = makeImageButton (loopButtonName, tr ("Loop ON/OFF"), deckA, "loop", togglePattern);
    button->setButtonText ("LOOP", -1);
    return button;
}

OrvaButton* DefaultPlayerSkin::createLoopInButton (bool deckA) const
{
    auto* button = makeImageButton (loopInButtonName, tr ("Loop In"), deckA, "loop_in", togglePattern);
    button->setButtonText ("IN", -1);
    return button;
}

OrvaButton* DefaultPlayerSkin::createLoopOutButton (bool deckA) const
{
    auto* button = makeImageButton (loopOutButtonName, tr ("Loop Out"), deckA, "loop_out", togglePattern);
    button->setButtonText ("OUT", -1);
    return button;
}

SeekLengthSlider* DefaultPlayerSkin::createSmartSeekLengthSlider (bool deckA) const
{
    auto* slider = new SeekLengthSlider();
    slider->setName ("seekLengthSlider");
    // Steps of 1 leave nine whole positions, 0 to 8.
    slider->setRange (0.0, 8.0, 1.0);
    // The text box is read-only, so the value cannot be typed in.
    slider->setTextBoxStyle (juce::Slider::TextBoxLeft, true, 5, 5);
    slider->setSliderStyle (juce::Slider::LinearBar);
    slider->setTooltip (tr ("Smart Seek Length"));
    slider->setColour (juce::Slider::textBoxOutlineColourId, ksGrey());
    slider->setColour (juce::Slider::textBoxTextColourId, colourOf (deckA));
    slider->setColour (juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    slider->setLookAndFeel (makeOwnLookAndFeel (*slider, deckA));
    return slider;
}

OrvaButton* DefaultPlayerSkin::createSmartSeekBack (bool deckA) const
{
    auto* button = makeImageButton ("smartSeekBack", tr ("Smart Seek Backward"), deckA, "loop_move_minus", togglePattern);
    button->setButtonText ("DEC", -1);
    return button;
}

OrvaButton* DefaultPlayerSkin::createSmartSeekFor (bool deckA) const
{
    auto* button = makeImageButton ("smartSeekFor", tr ("Smart Seek Forward"), deckA, "loop_move_plus", togglePattern);
    button->setButtonText ("INC", -1);
    return button;
}

OrvaButton* DefaultPlayerSkin::createAutoLoopDecrementButton (bool deckA) const
{
    return makeImageButton ("AutoLoopDecrement", tr ("Shrink Auto-Loop"), deckA, "loopsize_move_minus", momentaryPattern);
}

OrvaButton* DefaultPlayerSkin::createAutoLoopBeatButton (const juce::String& label, bool deckA) const
{
    // The words around the label are translated separately and the label is inserted as it stands,
    // giving "Create a 1/4 beat(s) Auto-Loop" when no translation applies.
    auto* button = makeButton (label, tr ("Create a") + " " + label + " " + tr ("beat(s) Auto-Loop"), deckA);
    // A label without a stem still gets a working button with its text and tooltip, just no
    // pictures.
    if (const auto stem = getBeatButtonStem (label); stem.isNotEmpty())
    {
        setImages (*button, deckA, stem, pushSwappedPattern);
        // Added separately because pushSwappedPattern has no entry for the highlighted state; it
        // reuses the hover picture already cached for slot 8.
        button->setImage (OrvaButton::highlightedState0, getResourceImageCode (sided (deckA, stem, "overoff")));
    }
    return button;
}

OrvaButton* DefaultPlayerSkin::createAutoLoopIncrementButton (bool deckA) const
{
    auto* button = makeImageButton ("AutoLoopIncrement", tr ("Extend Auto-Loop"), deckA, "loopsize_move_plus", momentaryPattern);
    button->setButtonText ("+", -1);
    // Clicks leave the toggle state alone, so the button reports presses without staying switched
    // on.
    return makeClearedButton (button);
}

void DefaultPlayerSkin::getPreferredSize (int& width, int& height) const
{
    width = 468;
    height = 250;
}

void DefaultPlayerSkin::setBoundsConstrains (juce::ComponentBoundsConstrainer& constrainer) const
{
    // Minimum and maximum are equal, which fixes the panel's size. The numbers must agree with
    // getPreferredSize, or the constrainer would refuse the preferred size.
    constrainer.setSizeLimits (468, 250, 468, 250);
}
} // namespace orva
