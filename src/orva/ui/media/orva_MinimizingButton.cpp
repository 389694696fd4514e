/*
 * Builds the minimiser buttons of the pane headers from pictures embedded in the program. A static
 * table pairs each pane name with its four pictures; the factory looks the name up, stores the
 * pictures in the image registry and hands their ids to a new two-state button.
 */
#include "orva/ui/media/orva_MinimizingButton.h"

#include "OrvaImages.h"
#include "orva/ui/utility/orva_ImageRegistry.h"

namespace orva
{
namespace
{
    struct MinimiserPictures
    {
        const char* paneName;
        const char *off, *on, *overOff, *overOn;
        int offSize, onSize, overOffSize, overOnSize;
    };

// The name is pasted into the resource identifiers, so it must match their lower-case spelling,
// while the pane string is what callers pass: "iTunes" goes with dock_itunes_off_png.
#define ORVA_MINIMISER(pane, name)                                                                                   \
    { pane, OrvaResources::dock_##name##_off_png, OrvaResources::dock_##name##_on_png,                               \
      OrvaResources::dock_##name##_overoff_png, OrvaResources::dock_##name##_overon_png,                             \
      OrvaResources::dock_##name##_off_pngSize, OrvaResources::dock_##name##_on_pngSize,                             \
      OrvaResources::dock_##name##_overoff_pngSize, OrvaResources::dock_##name##_overon_pngSize }

    const MinimiserPictures minimiserPictures[] = {
        ORVA_MINIMISER ("Collection", collection), ORVA_MINIMISER ("Info", info), ORVA_MINIMISER ("Playlist", playlist),
        ORVA_MINIMISER ("Explorer", explorer), ORVA_MINIMISER ("iTunes", itunes),
    };
#undef ORVA_MINIMISER

    // The framework's cache keys embedded data by its address; the registry keeps the
    // picture drawable after the cache lets it go.
    juce::int64 registerEmbedded (const char* data, int size)
    {
        return ImageRegistry::store (juce::ImageCache::getFromMemory (data, size));
    }
} // namespace

MinimizingButton::MinimizingButton() : OrvaButton ("minimiser", 2)
{
    setTooltip ("Dock this pane");
}

JUCE_IMPLEMENT_SINGLETON (MinimizingButtonFactory)

MinimizingButtonFactory::~MinimizingButtonFactory()
{
    // Clears the static pointer when the factory is deleted at shutdown, so that it doesn't keep
    // pointing at a deleted object.
    clearSingletonInstance();
}

MinimizingButton* MinimizingButtonFactory::createMinimizingButton (const juce::String& paneName) const
{
    auto* button = new MinimizingButton();
    for (const auto& pictures : minimiserPictures)
    {
        // The comparison is case-sensitive: "itunes" matches no entry, and the button is returned
        // without pictures.
        if (paneName != pictures.paneName)
            continue;
        const auto off = registerEmbedded (pictures.off, pictures.offSize);
        const auto on = registerEmbedded (pictures.on, pictures.onSize);
        button->setImage (OrvaButton::normalState0, off);
        button->setImage (OrvaButton::normalState0 + 1, on);
        button->setImage (OrvaButton::overState0, registerEmbedded (pictures.overOff, pictures.overOffSize));
        button->setImage (OrvaButton::overState0 + 1, registerEmbedded (pictures.overOn, pictures.overOnSize));
        // The pressed pictures are swapped: a button in state 0 shows "on" while held down and one
        // in state 1 shows "off", the look of the opposite state. They reuse the ids registered
        // above.
        button->setImage (OrvaButton::downState0, on);
        button->setImage (OrvaButton::downState0 + 1, off);
    }
    return button;
}
} // namespace orva
