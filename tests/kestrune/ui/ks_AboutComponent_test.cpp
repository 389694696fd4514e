/*
 * Checks the about page: its embedded texts, the version label, the layout and pictures of its
 * three links, the translated captions, and its lifetime and clicks. Most tests get a page from
 * makePage, which goes through the same factory function the program uses, and then look into its
 * panel. Where the version matters, an application object has to exist first, because the page
 * takes the version from it. The localisation is shared by the whole process, so the test that
 * switches it drops it at the end.
 */
#include <gtest/gtest.h>

#include "OrvaImages.h"
#include "OrvaResources.h"
#include "kestrune/ks_Application.h"
#include "kestrune/ks_Version.h"
#include "kestrune/ui/ks_AboutComponent.h"
#include "orva/utility/orva_Localisation.h"
#include "support/ui_FakeOpener.h"
#include "support/ui_MouseEvents.h"

#include <memory>

namespace
{
// An application object belongs to a program the framework runs; the tests make theirs directly.
const struct StandaloneForApplicationObjects
{
    // Runs while the file's static objects are initialised, so the hook is set before a test can
    // construct an application object. JUCE's base class asserts that it is.
    StandaloneForApplicationObjects()
    {
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    }
} standalone;

// Gives the version label a suffix to show, which the plain application leaves empty.
struct SuffixedApplication : kestrune::TarskApplication
{
    SuffixedApplication (const juce::String& suffix) : TarskApplication ("Tarsk", "Kestrune"), suffix (suffix) {}
    juce::String getVersionSuffix() override { return suffix; }
    juce::String suffix;
};

// JUCE's constructor from a plain char pointer expects ASCII, so text with other characters has to
// be marked as UTF-8.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

std::unique_ptr<kestrune::AboutComponent> makePage()
{
    std::unique_ptr<juce::Component> page (kestrune::createAboutComponent());
    auto* about = dynamic_cast<kestrune::AboutComponent*> (page.get());
    EXPECT_NE (about, nullptr);
    // The ownership passes from the base pointer to the typed one: release gives the page up
    // without deleting it, so it has a single owner throughout.
    page.release();
    return std::unique_ptr<kestrune::AboutComponent> (about);
}
} // namespace

TEST (AboutPage, TheAcknowledgementsAreByteForByteTheGivenText)
{
    const char expected[] = "\xef\xbb\xbf\r\n"
                            "ASIO Interface Technology by Steinberg Media Technologies GmbH.\r\n"
                            "\r\n"
                            "\xc3\xa9lastique time stretching engine by zplane.development.\r\n"
                            "\r\n"
                            "iTunes\xc2\xae is a registered trademark of Apple Computer, Inc.\r\n";
    // sizeof counts the literal's terminator, which the embedded text's size does not include,
    // hence the 1 taken off.
    ASSERT_EQ (OrvaResources::acknowledgements_txtSize, (int) sizeof (expected) - 1);
    EXPECT_EQ (std::memcmp (OrvaResources::acknowledgements_txt, expected, sizeof (expected) - 1), 0);
}

TEST (AboutPage, TheTextIsTheThreeBlocksInOrderWithoutTheirMarks)
{
    const juce::String bom (juce::CharPointer_UTF8 ("\xef\xbb\xbf"));
    struct Block
    {
        const char* data;
        int size;
    };
    const Block blocks[] = {
        { OrvaResources::credits_txt, OrvaResources::credits_txtSize },
        { OrvaResources::acknowledgements_txt, OrvaResources::acknowledgements_txtSize },
        { OrvaResources::copyright_txt, OrvaResources::copyright_txtSize },
    };
    juce::StringArray decoded;
    for (const auto& block : blocks)
    {
        // The mark at the start takes three bytes. The check makes sure that text follows it, so
        // that skipping three bytes below stays inside the data.
        ASSERT_GT (block.size, 3);
        EXPECT_EQ (juce::String (block.data, 3), juce::String ("\xef\xbb\xbf", 3)) << "each file starts with its mark";
        decoded.add (juce::String::fromUTF8 (block.data + 3, block.size - 3));
    }
    const auto text = kestrune::AboutComponent::getAboutText();
    EXPECT_EQ (text, decoded[0] + "\n" + decoded[1] + "\n" + decoded[2]);
    EXPECT_FALSE (text.contains (bom));
    EXPECT_TRUE (text.startsWith ("TARSK\n"));
    EXPECT_TRUE (text.contains ("\r\nASIO Interface Technology")) << "the acknowledgements keep their CRLF lines";

    // The credits name the maker, a contact, and every library the program links.
    for (const char* name : { "Kestrune", "contact@", "JUCE", "Rubber Band", "FFmpeg", "libmpg123", "TagLib", "SoundTouch",
                              "FLAC", "Vorbis", "Ogg", "FreeType", "libpng", "libjpeg", "zlib", "ALSA", "JACK" })
        EXPECT_TRUE (decoded[0].contains (name)) << name;
    EXPECT_TRUE (decoded[2].startsWith ("\n")) << "the copyright's two lines come after an empty line";
    EXPECT_EQ (juce::StringArray::fromLines (decoded[2].trim()).size(), 2);
}

TEST (AboutPage, TheVersionIsTheApplicationsFollowedByItsSuffix)
{
    for (const auto& suffix : { juce::String(), utf8 ("\xce\xb2") })
    {
        // The object registers itself as the current application, so it must be made before the
        // page. JUCE allows one at a time; each pass destroys its own before the next begins.
        SuffixedApplication application (suffix);
        ASSERT_EQ (kestrune::getOrvaApplication(), &application);
        auto page = makePage();
        const auto& label = page->getPanel().getVersionLabel();
        EXPECT_EQ (label.getText(), application.getApplicationVersion() + suffix);
        EXPECT_EQ (label.getText(), kestrune::getVersionString() + suffix);
    }
    // The delivered build's suffix is empty.
    kestrune::TarskApplication application ("Tarsk", "Kestrune");
    EXPECT_EQ (makePage()->getPanel().getVersionLabel().getText(), kestrune::getVersionString());
}

TEST (AboutPage, AtThePreferencesSizeTheLinksShowTheirPicturesAndCaptions)
{
    kestrune::TarskApplication application ("Tarsk", "Kestrune");
    auto page = makePage();
    // The credits take the upper 303 pixels and the links the next 102, which leaves 20 of the 425
    // free at the bottom.
    page->setSize (450, 425);
    auto& panel = page->getPanel();
    EXPECT_EQ (panel.getBounds(), page->getLocalBounds());
    EXPECT_EQ (panel.getCredits().getBounds(), juce::Rectangle<int> (0, 0, 450, 303));
    EXPECT_TRUE (panel.getCredits().shouldScroll()) << "the credits are taller than their place";
    EXPECT_EQ (panel.getCredits().getText(), kestrune::AboutComponent::getAboutText());

    struct Link
    {
        const char* caption;
        const char* address;
        const char* png;
        int pngSize;
    };
    const Link links[] = {
        { "WEBSITE", kestrune::websiteAddress, OrvaResources::orva_png, OrvaResources::orva_pngSize },
        { "UPDATES", kestrune::updatesAddress, OrvaResources::update_png, OrvaResources::update_pngSize },
        { "FORUM", kestrune::forumAddress, OrvaResources::forum_png, OrvaResources::forum_pngSize },
    };
    ASSERT_EQ (panel.getNumLinks(), 3);

    juce::Image image (juce::Image::ARGB, 450, 425, true);
    {
        juce::Graphics g (image);
        // A known, opaque ground, so that the pixels read back below don't depend on what lies
        // behind the page.
        g.fillAll (juce::Colours::white);
        page->paintEntireComponent (g, false);
    }
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (links[i].caption);
        auto* link = panel.getLink (i);
        // Three links of 150 fill the width of 450: they start at 0, 150 and 300.
        EXPECT_EQ (link->getBounds(), juce::Rectangle<int> (150 * i, 303, 150, 102));
        EXPECT_EQ (link->getButton().getButtonText(), links[i].caption);
        EXPECT_EQ (link->getAddress(), links[i].address);
        EXPECT_TRUE (orva::isOpenableLinkAddress (link->getAddress()));

        // The picture, unscaled, centred above the caption: its middle pixel as drawn.
        const auto picture = juce::ImageFileFormat::loadFrom (links[i].png, (size_t) links[i].pngSize);
        ASSERT_EQ (picture.getWidth(), 80);
        ASSERT_EQ (picture.getHeight(), 80);
        // An 80 pixel picture in a 150 pixel link leaves 35 on either side, and it starts 3 below
        // the link's top. For the second link the middle is therefore at (225, 346).
        const auto drawn = image.getPixelAt (150 * i + 35 + 40, 303 + 3 + 40);
        const auto original = picture.getPixelAt (40, 40);
        // The comparison needs an opaque pixel; a translucent one would be mixed with the white
        // ground and differ from the original.
        EXPECT_EQ (original.getAlpha(), 255);
        EXPECT_NEAR (drawn.getRed(), original.getRed(), 2);
        EXPECT_NEAR (drawn.getGreen(), original.getGreen(), 2);
        EXPECT_NEAR (drawn.getBlue(), original.getBlue(), 2);
    }
    // The conversion to a String makes this compare the characters; two plain char pointers would
    // compare as addresses.
    EXPECT_NE (juce::String (kestrune::websiteAddress), kestrune::updatesAddress);
    EXPECT_NE (juce::String (kestrune::updatesAddress), kestrune::forumAddress);
}

TEST (AboutPage, CaptionsAreTranslatedWhenThePageIsBuiltAndTheCreditsNever)
{
    auto* localisation = orva::Localisation::getInstance();
    struct Case
    {
        int language;
        juce::String captions[3];
    };
    // English comes last, so the switching ends in the program's fallback language.
    const Case cases[] = {
        { orva::Localisation::french, { "SITE WEB", utf8 ("MISES \xc3\x80 JOUR"), "FORUM" } },
        { orva::Localisation::german, { "WEBSEITE", "UPDATES", "FORUM" } },
        { orva::Localisation::spanish, { "SITIO WEB", "ACTUALIZACIONES", "FORO" } },
        { orva::Localisation::japanese,
          { utf8 ("\xe3\x82\xa6\xe3\x82\xa7\xe3\x83\x96\xe3\x82\xb5\xe3\x82\xa4\xe3\x83\x88"),
            utf8 ("\xe3\x82\xa2\xe3\x83\x83\xe3\x83\x97\xe3\x83\x87\xe3\x83\xbc\xe3\x83\x88"),
            utf8 ("\xe3\x83\x95\xe3\x82\xa9\xe3\x83\xbc\xe3\x83\xa9\xe3\x83\xa0") } },
        { orva::Localisation::english, { "WEBSITE", "UPDATES", "FORUM" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.language);
        // The language has to be loaded before the page is made, because the captions are looked
        // up during its construction.
        localisation->loadLocalisation (c.language);
        auto page = makePage();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (page->getPanel().getLink (i)->getButton().getButtonText(), c.captions[i]);
        EXPECT_EQ (page->getPanel().getCredits().getText(), kestrune::AboutComponent::getAboutText());
    }
    // Drops the shared instance, so that a later test doesn't inherit the language loaded here.
    orva::Localisation::deleteInstance();
}

TEST (AboutPage, EachSelectionBuildsAPageThatTheNextChangeDeletes)
{
    kestrune::TarskApplication application ("Tarsk", "Kestrune");
    juce::Component holder;
    holder.setSize (450, 500);
    // A SafePointer turns null when its component is deleted, which lets the test observe the
    // deletion without touching freed memory.
    juce::Component::SafePointer<juce::Component> previous;
    for (int selection = 0; selection < 3; ++selection)
    {
        std::unique_ptr<juce::Component> page (kestrune::createAboutComponent());
        ASSERT_NE (page, nullptr);
        EXPECT_NE (page.get(), previous.getComponent());
        holder.addAndMakeVisible (*page);
        // The page lies below a strip of 75, and 75 + 425 fills the holder's height of 500.
        page->setBounds (0, 75, 450, 425);
        EXPECT_EQ (page->getNumChildComponents(), 1);
        previous = page.get();
        // addAndMakeVisible doesn't hand over ownership, so the page is deleted here by its
        // unique_ptr. A JUCE component leaves its parent when it is destroyed, which is why the
        // holder then has no children.
        page.reset();
        EXPECT_EQ (previous.getComponent(), nullptr);
        EXPECT_EQ (holder.getNumChildComponents(), 0);
    }
}

using AboutPageLinks = uitest::FakeOpener;

TEST_F (AboutPageLinks, EachLinkOpensItsPageOnce)
{
    auto page = makePage();
    page->setSize (450, 425);
    const char* addresses[] = { kestrune::websiteAddress, kestrune::updatesAddress, kestrune::forumAddress };
    for (int i = 0; i < 3; ++i)
    {
        juce::Component& button = page->getPanel().getLink (i)->getButton();
        // Half of the link's 150 by 102, in the button's own coordinates.
        const juce::Point<float> middle (75.0f, 51.0f);
        // The press and the release are handed straight to the button at the same point, which
        // makes a click without a window on screen.
        button.mouseDown (uitest::mouseEvent (button, middle, middle, 1, false));
        button.mouseUp (uitest::mouseEvent (button, middle, middle, 1, false));
        EXPECT_EQ (waitForArguments(), juce::StringArray (addresses[i]));
        // The first wait has taken the address, so a second wait that comes back empty shows that
        // the click didn't open the page twice.
        EXPECT_TRUE (waitForArguments (300).isEmpty()) << "once";
    }
}
