/*
 * Wraps an orva::AboutComponent in a page of the preferences. The constructor hands the panel its
 * about and version texts, which static methods build from embedded resources and the running
 * application, then adds one picture link for each address. The panel fills the page whenever the
 * page is resized.
 */
#include "kestrune/ui/ks_AboutComponent.h"

#include "OrvaImages.h"
#include "OrvaResources.h"
#include "kestrune/ks_Application.h"
#include "kestrune/ks_Version.h"
#include "orva/utility/orva_StringTools.h"

namespace kestrune
{
// The reserved ".example" domain until the maker's pages are published: an address that
// can never reach someone else's site.
const char* const websiteAddress = "https://www.kestrune.example/";
const char* const updatesAddress = "https://forum.kestrune.example/downloads/tarsk";
const char* const forumAddress = "https://forum.kestrune.example/";

namespace
{
// One row of the link table. The picture is a pointer to embedded data with its size in bytes, so
// nothing here is owned or freed.
struct Link
{
    const char* caption;
    const char* address;
    const char* picture;
    int pictureSize;
};
} // namespace

AboutComponent::AboutComponent() : panel (std::make_unique<orva::AboutComponent> (getAboutText(), getVersionText()))
{
    const Link links[] = {
        { "WEBSITE", websiteAddress, OrvaResources::orva_png, OrvaResources::orva_pngSize },
        { "UPDATES", updatesAddress, OrvaResources::update_png, OrvaResources::update_pngSize },
        { "FORUM", forumAddress, OrvaResources::forum_png, OrvaResources::forum_pngSize },
    };
    // The table keeps the captions untranslated; they are translated as each link is added.
    for (const auto& link : links)
        panel->addImageWithHyperlink (juce::ImageCache::getFromMemory (link.picture, link.pictureSize), link.address,
                                      juce::translate (link.caption));
    addAndMakeVisible (*panel);
}

AboutComponent::~AboutComponent()
{
    // Only detaches the panel; the unique_ptr deletes it afterwards, when the members are
    // destroyed.
    removeAllChildren();
}

void AboutComponent::resized()
{
    panel->setBounds (0, 0, getWidth(), getHeight());
}

juce::String AboutComponent::getAboutText()
{
    return orva::readUTF8String (OrvaResources::credits_txt, OrvaResources::credits_txtSize) + "\n"
           + orva::readUTF8String (OrvaResources::acknowledgements_txt, OrvaResources::acknowledgements_txtSize) + "\n"
           + orva::readUTF8String (OrvaResources::copyright_txt, OrvaResources::copyright_txtSize);
}

// The suffix is added only when there is an application object to ask.
juce::String AboutComponent::getVersionText()
{
    // Without an application object (a page built on its own) the build's version stands.
    if (auto* application = getOrvaApplication())
        return application->getApplicationVersion() + application->getVersionSuffix();
    return getVersionString();
}

juce::Component* createAboutComponent()
{
    return new AboutComponent();
}
} // namespace kestrune
