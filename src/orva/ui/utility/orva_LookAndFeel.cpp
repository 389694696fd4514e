/*
 * Resolves the colours, fonts and pictures that widgets are drawn and hit-tested with. Setters
 * store a value here and, for fonts and the lowest colour ids, pass it on to the appearance
 * manager; lookups start with the nearest holder, climb the look and feels of the parent chain and
 * end at a fallback. Pictures live in the ImageRegistry, while the slots here keep just their
 * codes, 0 marking an empty slot. Strip and multi-piece setters end in setImage, which also
 * refreshes the thumb sizes, hit masks and file icons derived from certain slots. Hit tests and
 * thumb geometry then read those derived values.
 */
#include "orva/ui/utility/orva_LookAndFeel.h"

#include <cmath>

#include "orva/ui/components/orva_OrvaButton.h"
#include "orva/ui/components/orva_OrvaSlider.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "orva/ui/utility/orva_ImageRegistry.h"
#include "orva/ui/utility/orva_RecursiveChildComponentBrowser.h"

namespace orva
{
namespace
{
    constexpr float twoPi = 6.2831855f; // single precision, as the frame lookup rounds with it

    juce::Component* mutableComponent (const juce::Component* c) { return const_cast<juce::Component*> (c); }

    /** Look and feel objects in effect from the component up to its top-level parent. */
    template <typename Visit>
    bool walkLookAndFeels (const juce::Component* component, Visit&& visit)
    {
        // A component without a look and feel of its own reports an inherited one, so the same
        // object can be visited several times in a row; a visitor must tolerate repeats. A null
        // component skips the loop and yields false.
        for (auto* c = component; c != nullptr; c = c->getParentComponent())
            if (visit (mutableComponent (c)->getLookAndFeel()))
                return true;
        return false;
    }

    /** The first OrvaLookAndFeel in effect up the chain (from the component on) for which
        the test holds. */
    template <typename Test>
    OrvaLookAndFeel* findOrvaUpChain (const juce::Component* component, Test&& test)
    {
        OrvaLookAndFeel* found = nullptr;
        walkLookAndFeels (component, [&] (juce::LookAndFeel& lf)
        {
            // Look and feels of other types are passed over, not treated as the end of the search,
            // so an OrvaLookAndFeel further up is still found.
            auto* orva = dynamic_cast<OrvaLookAndFeel*> (&lf);
            if (orva != nullptr && test (*orva))
            {
                found = orva;
                return true;
            }
            return false;
        });
        return found;
    }

    // A style not listed here counts as not rotary, and orvaSliderHitTest then leaves it to the
    // framework's own test.
    bool isRotaryStyle (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
            || style == juce::Slider::RotaryVerticalDrag;
    }

    // Hit masks are in picture pixels while mouse positions are in component pixels, so the point
    // goes through the inverse of the drawing transform. With a picture drawn at twice its size,
    // the point (40, 20) becomes (20, 10).
    juce::Point<int> mapBack (const juce::AffineTransform& transform, int x, int y)
    {
        auto px = (float) x, py = (float) y;
        transform.inverted().transformPoint (px, py);
        return { juce::roundToInt (px), juce::roundToInt (py) };
    }
} // namespace

// Asks just the look and feel in effect for this one component. Where that is of another type the
// result is null even if a parent further up has an OrvaLookAndFeel; findOrvaUpChain is the search
// that goes on.
OrvaLookAndFeel* getOrvaLookAndFeel (const juce::Component& component)
{
    return dynamic_cast<OrvaLookAndFeel*> (&mutableComponent (&component)->getLookAndFeel());
}

//==============================================================================
OrvaLookAndFeel::OrvaLookAndFeel() : OrvaLookAndFeel (std::make_unique<AppearanceManager>()) {}

// A null manager is replaced by a fresh one, so the rest of the class dereferences
// appearanceManager without a check. Members are initialised in the order of their declaration,
// which is why mainFont must stay declared before unspecifiedFont, its copy.
OrvaLookAndFeel::OrvaLookAndFeel (std::unique_ptr<AppearanceManager> manager)
    : mainFont (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain),
      // Equal to the main font (a default-constructed font differs in its style name), so
      // setting a font to the default 14-point sans-serif leaves it unspecified.
      unspecifiedFont (mainFont),
      appearanceManager (manager != nullptr ? std::move (manager) : std::make_unique<AppearanceManager>())
{
    // An entry equal to unspecifiedFont is what isFontSpecified reads as unset, so the table has
    // to be filled before fonts are looked up.
    for (auto& f : fontTable)
        f = unspecifiedFont;
    // Runs last because setColour hands ids up to 6 to the appearance manager, which must exist by
    // then.
    setDefaultColours();
}

OrvaLookAndFeel::~OrvaLookAndFeel() = default;

void OrvaLookAndFeel::setDefaultColours()
{
    const juce::Colour black (0xFF000000), orange (0xFFFFA500), darkGrey (0xFF555555),
        lightGrey (0xFFD3D3D3), white (0xFFFFFFFF), red (0xFFFF0000);

    const std::pair<int, juce::Colour> framework[] = {
        { 0x1000100, ksLightGrey() }, { 0x1000101, ksOrange() }, { 0x1000102, ksBlack() },
        { 0x1000200, ksBlack() }, { 0x1000201, ksOrange() }, { 0x1000202, orange },
        { 0x1000203, ksBlack() }, { 0x1000204, darkGrey }, { 0x1000206, ksOrange() },
        { 0x1000281, ksBlack() },
        { 0x1000500, ksBlack() }, { 0x1000501, ksBlack() },
        { 0x1000540, ksBlack().brighter (0.2f) }, { 0x1000541, ksOrange() },
        { 0x1000600, ksOrange() }, { 0x1000601, orange }, { 0x1000700, ksBlack() },
        { 0x1000800, orange }, { 0x1000900, darkGrey },
        { 0x1000a00, ksOrange() }, { 0x1000b00, ksBlack() }, { 0x1000c00, ksBlack() }, { 0x1000d00, ksOrange() },
        { 0x1001300, ksOrange() }, { 0x1001310, ksLightGrey() }, { 0x1001311, ksOrange() },
        { 0x1001312, black.brighter (0.2f) }, { 0x1001400, darkGrey }, { 0x1001700, ksOrange() },
        { 0x1001900, lightGrey }, { 0x1001a00, orange },
        { 0x1001b00, ksBlack() }, { 0x1001c00, ksLightGrey() }, { 0x1001c10, ksLightGrey() },
        { 0x1002800, ksBlack() }, { 0x1002810, ksBlack() }, { 0x1002820, ksOrange() },
        { 0x1003200, ksBlack() }, { 0x1003210, white }, { 0x1003220, ksBlack() },
        { 0x1003230, white }, { 0x1003240, ksLightGrey() },
    };
    // These ids all lie above 6, so they are stored without a call to the appearance manager.
    for (const auto& [id, colour] : framework)
        setColour (id, colour);

    // The highlight, shadow and unused ids have no entry here. Until a skin sets them, findColour
    // looks for them up the component's chain and ends at the missing colour.
    const std::pair<int, juce::Colour> own[] = {
        { backgroundColourId, ksLightGrey() }, { normalColourId, ksOrange() },
        { alternativeColourId, ksOrange() }, { outlineColourId, ksOrange() },
        { buttonTextColourId, ksBlack() },
        { vuMeterTopColourId, ksOrange() }, { vuMeterQuarterColourId, orange },
        { vuMeterBottomColourId, black }, { vuMeterUnlitColourId, black },
        { vuMeterSeparatorColourId, ksGrey() }, { clipLampLitColourId, red },
        { clipLampUnlitColourId, ksGrey() },
        // Equal to the missing colour, so it stays unspecified.
        { rotaryValueArcColourId, juce::Colour (missingColour) },
        { rotaryRangeArcColourId, black },
    };
    for (const auto& [id, colour] : own)
        setColour (id, colour);
}

//==============================================================================
void OrvaLookAndFeel::setColour (int id, const juce::Colour& colour)
{
    // An id that is not held reads as the missing colour, so setting it to 0xFFADFF2F returns here
    // and leaves it unspecified. Once the id holds another colour, the same call stores the value
    // and the id stays specified.
    if (findColour (id) == colour)
        return;

    juce::LookAndFeel::setColour (id, colour);

    // The cast turns negative ids into large numbers, so one comparison limits the range to 0 to
    // 6. The colour is stored first, so a lookup made during the update already sees the new
    // value.
    if ((unsigned int) id <= 6u)
        appearanceManager->updateLookAndFeelColour (*this, id, colour, true);
}

bool OrvaLookAndFeel::isColourSpecified (int id, const juce::Component* component) const
{
    if (component == nullptr)
        return juce::LookAndFeel::isColourSpecified (id);

    // With a component given, this object itself is not asked unless it is in effect somewhere on
    // the chain. The call through juce::LookAndFeel reaches the framework's one-argument function,
    // so it does not start another walk.
    return walkLookAndFeels (component, [id] (juce::LookAndFeel& lf) { return lf.isColourSpecified (id); });
}

juce::Colour OrvaLookAndFeel::findColour (int id, const juce::Component* component) const
{
    // The framework's findColour asserts on an id it lacks: ask only where it is held.
    if (juce::LookAndFeel::isColourSpecified (id))
        return juce::LookAndFeel::findColour (id);

    // Stays as the answer when the walk finds no holder, or has nothing to walk because the
    // component is null.
    juce::Colour found (missingColour);
    walkLookAndFeels (component, [&] (juce::LookAndFeel& lf)
    {
        // Asking first keeps the framework's findColour from being called for an id that the
        // visited object lacks.
        if (! lf.isColourSpecified (id))
            return false;
        found = lf.findColour (id);
        return true;
    });
    return found;
}

juce::Colour OrvaLookAndFeel::getCueColour (int index)
{
    switch (index)
    {
        case 0: return juce::Colour (0xFFD3D3D3);
        case 1: return juce::Colour (0xFF00CC00);
        case 2: return juce::Colour (0xFF00CCCC);
        case 3: return juce::Colour (0xFF0000CC);
        default: return juce::Colour (0xFF000000);
    }
}

//==============================================================================
const juce::Font& OrvaLookAndFeel::getFont (int id) const
{
    // The id is used as an index without a check: it must be -1 for the main font or 0 to 3. The
    // reference points into this object, so a later setFont on that id changes what the caller
    // sees.
    return id == mainFontId ? mainFont : fontTable[id];
}

bool OrvaLookAndFeel::isFontSpecified (int id) const
{
    // The main font counts as specified whatever its value, which ends a lookup for it at this
    // object. A table entry goes back to unspecified when it is set to the default font.
    return id == mainFontId || fontTable[id] != unspecifiedFont;
}

const juce::Font& OrvaLookAndFeel::findFont (int id, const juce::Component* component) const
{
    if (isFontSpecified (id))
        return getFont (id);

    // The returned reference may belong to a parent's look and feel and is valid no longer than
    // that object. If none on the chain specifies the id, the fallback is this object's main font,
    // not a parent's.
    if (auto* owner = findOrvaUpChain (component, [id] (OrvaLookAndFeel& lf) { return lf.isFontSpecified (id); }))
        return owner->getFont (id);

    return mainFont;
}

void OrvaLookAndFeel::setFont (int id, const juce::Font& font, bool updateComponents)
{
    auto& entry = id == mainFontId ? mainFont : fontTable[id];
    // An unchanged font ends the call here, so components are not refreshed even when
    // updateComponents is true; call updateFontSensitiveComponents directly to force that.
    if (entry == font)
        return;

    // The entry must be written before the refresh, because updateFontSensitiveComponents reads
    // the font back through findFont. It hands out font 0 or, if that is unspecified, the main
    // font, whichever id was changed: setting font 2 with updateComponents re-applies font 0.
    entry = font;
    appearanceManager->updateLookAndFeelFont (*this, id, font, true);

    if (updateComponents)
        updateFontSensitiveComponents (nullptr);
}

void OrvaLookAndFeel::setFont (int id, const juce::String& typefaceName, float height, int styleFlags, bool updateComponents)
{
    setFont (id, juce::Font (typefaceName, height, styleFlags), updateComponents);
}

void OrvaLookAndFeel::updateFontSensitiveComponents (juce::Component* root)
{
    // Each desktop window comes back in as a non-null root, so the recursion is one level deep.
    if (root == nullptr)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i))
                updateFontSensitiveComponents (window);
        return;
    }

    // The font is looked up once, without a component, and given to the whole tree, including
    // parts that have another look and feel in effect.
    updateFontTree (*root, findFont (firstFontId));
}

void OrvaLookAndFeel::updateFontTree (juce::Component& root, const juce::Font& font)
{
    // The root is handled on its own, as the browser is used for the components below it.
    setMainFont (root, font);
    RecursiveChildComponentBrowser browser (&root);
    while (auto* c = browser.nextChildPtr())
        setMainFont (*c, font);
}

void OrvaLookAndFeel::setMainFont (juce::Component& component, const juce::Font& font)
{
    // The order of the tests matters: a component that is both a Typeset and one of the framework
    // classes below takes its font through the Typeset branch alone.
    if (auto* typeset = dynamic_cast<Typeset*> (&component))
    {
        if (typeset->getKindFont (Typeset::mainFontKind) != font)
            typeset->setKindFont (Typeset::mainFontKind, font); // notifies fontChanged (0, font)
    }
    else if (auto* editor = dynamic_cast<juce::TextEditor*> (&component))
    {
        editor->applyFontToAllText (font);
    }
    else if (auto* label = dynamic_cast<juce::Label*> (&component))
    {
        label->setFont (font);
    }
    else if (auto* link = dynamic_cast<juce::HyperlinkButton*> (&component))
    {
        // With true the link fits the text height to the button, so the typeface and style of the
        // font count but not its height.
        link->setFont (font, true, juce::Justification::horizontallyCentred);
    }
}

//==============================================================================
juce::int64 OrvaLookAndFeel::setImage (int id, const juce::Image& image)
{
    // An invalid image gives code 0 and so empties the slot. The switch below must then reset
    // whatever was derived from the old picture, or hit tests and thumb sizes would go on using
    // it.
    const auto code = ImageRegistry::store (image);
    images[(size_t) id] = code;

    switch (id)
    {
        // Half sizes come from the thumb-over pictures and are whole numbers: a picture 25 pixels
        // high gives 12. The plain thumb slots do not affect them.
        case verticalSliderThumbOver: verticalThumbHalfSize = image.isValid() ? image.getHeight() / 2 : 0; break;
        case horizontalSliderThumbOver: horizontalThumbHalfSize = image.isValid() ? image.getWidth() / 2 : 0; break;
        case buttonNormal:
            // createSolidAreaMask adds to the list it is given, so the old area has to be cleared
            // first. The 0.1 is the alpha threshold, which keeps nearly transparent pixels out of
            // the clickable area. State 0's mask serves the other button states too.
            buttonHitMask.clear();
            if (image.isValid())
                image.createSolidAreaMask (buttonHitMask, 0.1f);
            break;
        case rotarySliderFirstFrame:
            rotaryHitMask.clear();
            if (image.isValid())
                image.createSolidAreaMask (rotaryHitMask, 0.1f);
            break;
        case folderImage:
        case documentImage:
        {
            auto& drawable = id == folderImage ? folderDrawable : documentDrawable;
            // Destroys the previous drawable, so a pointer obtained earlier from
            // getDefaultFolderImage or getDefaultDocumentFileImage must not be kept across this
            // call.
            drawable.reset();
            if (image.isValid())
                drawable = std::make_unique<juce::DrawableImage> (image);
            break;
        }
        default: break;
    }
    return code;
}

juce::Image OrvaLookAndFeel::getImage (int id) const
{
    return ImageRegistry::find (images[(size_t) id]);
}

juce::int64 OrvaLookAndFeel::getImageCode (int id) const
{
    return images[(size_t) id];
}

juce::Array<juce::int64> OrvaLookAndFeel::setMultiInOneImages (const juce::Image& source, const juce::Array<int>& ids,
                                                               const juce::RectangleList<int>& pieces)
{
    jassert (pieces.getNumRectangles() >= ids.size());
    juce::Array<juce::int64> codes;
    for (int i = 0; i < ids.size() && i < pieces.getNumRectangles(); ++i)
    {
        const auto piece = pieces.getRectangle (i);
        // Sizes are raised to at least 1, so an empty piece still gives a valid, fully transparent
        // picture and fills its slot.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, piece.getWidth()), juce::jmax (1, piece.getHeight()), true);
        {
            // The inner block ends the graphics context, and with it any pending drawing, before
            // the image is stored.
            juce::Graphics g (image);
            g.drawImage (source, 0, 0, piece.getWidth(), piece.getHeight(),
                         piece.getX(), piece.getY(), piece.getWidth(), piece.getHeight());
        }
        codes.add (setImage (ids[i], image));
    }
    return codes;
}

juce::Array<juce::int64> OrvaLookAndFeel::setRotarySliderImages (const juce::Image& strip, int frameWidth, int frameHeight)
{
    juce::Array<int> ids;
    juce::RectangleList<int> pieces;
    if (strip.isValid() && frameWidth >= 1 && frameHeight >= 1)
    {
        const int w = strip.getWidth(), h = strip.getHeight();
        // The id is computed before it is added, so the first frame gets slot 9, the second slot
        // 10 and so on, with ids and pieces staying in step.
        auto add = [&] (juce::Rectangle<int> frame)
        {
            ids.add (rotarySliderFirstFrame + ids.size());
            // A RectangleList would merge touching frames: keep them apart by order.
            pieces.addWithoutMerging (frame);
        };

        // Tested first, so a single frame as large as the strip counts as vertical. A leftover
        // shorter than a frame is dropped: a strip of 64 x 650 with frames 64 high gives 10 frames
        // in slots 9 to 18. A size that fits neither direction leaves the lists empty and changes
        // no slot.
        if (frameWidth == w)
        {
            for (int k = 0; (k + 1) * frameHeight <= h && ids.size() < maxRotaryFrames; ++k)
                add ({ 0, k * frameHeight, w, frameHeight });
        }
        else if (frameHeight == h && frameWidth <= w)
        {
            for (int k = 0; (k + 1) * frameWidth <= w && ids.size() < maxRotaryFrames; ++k)
                add ({ k * frameWidth, 0, frameWidth, h });
        }
    }
    return setMultiInOneImages (strip, ids, pieces);
}

juce::Array<juce::int64> OrvaLookAndFeel::setRotarySliderImages (const juce::Image& strip, int frameSize, bool vertical)
{
    if (vertical)
        return setRotarySliderImages (strip, strip.getWidth(), frameSize);
    return setRotarySliderImages (strip, frameSize, strip.getHeight());
}

int OrvaLookAndFeel::numRotarySliderImages() const
{
    // Counts up to the highest filled slot, not the number of filled ones: with just slots 9 and
    // 12 filled the result is 4, and the frames between may be empty.
    for (int id = rotarySliderLastFrame; id >= rotarySliderFirstFrame; --id)
        if (isFilled (id))
            return id - (rotarySliderFirstFrame - 1);
    return 0;
}

int OrvaLookAndFeel::numAvailableButtonStates() const
{
    for (int id = buttonNormal + 3; id >= buttonNormal; --id)
        if (isFilled (id))
            return id - (buttonNormal - 1);
    return 0;
}

juce::Image OrvaLookAndFeel::firstFilled (std::initializer_list<int> ids) const
{
    // Negative ids are placeholders for candidates that do not apply and are skipped before they
    // could index the slots.
    for (const int id : ids)
        if (id >= 0 && isFilled (id))
            return getImage (id);
    return {};
}

juce::Image OrvaLookAndFeel::getButtonImage (unsigned int state, bool over, bool down, bool highlighted) const
{
    // The normal pictures decide which states exist. For any other state the state-specific
    // candidates become -1, leaving the pictures of state 0.
    const bool valid = state < (unsigned int) numAvailableButtonStates();
    const int s = (int) state;
    auto ifValid = [valid] (int id) { return valid ? id : -1; };

    // Highlighting outranks the mouse-over look and ignores the state, but a pressed button keeps
    // its pressed look. With both slots empty the choice goes on below.
    if (highlighted && ! down)
        if (auto image = firstFilled ({ buttonHighlighted, buttonNormal }); image.isValid())
            return image;

    if (down)
    {
        // Candidates run from the exact state to the general one. With three normal pictures,
        // state 2 tries slots 90, 94, 82, 88 and 80, while state 5 tries just 88 and 80.
        if (over)
            return firstFilled ({ ifValid (buttonDownOver + s), ifValid (buttonDown + s), ifValid (buttonNormal + s),
                                  buttonDownOver, buttonNormal });
        return firstFilled ({ ifValid (buttonDown + s), ifValid (buttonNormal + s), buttonDown, buttonNormal });
    }

    if (over)
        return firstFilled ({ ifValid (buttonOver + s), ifValid (buttonNormal + s), buttonOver, buttonNormal });
    return firstFilled ({ ifValid (buttonNormal + s), buttonNormal });
}

juce::Image OrvaLookAndFeel::getComboBoxImage (int itemIndex, bool mouseOver) const
{
    if (itemIndex > 7)
        return {};

    // Item 3 under the mouse tries slots 108 and 100 here, then 105 and 97 below. Item 0 returns
    // even without a picture, as the fallback would ask the same slots again.
    if (itemIndex >= 0)
    {
        auto image = mouseOver ? firstFilled ({ comboBoxItemOver + itemIndex, comboBoxItem + itemIndex })
                               : firstFilled ({ comboBoxItem + itemIndex });
        if (image.isValid() || itemIndex == 0)
            return image;
    }

    // No picture of the item (or no selection): the first item's pictures stand in.
    return mouseOver ? firstFilled ({ comboBoxItemOver, comboBoxItem }) : firstFilled ({ comboBoxItem });
}

int OrvaLookAndFeel::snapToRotaryFrame (float& angle, int numFrames)
{
    // fmod keeps the sign of the angle, so negative results are lifted by one turn. For a tiny
    // negative angle that sum can round up to twoPi itself, which the second test folds back to 0.
    float a = std::fmod (angle, twoPi);
    if (a < 0.0f)
        a += twoPi;
    if (a >= twoPi)
        a = 0.0f;

    // Round half to even, as the frame of an angle halfway between two is chosen.
    const int k = ((int) std::nearbyint (a / twoPi * (float) numFrames)) % numFrames;
    angle = std::fmod ((float) k * twoPi / (float) numFrames, twoPi);
    return k;
}

juce::Image OrvaLookAndFeel::getRotarySliderImage (float& angle) const
{
    const int n = numRotarySliderImages();
    if (n == 0)
        return {};
    return getImage (rotarySliderFirstFrame + snapToRotaryFrame (angle, n));
}

bool OrvaLookAndFeel::hasAllLinearSliderImages (bool vertical) const
{
    const int first = vertical ? verticalSliderBackground : horizontalSliderBackground;
    for (int id = first; id < first + 3; ++id)
        if (! ImageRegistry::contains (images[(size_t) id]))
            return false;
    return true;
}

bool OrvaLookAndFeel::isValidSliderStyle (juce::Slider::SliderStyle style) const
{
    return (style == juce::Slider::LinearHorizontal && hasAllLinearSliderImages (false))
        || (style == juce::Slider::LinearVertical && hasAllLinearSliderImages (true));
}

bool OrvaLookAndFeel::canHandleLinearSlider (const juce::Slider& slider) const
{
    return isValidSliderStyle (slider.getSliderStyle());
}

const juce::Drawable* OrvaLookAndFeel::getDefaultFolderImage()
{
    // The drawable stays owned by this object; the caller gets a pointer to look at, not to
    // delete.
    return folderDrawable != nullptr ? folderDrawable.get() : juce::LookAndFeel_V2::getDefaultFolderImage();
}

const juce::Drawable* OrvaLookAndFeel::getDefaultDocumentFileImage()
{
    return documentDrawable != nullptr ? documentDrawable.get() : juce::LookAndFeel_V2::getDefaultDocumentFileImage();
}

//==============================================================================
bool OrvaLookAndFeel::orvaButtonHitTest (OrvaButton& button, int x, int y)
{
    const auto p = mapBack (button.getImageTransform(), x, y);

    // The button's own picture takes precedence together with its own mask, so a skin's mask does
    // not apply to a button that brings its picture.
    if (button.getImageCode (OrvaButton::normalState0) != 0)
        return button.getHitMask().containsPoint (p);

    if (auto* owner = findOrvaUpChain (&button, [] (OrvaLookAndFeel& lf) { return lf.isFilled (buttonNormal); }))
        return owner->buttonHitMask.containsPoint (p);

    // The qualified name calls the framework's test directly instead of an override in the button.
    // It takes the original x and y, since it works in component coordinates.
    return button.juce::Component::hitTest (x, y);
}

bool OrvaLookAndFeel::orvaSliderHitTest (OrvaSlider& slider, int x, int y)
{
    if (! isRotaryStyle (slider.getSliderStyle()))
        return slider.juce::Component::hitTest (x, y);

    const auto p = mapBack (slider.getImageTransform(), x, y);

    if (slider.getImageCode (rotarySliderFirstFrame) != 0)
        return slider.getHitMask().containsPoint (p);

    // The first frame's mask stands for the knob at all angles, and the search starts at the
    // slider's own look and feel, which need not be this object.
    if (auto* owner = findOrvaUpChain (&slider, [] (OrvaLookAndFeel& lf) { return lf.isFilled (rotarySliderFirstFrame); }))
        return owner->rotaryHitMask.containsPoint (p);

    return slider.juce::Component::hitTest (x, y);
}

int OrvaLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();
    const bool vertical = style == juce::Slider::LinearVertical;

    // The nearest pictures win: the slider's own, then this object's, then those of a parent's
    // look and feel, and last the framework's radius.
    if (auto* orva = dynamic_cast<OrvaSlider*> (&slider))
        if (orva->isPaintable())
            return vertical ? orva->getVerticalThumbHalfSize() : orva->getHorizontalThumbHalfSize();

    if (isValidSliderStyle (style))
        return vertical ? verticalThumbHalfSize : horizontalThumbHalfSize;

    for (auto* parent = slider.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        // The parent's look and feel is asked only when it has the pictures for this style, so its
        // getSliderThumbRadius answers from its own sizes and does not climb further.
        if (auto* lf = getOrvaLookAndFeel (*parent); lf != nullptr && lf->isValidSliderStyle (style))
        {
            if (auto* orva = dynamic_cast<OrvaSlider*> (&slider))
                return lf->getOrvaSliderThumbRadius (*orva);
            return lf->getSliderThumbRadius (slider);
        }
    }

    return juce::LookAndFeel_V2::getSliderThumbRadius (slider);
}

int OrvaLookAndFeel::getOrvaSliderThumbRadius (OrvaSlider& slider)
{
    return getSliderThumbRadius (slider);
}

// Widens the track along its travel by the thumb radius plus 2 pixels at each end, so the thumb
// stays on the background at both extremes. Horizontally, x 10, w 100 and r 8 give x 0 and width
// 120.
juce::Rectangle<int> OrvaLookAndFeel::getSliderBackgroundRect (int x, int y, int w, int h, int r, bool vertical)
{
    if (vertical)
        return { x, y - r - 2, w, h + 2 * r + 4 };
    return { x - r - 2, y, w + 2 * r + 4, h };
}

// Centres the thumb on the proportion p, with 1 at the top for a vertical slider and at the right
// for a horizontal one. For a start of 10, a length of 100, r 8 and p 0.25, the thumb starts at y
// 77 or x 27 and is 16 long. The cast drops the fraction instead of rounding.
juce::Rectangle<int> OrvaLookAndFeel::getSliderThumbRect (int x, int y, int w, int h, double p, int r, bool vertical)
{
    if (vertical)
        return { x, (int) ((double) y + (1.0 - p) * (double) h - (double) r), w, 2 * r };
    return { (int) ((double) x + (double) w * p - (double) r), y, 2 * r, h };
}
} // namespace orva
