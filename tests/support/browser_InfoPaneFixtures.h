/*
 * Puts an Info pane on top of the tag-editing fixture, so tests can show a medium, reach the
 * editors inside the pane and check what they hold or draw. A test adds a medium with tableMedium,
 * hands it to the pane with showOne, then works on the fields or takes a snapshot. The accessors
 * go through the pane on every call, so they work only between SetUp and TearDown.
 */
#pragma once

#include <memory>

#include "OrvaResources.h"
#include "orva/core/media/orva_MediaInfo.h"
#include "orva/engine/media/orva_MissingMediaSnooperModel.h"
#include "orva/ui/components/orva_OrvaViewport.h"
#include "orva/ui/media/orva_ArtworkEditorComponent.h"
#include "orva/ui/media/orva_CollectionComponent.h"
#include "orva/ui/media/orva_InfosPane.h"
#include "orva/ui/media/orva_MissingMediaManager.h"
#include "orva/ui/media/orva_MultipleMediaTagEditorComponent.h"
#include "orva/ui/media/orva_SummaryEditorComponent.h"
#include "orva/ui/media/orva_TabbedInfosManagerComponent.h"
#include "orva/ui/media/orva_TagEditorComponent.h"
#include "orva/ui/utility/orva_ColourPalette.h"
#include "support/browser_BrowserFixtures.h"
#include "support/browser_TagEditFixtures.h"

namespace browsertest
{
/** The Info pane at its size in the rack, over copies of the tag fixtures in the
    collection (the collection table's references, freed when a medium is deleted). */
class InfosPaneTest : public TagEditTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up before the pane and goes down after it, so the pane never
        // outlives the collection set-up it works on.
        TagEditTest::SetUp();
        pane = std::make_unique<orva::InfosPane>();
        pane->setSize (660, 470);
    }

    void TearDown() override
    {
        pane.reset();
        TagEditTest::TearDown();
    }

    orva::InfosManagerComponent& manager() const { return pane->getInfosManager(); }
    orva::TabbedInfosManagerComponent& tabs() const { return manager().getTabs(); }
    orva::MultipleMediaTagEditorComponent& multi() const { return manager().getMultipleMediaEditor(); }
    juce::TextButton& reload() const { return *manager().getReloadButton(); }

    /** A medium of the collection as the collection table holds it (freed when deleted). */
    orva::MediaReference* tableMedium (const juce::String& fixture, const juce::String& name, int id, juce::StringPairArray values = {})
    {
        const int added = add (fixture, name, id, values);
        // Looks up the id that add returned, not the one asked for. The check below does not stop
        // the test, so a failed lookup still returns null to the caller.
        auto* reference = model->getMediaReference (added);
        EXPECT_NE (reference, nullptr) << name;
        return reference;
    }

    void showOne (orva::MediaReference* medium)
    {
        juce::Array<orva::MediaReference*> one;
        one.add (medium);
        // Calls the manager directly instead of going through the focus broadcaster. The tabs'
        // pending asynchronous update is then run at once, so the fields can be read without a
        // message loop.
        manager().focusedMediaChanged (one);
        tabs().handleUpdateNowIfNeeded();
    }

    orva::TagEditor& textField (const juce::String& property) const
    {
        // The property must name a field that the tag editor has; a field of another type makes
        // the reference cast throw std::bad_cast.
        return dynamic_cast<orva::TagEditor&> (*tabs().getTagEditor().getField (property));
    }

    juce::Image snapshot() const { return manager().createComponentSnapshot (manager().getLocalBounds(), false); }

    // The bounds are strict: 255, 140, 0 passes, while 255, 165, 0 fails on green.
    static bool isOrange (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 160 && c.getBlue() < 80; }

    static juce::File writeJpeg (const juce::File& folder, const juce::String& name, int w, int h)
    {
        juce::Image image (juce::Image::RGB, w, h, true);
        juce::Graphics (image).fillAll (juce::Colours::teal);
        const auto file = folder.getChildFile (name);
        // FileOutputStream appends to an existing file, so the name must be new to the folder.
        juce::FileOutputStream out (file);
        juce::JPEGImageFormat jpeg;
        EXPECT_TRUE (out.openedOk() && jpeg.writeImageToStream (image, out));
        return file;
    }

    std::unique_ptr<orva::InfosPane> pane;
};

/** Counts the lists the several-media editor hands on. */
class ListCounter : public orva::MultipleMediaTagEditorComponentListener
{
public:
    // Counts calls whatever they carry, so an empty list counts too.
    void setMediaReferences (juce::Array<orva::MediaReference*>) override { ++calls; }
    int calls = 0;
};
} // namespace browsertest

