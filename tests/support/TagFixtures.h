#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "orva/core/media/orva_M4aTagger.h"
#include "orva/core/media/orva_MediaInfo.h"
#include "orva/core/media/orva_MediaLibrary.h"
#include "orva/core/media/orva_Mp3Tagger.h"
#include "orva/core/media/orva_OggFlacTagger.h"
#include "orva/core/media/orva_WaveTagger.h"
#include "orva/engine/media/orva_MediaFormatManager.h"
#include "support/EncodedAudioFixtures.h"

/** Music files with known tags, made once per test suite by the standard encoders. */
namespace tagfixtures
{
/** The format's tagger over a record that has not been read, so a test sees what
    readTag itself answers. */
inline std::unique_ptr<orva::MediaTagger> makeTagger (orva::MediaInfo& info)
{
    switch (info.fileTypeCode)
    {
        case orva::MediaLibrary::mp3File: return std::make_unique<orva::Mp3Tagger> (&info);
        case orva::MediaLibrary::aacFile: return std::make_unique<orva::M4aTagger> (&info);
        case orva::MediaLibrary::wavFile:
        case orva::MediaLibrary::aiffFile: return std::make_unique<orva::WaveTagger> (&info);
        case orva::MediaLibrary::oggFile:
        case orva::MediaLibrary::flacFile: return std::make_unique<orva::OggFlacTagger> (&info);
        default: return std::make_unique<orva::MediaTagger> (&info);
    }
}

inline bool readTagAnswer (const juce::File& file)
{
    orva::MediaInfo info (file.getFullPathName(), false);
    return makeTagger (info)->readTag();
}

/** Python lines for mutagen, after "import sys, mutagen; f = mutagen.File(sys.argv[1])". */
inline juce::String mutagenPrint (const juce::String& expression)
{
    return "import sys, mutagen\nf = mutagen.File(sys.argv[1])\nprint(" + expression + ")";
}

/** A folder shared by a suite's tests: files are made once, copied for each change. */
class Library
{
public:
    juce::File make (const juce::String& name, int channels, double seconds, const juce::StringArray& arguments = {},
                     double rate = 44100.0)
    {
        auto file = folder.getChildFile (name);
        if (! file.existsAsFile())
            EXPECT_TRUE (fixtures::encodeTone (file, channels, seconds, arguments, rate)) << name;
        return file;
    }

    /** A fresh copy of a fixture, for a test that changes it. */
    juce::File copy (const juce::File& original, const juce::String& name)
    {
        auto target = folder.getChildFile ("work").getChildFile (name);
        target.getParentDirectory().createDirectory();
        target.deleteFile();
        EXPECT_TRUE (original.copyFileTo (target));
        return target;
    }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // The WAV and AIFF readers' registry goes with the suite's files.
    ~Library() { orva::MediaFormatManager::deleteInstance(); }

private:
    fixtures::TemporaryFolder folder { "tarsk-tags" };
};

/** The file's bytes, to compare before and after. */
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** A small PNG or JPEG drawn in code, saved under the given name. */
inline juce::File writeImage (const juce::File& file, juce::Colour colour, bool png)
{
    juce::Image image (juce::Image::RGB, 8, 6, true);
    image.clear (image.getBounds(), colour);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat pngFormat;
    juce::JPEGImageFormat jpegFormat;
    EXPECT_TRUE (png ? pngFormat.writeImageToStream (image, out) : jpegFormat.writeImageToStream (image, out));
    return file;
}
} // namespace tagfixtures
