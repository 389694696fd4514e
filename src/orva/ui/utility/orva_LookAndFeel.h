#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "orva/ui/utility/orva_AppearanceManager.h"
#include "orva/ui/utility/orva_ComponentMixins.h"

namespace orva
{
class OrvaButton;
class OrvaSlider;
class VuMeterDisplayBase;

/** The look and feel of the whole user interface: the framework's V2 drawing with own
    colour ids 1 to 17, four fonts and 115 image slots that skins fill, so sliders,
    knobs, buttons and combo boxes are drawn from pictures. What a widget's own look and
    feel lacks is taken from the look and feel of a parent, and drawn shapes stand in
    where none has a picture.

    Pictures are held by code in the ImageRegistry; lookups return juce::Image values,
    invalid meaning none. Message thread only. */
class OrvaLookAndFeel : public juce::LookAndFeel_V2,
                        public Coloured,
                        public Typeset
{
public:
    /** Own colour ids; ids 1 to 6 are the appearance manager's colour kinds. */
    enum OrvaColourIds
    {
        backgroundColourId = 1,
        normalColourId = 2,
        alternativeColourId = 3,
        outlineColourId = 4,
        highlightColourId = 5,
        shadowColourId = 6,
        buttonTextColourId = 7,
        vuMeterTopColourId = 8,
        vuMeterQuarterColourId = 9,
        vuMeterBottomColourId = 10,
        vuMeterUnlitColourId = 11,
        vuMeterSeparatorColourId = 12,
        clipLampLitColourId = 13,
        clipLampUnlitColourId = 14,
        unusedColourId = 15,
        rotaryValueArcColourId = 16,
        rotaryRangeArcColourId = 17
    };

    /** Fonts; mainFontId (-1) is the main font, 0 to 3 the table. */
    enum FontId
    {
        mainFontId = -1,
        firstFontId = 0,
        secondFontId = 1,
        thirdFontId = 2,
        fourthFontId = 3
    };
    static constexpr int numFonts = 4;

    /** Image slots. Slider slots 0 to 73 match OrvaSlider's own image ids. */
    enum ImageId
    {
        horizontalSliderBackground = 0,
        horizontalSliderThumbOver = 1,
        horizontalSliderThumb = 2,
        verticalSliderBackground = 3,
        verticalSliderThumbOver = 4,
        verticalSliderThumb = 5,
        rotarySliderBackground = 8,
        rotarySliderFirstFrame = 9,
        rotarySliderLastFrame = 72,
        rotarySliderMask = 73,
        incrementButtonNormal = 74,
        incrementButtonDown = 75,
        incrementButtonOver = 76,
        decrementButtonNormal = 77,
        decrementButtonDown = 78,
        decrementButtonOver = 79,
        buttonNormal = 80,     // 80 to 83: states 0 to 3
        buttonOver = 84,       // 84 to 87
        buttonDownOver = 88,   // 88 to 91
        buttonDown = 92,       // 92 to 95
        buttonHighlighted = 96,
        comboBoxItem = 97,     // 97 to 104: selected item 0 to 7
        comboBoxItemOver = 105, // 105 to 112
        folderImage = 113,
        documentImage = 114,
        numImages = 115
    };
    static constexpr int maxRotaryFrames = rotarySliderLastFrame - rotarySliderFirstFrame + 1;

    /** The colour of a lookup that no look and feel answers. */
    static constexpr juce::uint32 missingColour = 0xFFADFF2F;

    OrvaLookAndFeel();
    /** A look and feel told of its colour and font changes through another manager. */
    explicit OrvaLookAndFeel (std::unique_ptr<AppearanceManager> manager);
    ~OrvaLookAndFeel() override;

    // Colours -----------------------------------------------------------------------

    /** Stores the colour when it differs from findColour (id); hides the framework's
        non-virtual setColour. Own ids 0 to 6 also reach the appearance manager. */
    void setColour (int id, const juce::Colour& colour);

    /** Without a component: whether this look and feel holds the id. With one: whether the
        look and feel in effect for the component or one of its parents holds it. */
    bool isColourSpecified (int id, const juce::Component* component = nullptr) const;

    /** This look and feel's colour, else the first in effect up the component's chain
        that holds the id, else the missing colour (greenyellow). */
    juce::Colour findColour (int id, const juce::Component* component = nullptr) const;

    /** The colour of cue point or locator 0 to 3; black for any other index. */
    static juce::Colour getCueColour (int index);

    AppearanceManager& getAppearanceManager() const noexcept { return *appearanceManager; }

    // Fonts -------------------------------------------------------------------------

    const juce::Font& getFont (int id) const;
    bool isFontSpecified (int id) const;
    /** This look and feel's font when specified, else the first look and feel up the
        component's chain that specifies it, else the main font. */
    const juce::Font& findFont (int id, const juce::Component* component = nullptr) const;
    void setFont (int id, const juce::Font& font, bool updateComponents);
    void setFont (int id, const juce::String& typefaceName, float height, int styleFlags, bool updateComponents);

    /** Gives font 0 (or the main font) to the root and everything below it; with no root,
        to every top-level window of the desktop. */
    void updateFontSensitiveComponents (juce::Component* root);

    // Images ------------------------------------------------------------------------

    /** Stores the picture in the registry and its code in the slot; returns the code (0
        for an invalid image, which empties the slot). */
    juce::int64 setImage (int id, const juce::Image& image);
    juce::Image getImage (int id) const;
    juce::int64 getImageCode (int id) const;

    /** Cuts the pieces out of the source, one per id (extra pieces are ignored). */
    juce::Array<juce::int64> setMultiInOneImages (const juce::Image& source, const juce::Array<int>& ids,
                                                  const juce::RectangleList<int>& pieces);

    /** Frames of a film strip to slots 9 onwards (at most 64): a vertical strip when the
        frame is as wide as the strip, else a horizontal one as high as the strip. */
    juce::Array<juce::int64> setRotarySliderImages (const juce::Image& strip, int frameWidth, int frameHeight);
    juce::Array<juce::int64> setRotarySliderImages (const juce::Image& strip, int frameSize, bool vertical);

    int numRotarySliderImages() const;
    int numAvailableButtonStates() const;

    juce::Image getButtonImage (unsigned int state, bool isMouseOver, bool isButtonDown, bool isHighlighted) const;
    juce::Image getComboBoxImage (int itemIndex, bool mouseOver) const;
    /** The frame for the angle, which is snapped to the frame's own angle; none (and the
        angle untouched) without frames. */
    juce::Image getRotarySliderImage (float& angle) const;
    /** The frame index k of numFrames (above 0) for the angle, which becomes k x 2 pi / numFrames. */
    static int snapToRotaryFrame (float& angle, int numFrames);

    bool hasAllLinearSliderImages (bool vertical) const;
    bool isValidSliderStyle (juce::Slider::SliderStyle style) const;
    bool canHandleLinearSlider (const juce::Slider& slider) const;

    int getHorizontalThumbHalfSize() const noexcept { return horizontalThumbHalfSize; }
    int getVerticalThumbHalfSize() const noexcept { return verticalThumbHalfSize; }
    const juce::RectangleList<int>& getButtonHitMask() const noexcept { return buttonHitMask; }
    const juce::RectangleList<int>& getRotaryHitMask() const noexcept { return rotaryHitMask; }

    const juce::Drawable* getDefaultFolderImage() override;
    const juce::Drawable* getDefaultDocumentFileImage() override;

    bool orvaButtonHitTest (OrvaButton& button, int x, int y);
    bool orvaSliderHitTest (OrvaSlider& slider, int x, int y);

    int getSliderThumbRadius (juce::Slider& slider) override;
    virtual int getOrvaSliderThumbRadius (OrvaSlider& slider);

    static juce::Rectangle<int> getSliderBackgroundRect (int x, int y, int w, int h, int thumbRadius, bool vertical);
    static juce::Rectangle<int> getSliderThumbRect (int x, int y, int w, int h, double proportion, int thumbRadius, bool vertical);

    // Drawing (orva_LookAndFeelDrawing.cpp) -----------------------------------------

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::ImageEffectFilter* getSliderEffect (juce::Slider&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOverButton, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOverButton, bool isButtonDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool isMouseOverButton, bool isButtonDown) override;

    virtual void drawOrvaButton (juce::Graphics&, OrvaButton&);
    virtual void drawOrvaButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& base,
                                           bool isMouseOver, bool isButtonDown);
    void drawDefaultButtonFace (juce::Graphics&, const juce::Button&, juce::Colour textColour, const juce::String& text);
    void drawOrvaTickBox (juce::Graphics&, juce::Component&, int x, int y, int w, int h, bool ticked,
                          bool isEnabled, bool isMouseOverButton, bool isButtonDown);

    // Menus, scroll bars, windows and file lists in the dark look.
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return 16; }
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    juce::Font getPopupMenuFont() override { return juce::Font (15.0f, juce::Font::plain); }
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX, int titleSpaceW,
                                     const juce::Image* icon, bool drawTitleTextOnLeft) override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    /** A tip's box: the background, a 1-pixel outline and the text centred as a block. */
    static void drawTooltipBox (juce::Graphics&, const juce::String& text, int width, int height, juce::Colour background,
                                juce::Colour outline, juce::Colour textColour);
    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName, int columnId,
                                int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;
    /** No refresh button in JUCE 7's browser: the strip right of the path box stays empty. */
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox, juce::TextEditor* filenameBox,
                                     juce::Button* goUpButton) override;
    juce::Button* createFilenameComponentBrowseButton (const juce::String& text) override { return new juce::TextButton (text); }
    juce::Button* createFileBrowserGoUpButton() override;
    /** The image button over the embedded reload picture; JUCE 7's browser has no use for it. */
    juce::Button* createFileBrowserRefreshButton();
    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void paintToolbarButtonLabel (juce::Graphics&, int x, int y, int width, int height, const juce::String& text,
                                  juce::ToolbarItemComponent&) override;
    int getDefaultMenuBarHeight() override { return 22; }
    /** Alerts are silent. */
    void playAlertSound() override {}

    /** Renders an unlit and a lit meter of width x height. Images of that size are reused
        as they are (drawn over, not cleared); otherwise both are made anew. A segment
        length above 0 adds separators of the gap length (a negative gap counts as 0). */
    virtual void createVuMeterImages (const VuMeterDisplayBase* display, juce::Image& unlitImage, juce::Image& litImage,
                                      int width, int height, int segmentLength, int gapLength) const;
    /** Renders a lit and an unlit glass-sphere lamp of diameter height at (x, 0), both
        images cleared first. */
    virtual void createClippingIndicatorImages (const VuMeterDisplayBase* display, juce::Image& litImage, juce::Image& unlitImage,
                                                int width, int height, int x) const;

protected:
    // The table header's sort mark and names; the iTunes look has its own.
    virtual juce::Colour sortMarkColour() const { return ksLightGrey(); }
    virtual juce::Colour columnNameColour() const { return ksLightGrey(); }

private:
    void setDefaultColours();
    void setMainFont (juce::Component& component, const juce::Font& font);
    void updateFontTree (juce::Component& root, const juce::Font& font);
    bool isFilled (int id) const { return images[(size_t) id] != 0; }
    juce::Image firstFilled (std::initializer_list<int> ids) const;
    void drawLinearSliderFromImages (juce::Graphics&, int x, int y, int width, int height, juce::Slider&);
    void drawLinearSliderFallback (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                   juce::Slider::SliderStyle, juce::Slider&);

    int verticalThumbHalfSize = 0;
    int horizontalThumbHalfSize = 0;
    std::array<juce::int64, numImages> images {};
    juce::RectangleList<int> buttonHitMask;
    juce::RectangleList<int> rotaryHitMask;
    juce::Font fontTable[numFonts];
    juce::Font mainFont;
    juce::Font unspecifiedFont;
    std::unique_ptr<AppearanceManager> appearanceManager;
    std::unique_ptr<juce::DrawableImage> folderDrawable, documentDrawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaLookAndFeel)
};

/** The OrvaLookAndFeel behind a component, or null when another look and feel is in effect. */
OrvaLookAndFeel* getOrvaLookAndFeel (const juce::Component& component);
} // namespace orva
