/*
 * Checks how a path or address string is sorted into a file type, which types are accepted as
 * audio or as playlists, and what the filter and name helpers return. Type and filter lookups are
 * static and need no collection, while the acceptance and name tests go through the shared
 * OrvaMediaLibrary instance. Real directories are made for the folder test alone, because a folder
 * can't be told from its text.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "support/MediaLibraryTestSupport.h"

using namespace orva;

struct FileTypeCase
{
    const char* text;
    MediaLibrary::FileType expected;
};

TEST (MediaLibraryFileType, ClassifiesPrefixesFirstThenTheExtensionWithoutCase)
{
    const FileTypeCase cases[] = {
        { "/Music/a.mp3", MediaLibrary::mp3File },
        { "/Music/A.MP3", MediaLibrary::mp3File },
        { "/m/a.m4a", MediaLibrary::aacFile },
        { "/m/a.AAC", MediaLibrary::aacFile },
        { "/m/a.mp4", MediaLibrary::aacFile },
        { "/m/a.wav", MediaLibrary::wavFile },
        { "/m/a.aif", MediaLibrary::aiffFile },
        { "/m/a.Aiff", MediaLibrary::aiffFile },
        { "/m/a.ogg", MediaLibrary::oggFile },
        { "/m/a.flac", MediaLibrary::flacFile },
        { "/m/a.m3u", MediaLibrary::m3uFile },
        { "/m/a.pls", MediaLibrary::plsFile },
        { "/m/a.xml", MediaLibrary::xmlFile },
        { "/m/a.tlx", MediaLibrary::sessionFile },
        { "/m/a.ac3", MediaLibrary::otherMpegAudioFile },
        { "/m/a.mp1", MediaLibrary::otherMpegAudioFile },
        { "/m/a.mp2", MediaLibrary::otherMpegAudioFile },
        { "/m/a.MPC", MediaLibrary::otherMpegAudioFile },
        { "http://x/a.mp3", MediaLibrary::webAddress },
        { "tabButton://3", MediaLibrary::tabButtonDrag },
        { "media://12", MediaLibrary::mediaLocator },
        { "iTunesMedia://4.mp3", MediaLibrary::iTunesLocator },
        { "row://2", MediaLibrary::rowLocator },
        { "Dockable panel.mp3", MediaLibrary::unknownFileType },
        { "/m/a.txt", MediaLibrary::unknownFileType },
        { "/m/noextension", MediaLibrary::unknownFileType },
        { "relative.mp3", MediaLibrary::mp3File },
        { "", MediaLibrary::unknownFileType },
        { "HTTP://x/a.mp3", MediaLibrary::mp3File }, // prefixes are compared with their case
    };

    // The text is streamed into the message because a failure inside the loop would otherwise not
    // tell which row broke.
    for (auto& c : cases)
        EXPECT_EQ (MediaLibrary::getFileType (c.text), c.expected) << c.text;
}

// A directory named x.wav is still reported as a wav file, so wavFile does not prove that the path
// can be opened as audio. The folder answer also depends on the disk: "crate" is a folder once
// created, while "missing", equally without extension, stays unknown.
TEST (MediaLibraryFileType, FolderTestComesAfterTheExtension)
{
    test::TemporaryFolder temp;
    const auto plain = temp.get().getChildFile ("crate");
    const auto wavNamed = temp.get().getChildFile ("x.wav");
    ASSERT_TRUE (plain.createDirectory());
    ASSERT_TRUE (wavNamed.createDirectory());

    EXPECT_EQ (MediaLibrary::getFileType (plain.getFullPathName()), MediaLibrary::folder);
    EXPECT_EQ (MediaLibrary::getFileType (wavNamed.getFullPathName()), MediaLibrary::wavFile);
    EXPECT_EQ (MediaLibrary::getFileType (temp.get().getChildFile ("missing").getFullPathName()), MediaLibrary::unknownFileType);
}

TEST (MediaLibraryFileType, AcceptsAudioAndPlaylistFilesByType)
{
    auto* collection = OrvaMediaLibrary::getInstance();

    for (auto* audio : { "/a.mp3", "/a.m4a", "/a.aac", "/a.mp4", "/a.wav", "/a.aif", "/a.aiff", "/a.ogg", "/a.flac", "/a.ac3", "/a.mpc" })
    {
        EXPECT_TRUE (collection->isAnAcceptableAudioFile (audio)) << audio;
        EXPECT_FALSE (collection->isAnAcceptablePlaylistFile (audio)) << audio;
    }

    for (auto* other : { "/a.m3u", "/a.pls", "/a.xml", "/a.tlx", "media://3", "http://a/b.mp3", "/a" })
        EXPECT_FALSE (collection->isAnAcceptableAudioFile (other)) << other;

    EXPECT_TRUE (collection->isAnAcceptablePlaylistFile ("/a.M3U"));
    EXPECT_TRUE (collection->isAnAcceptablePlaylistFile ("/a.pls"));
}

// Accepting is wider than offering: .ac3 and .mpc pass isAnAcceptableAudioFile above, yet neither
// filter lists them.
TEST (MediaLibraryFileType, FiltersListTheOfferedPatterns)
{
    EXPECT_EQ (MediaLibrary::getAudioFilesFilter(), "*.mp3;*.m4a;*.aac;*.mp4;*.wav;*.aif;*.aiff;*.flac;*.ogg");
    EXPECT_EQ (MediaLibrary::getExtendedAudioFilesFilter(), "*.mp3;*.m4a;*.aac;*.mp4;*.wav;*.aif;*.aiff;*.flac;*.ogg;;*.m3u;*.pls");
}

TEST (MediaLibraryNames, HelpersReadTheCollectionsManager)
{
    auto* collection = OrvaMediaLibrary::getInstance();

    // Combined indexes run through the standard names and then the extended ones: 24 + 9 = 33, so
    // index 24 is the first extended name and 32 (24 + 8) the last.
    EXPECT_EQ (collection->getStandardMediaPropertyCount(), 24);
    EXPECT_EQ (collection->getMediaPropertyCount(), 33);
    EXPECT_EQ (collection->getStandardMediaPropertyName (11), "BPM");
    // getFieldName gives the display name: index 4 is stored as "Total Time" but shown as
    // "Duration".
    EXPECT_EQ (collection->getFieldName (4), "Duration");
    EXPECT_EQ (collection->getMediaPropertyName (23), "File Name");
    EXPECT_EQ (collection->getMediaPropertyName (24), "Track ID");
    EXPECT_EQ (collection->getMediaPropertyName (32), "ID3 Version");
}
