/*
 * Shows a medium's artwork above its faded mirror image and lets two buttons change the artwork in
 * the medium's file. A new medium or artwork is first rendered into one double-height image, which
 * paint() then only places. The buttons write to the file at the stored location and leave the
 * picture alone; the new one arrives when the host reads the medium again after onFileChanged.
 */
#include "orva/ui/media/orva_ArtworkEditorComponent.h"

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaReference.h"

namespace orva
{
namespace
{
constexpr auto placement = juce::RectanglePlacement::onlyReduceInSize;

juce::String translated (const juce::String& text) { return juce::LocalisedStrings::translateWithCurrentMappings (text); }
} // namespace

ArtworkEditorComponent::ArtworkEditorComponent (std::function<void()> fileChanged) : onFileChanged (std::move (fileChanged))
{
    juce::Path arrow;
    arrow.addArrow ({ 0.0f, 0.0f, 0.0f, 10.0f }, 1.0f, 2.5f, 5.0f);
    juce::Path cross;
    cross.addLineSegment ({ 0.0f, 0.0f, 10.0f, 10.0f }, 1.5f);
    cross.addLineSegment ({ 0.0f, 10.0f, 10.0f, 0.0f }, 1.5f);

    for (auto [button, shape] : { std::pair { &changeButton, &arrow }, { &removeButton, &cross } })
    {
        // The shapes are stretched to the bounds set in resized(), so only their proportions
        // within the path matter here.
        button->setShape (*shape, false, false, true);
        button->addListener (this);
        addAndMakeVisible (*button);
    }
}

ArtworkEditorComponent::~ArtworkEditorComponent()
{
    changeButton.removeListener (this);
    removeButton.removeListener (this);
}

void ArtworkEditorComponent::mediaReferenceChanged (MediaReference* newMedia, juce::Image* artwork)
{
    media = newMedia;
    // The watcher's callback calls this method with nulls, which clears the medium, the picture
    // and the location together.
    deletionWatch.watch (media);
    updateArtworkImage (artwork);
    location = media != nullptr ? media->getLocation() : juce::String();
    repaint();
}

void ArtworkEditorComponent::setArtwork (juce::Image* artwork)
{
    // Replaces the picture only; the medium and the location the buttons work on stay as they are.
    updateArtworkImage (artwork);
    repaint();
}

void ArtworkEditorComponent::updateArtworkImage (juce::Image* artwork)
{
    if (artwork == nullptr || ! artwork->isValid())
    {
        // Without a reflection paint() shows the drop hint instead.
        reflection.reset();
        return;
    }

    const int w = artwork->getWidth();
    const int h = artwork->getHeight();
    // Twice the artwork's height: the upper half takes the artwork, the lower half the mirror. The
    // image starts cleared, because the mirror is blended at 40 % over what is there.
    auto image = std::make_unique<juce::Image> (artwork->getFormat(), w, 2 * h, true);

    {
        juce::Graphics g (*image);
        g.drawImageWithin (*artwork, 0, 0, w, h, placement);
        g.setOpacity (0.4f);
        // Maps y to 2h - y. With h = 100, the bottom row at 100 stays at 100 and the top row at 0
        // goes to 200, so the mirror joins the artwork's lower edge.
        g.drawImageTransformed (*artwork, juce::AffineTransform::scale (1.0f, -1.0f).translated (0.0f, 2.0f * (float) h));
    }

    reflection = std::move (image);
}

juce::Rectangle<int> ArtworkEditorComponent::getReflectionArea() const
{
    if (reflection == nullptr)
        return {};

    const auto fitted = juce::RectanglePlacement (placement).appliedTo (reflection->getBounds().toDouble(), getLocalBounds().toDouble());
    // Centres the artwork, not the whole reflection: a quarter of the fitted height is half the
    // artwork's. A 100 x 100 artwork in a 300 x 400 component gives a 100 x 200 reflection and y =
    // 200 - 50 = 150, so the artwork spans 150 to 250 around the middle.
    const int y = juce::roundToInt (getHeight() * 0.5 - 0.25 * fitted.getHeight());
    // The rectangle keeps the full component size, so the scale equals that of the first fit; it
    // reaches past the bottom edge, where a tall mirror is cut off.
    const auto placed = juce::RectanglePlacement (placement | juce::RectanglePlacement::yTop)
                            .appliedTo (reflection->getBounds().toDouble(), juce::Rectangle<double> (0.0, y, getWidth(), getHeight()));
    return placed.toNearestInt();
}

void ArtworkEditorComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    if (reflection != nullptr)
    {
        const auto area = getReflectionArea();
        // Only y is taken from the area; the placement centres the image horizontally by itself.
        g.drawImageWithin (*reflection, 0, area.getY(), w, h, placement | juce::RectanglePlacement::yTop);
    }
    else
    {
        g.setColour (juce::Colours::white);
        g.drawText (translated ("Drop an artwork here"), 0, 0, w, h, juce::Justification::centred, true);
    }

    const auto fw = (float) w;
    const auto fh = (float) h;
    juce::Path edge;
    edge.addLineSegment ({ fw, fh - 18.0f, fw - 35.0f, fh - 18.0f }, 1.0f);
    edge.addLineSegment ({ fw - 35.0f, fh - 18.0f, fw - 40.0f, fh }, 1.0f);
    g.setColour (juce::Colours::black);
    g.fillPath (edge);

    // The translucent corner tab lies behind the two buttons, which are children and so are
    // painted after it. It is 18 high to hold their 15.
    juce::Path tab;
    tab.startNewSubPath (fw, fh);
    tab.lineTo (fw, fh - 18.0f);
    tab.lineTo (fw - 35.0f, fh - 18.0f);
    tab.lineTo (fw - 40.0f, fh);
    tab.closeSubPath();
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.fillPath (tab);
}

void ArtworkEditorComponent::resized()
{
    changeButton.setBounds (getWidth() - 30, getHeight() - 15, 10, 15);
    removeButton.setBounds (getWidth() - 15, getHeight() - 15, 10, 15);
}

juce::File ArtworkEditorComponent::getInitialArtworkDirectory() const
{
    // juce::File expects an absolute path, so the location is tested before a File is made from
    // it.
    if (juce::File::isAbsolutePath (location) && juce::File (location).existsAsFile())
        return juce::File (location).getParentDirectory();

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

bool ArtworkEditorComponent::insertArtwork()
{
    if (media == nullptr)
        return false;

    juce::FileChooser chooser (translated ("Choose Artwork"), getInitialArtworkDirectory(), "*.jpg;*.gif;*.png", true);

    // The dialog is modal: the call returns once the user has chosen or cancelled.
    if (! chooser.browseForFileToOpen())
        return false;

    const auto chosen = chooser.getResult();

    if (! chosen.existsAsFile())
        return false;

    return MediaInfo (location, true).setArtwork (chosen);
}

bool ArtworkEditorComponent::removeArtwork()
{
    if (media == nullptr)
        return false;

    return MediaInfo (location, true).removeArtwork();
}

void ArtworkEditorComponent::buttonClicked (juce::Button* button)
{
    if (button == &changeButton)
        insertArtwork();
    else if (button == &removeButton)
        removeArtwork();

    // The result of the action is not consulted, so the host reads the medium again even after a
    // cancelled choice.
    if (onFileChanged != nullptr && media != nullptr)
        onFileChanged();
}
} // namespace orva
