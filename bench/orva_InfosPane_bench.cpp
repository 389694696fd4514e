/*
 * Times how long the Info pane takes to refresh for one medium with an embedded cover, at two
 * cover sizes. The setup encodes a silent MP3, embeds a drawn JPEG in its tag and inserts the file
 * as the sole entry of the emptied collection. The pane is then focused on that entry, and each
 * timed round requests a content update and forces it through at once. Afterwards the artwork's
 * width and the mirror image are checked, so a refresh that skipped the cover is reported as an
 * error.
 */
#include <benchmark/benchmark.h>

#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaReference.h"
#include "orva/ui/media/orva_ArtworkEditorComponent.h"
#include "orva/ui/media/orva_InfosManagerComponent.h"
#include "orva/ui/media/orva_TabbedInfosManagerComponent.h"

#include "CollectionBenchSupport.h"

namespace
{
namespace N = orva::PropertyNames;

/** An MP3 in the collection whose tag holds a side x side JPEG cover; its id, 0 on failure. */
int mp3WithCover (const juce::File& folder, int side, juce::String& error)
{
    const auto raw = folder.getChildFile ("silence.raw");
    // One second of 16-bit mono at 44.1 kHz: 44,100 samples of two zero bytes, matching the raw
    // format described to lame below.
    juce::MemoryBlock silence ((size_t) 44100 * 2, true);
    raw.replaceWithData (silence.getData(), silence.getSize());
    const auto mp3 = folder.getChildFile ("covered.mp3");
    juce::ChildProcess encoder;
    if (! encoder.start ({ "lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "-m", "m", "--add-id3v2", "--ta", "A",
                           raw.getFullPathName(), mp3.getFullPathName() }, 0)
        || ! encoder.waitForProcessToFinish (60000) || ! mp3.existsAsFile())
    {
        error = "lame could not make the MP3";
        return 0;
    }

    // A photograph-like cover: smooth gradients with some detail, as a scanned sleeve.
    juce::Image cover (juce::Image::RGB, side, side, true);
    {
        juce::Graphics g (cover);
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0.0f, 0.0f, juce::Colours::gold, (float) side, (float) side, false));
        g.fillAll();
        // The fixed seed draws the same ellipses each time. Their size and position scale with the
        // side, so both cover sizes show the same picture.
        juce::Random random (7);
        for (int i = 0; i < 200; ++i)
        {
            g.setColour (juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u).withAlpha (0.4f));
            g.fillEllipse (random.nextFloat() * (float) side, random.nextFloat() * (float) side, (float) side / 10.0f, (float) side / 10.0f);
        }
    }
    const auto jpeg = folder.getChildFile ("cover.jpg");
    {
        // The stream's scope ends before the cover is embedded, so the JPEG is flushed and closed
        // by the time it is read.
        juce::FileOutputStream out (jpeg);
        juce::JPEGImageFormat format;
        if (! out.openedOk() || ! format.writeImageToStream (cover, out))
        {
            error = "the cover could not be written";
            return 0;
        }
    }
    if (! orva::MediaInfo (mp3.getFullPathName(), true).setArtwork (jpeg))
    {
        error = "the cover could not be embedded";
        return 0;
    }

    auto* collection = orva::OrvaMediaLibrary::getInstance();
    // Listeners hear of the closing session before the entries they may refer to are cleared.
    collection->sendListenerSessionClosed();
    collection->clear();
    juce::StringPairArray values;
    values.set (N::location, mp3.getFullPathName());
    values.set (N::trackID, "1");
    values.set (N::state, "1");
    return collection->insertMediaFromAudioFile (mp3.getFullPathName(), values, false);
}

// The Info pane's refresh of one shown medium: the cover read from the file's tag, the
// summary, the tag editor and the artwork editor's mirror.
void refreshWithCover (benchmark::State& state, int side)
{
    const auto folder = orvabench::scratchFolder().getNonexistentChildFile ("tarsk-info-cover", {});
    folder.createDirectory();
    juce::String error;
    const int id = mp3WithCover (folder, side, error);
    if (id == 0)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    {
        // Declared before the pane so that it outlives it: the array passes a plain pointer to
        // this reference. The enclosing scope ends both before the collection is cleared.
        orva::MediaReference medium (id);
        orva::InfosManagerComponent pane;
        pane.setSize (656, 442);
        juce::Array<orva::MediaReference*> one;
        one.add (&medium);
        pane.focusedMediaChanged (one);
        auto& tabs = pane.getTabs();
        // Carries out the update pending from the focus change now, so that it does not fall into
        // the first timed round.
        tabs.handleUpdateNowIfNeeded();

        for (auto _ : state)
        {
            tabs.updateContent();
            // Runs the pending update synchronously; left to the message loop, which does not run
            // here, its work would escape the timing.
            tabs.handleUpdateNowIfNeeded();
            benchmark::DoNotOptimize (tabs.getArtwork());
        }

        const auto* mirror = tabs.getArtworkEditor().getReflectionImage();
        if (tabs.getArtwork() == nullptr || tabs.getArtwork()->getWidth() != side || mirror == nullptr)
        {
            state.SkipWithError ("the refresh did not read the cover");
        }
        else
        {
            const juce::Image::BitmapData pixels (*mirror, juce::Image::BitmapData::readOnly);
            state.counters["cover_side"] = side;
            state.counters["mirror_MB"] = (double) pixels.lineStride * pixels.height / (1024.0 * 1024.0);
            // Size of the decoded cover at three bytes per pixel: a side of 4000 gives about 45.8
            // MB. The mirror's figure uses its real line stride, so it includes any row padding.
            state.counters["cover_MB"] = (double) side * side * 3 / (1024.0 * 1024.0);
        }
        // The pane and its tabs let go of the medium while it is still alive.
        pane.focusingNothing();
        tabs.mediaReferenceChanged (nullptr);
    }

    orva::OrvaMediaLibrary::getInstance()->clear();
    folder.deleteRecursively();
}

void BM_InfoPaneRefreshWith1000Cover (benchmark::State& state) { refreshWithCover (state, orvabench::sized (1000, 100)); }
BENCHMARK (BM_InfoPaneRefreshWith1000Cover)->Unit (benchmark::kMillisecond)->MinTime (orvabench::minTime (1.0));

void BM_InfoPaneRefreshWith4000Cover (benchmark::State& state) { refreshWithCover (state, orvabench::sized (4000, 200)); }
BENCHMARK (BM_InfoPaneRefreshWith4000Cover)->Unit (benchmark::kMillisecond)->Iterations (orvabench::iterations (5));
} // namespace
