/*
 * Classifies dropped names, paths and locators by their text, and answers questions about a
 * library's media through two lookups that a concrete library supplies: the set for an id and the
 * properties manager. The helpers ask for that object on each call, test it for null and fall back
 * to an empty or zero answer, so a caller cannot tell an unknown id from an absent value. No state
 * is kept here. The classification is static and turns to the disk only as its last step.
 */
#include "orva/core/media/orva_MediaLibrary.h"

#include "orva/core/media/orva_MediaProperties.h"
#include "orva/core/media/orva_MediaPropertiesManager.h"
#include "orva/core/media/orva_PlatformFileBrowser.h"
#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
namespace
{
    struct TextType
    {
        const char* text;
        MediaLibrary::FileType type;
    };

    // Tested in this order, before any extension.
    constexpr TextType prefixes[] = {
        { "tabButton://", MediaLibrary::tabButtonDrag },
        { "http://", MediaLibrary::webAddress },
        { "media://", MediaLibrary::mediaLocator },
        { "iTunesMedia://", MediaLibrary::iTunesLocator },
        { "row://", MediaLibrary::rowLocator },
        { "Dockable", MediaLibrary::unknownFileType },
    };

    // Compared with the whole ending, so ".aif" cannot catch ".aiff" and the order of the rows is
    // free. A new audio type needs a row here, a case in isAnAcceptableAudioFile and, to be
    // offered by the filter, a pattern in getAudioFilesFilter.
    constexpr TextType extensions[] = {
        { ".mp3", MediaLibrary::mp3File },
        { ".m4a", MediaLibrary::aacFile },
        { ".aac", MediaLibrary::aacFile },
        { ".mp4", MediaLibrary::aacFile },
        { ".wav", MediaLibrary::wavFile },
        { ".aif", MediaLibrary::aiffFile },
        { ".aiff", MediaLibrary::aiffFile },
        { ".ogg", MediaLibrary::oggFile },
        { ".flac", MediaLibrary::flacFile },
        { ".m3u", MediaLibrary::m3uFile },
        { ".pls", MediaLibrary::plsFile },
        { ".xml", MediaLibrary::xmlFile },
        { ".tlx", MediaLibrary::sessionFile },
        { ".ac3", MediaLibrary::otherMpegAudioFile },
        { ".mp1", MediaLibrary::otherMpegAudioFile },
        { ".mp2", MediaLibrary::otherMpegAudioFile },
        { ".mpc", MediaLibrary::otherMpegAudioFile },
    };
} // namespace

MediaLibrary::FileType MediaLibrary::getFileType (const juce::String& text)
{
    for (auto& p : prefixes)
        if (text.startsWith (p.text))
            return p.type;

    const auto dot = text.lastIndexOfChar ('.');

    if (dot >= 0)
    {
        // The dot stays in the substring because the table's texts start with it: "Mix.v2.MP3"
        // gives ".MP3" and so mp3File.
        const auto extension = text.substring (dot);

        for (auto& e : extensions)
            if (extension.equalsIgnoreCase (e.text))
                return e.type;
    }

    // juce::File expects a full path, hence the test before it is built. A folder called
    // "Live.mp3" does not get this far, since its extension has already decided.
    if (juce::File::isAbsolutePath (text) && juce::File (text).isDirectory())
        return folder;

    return unknownFileType;
}

bool MediaLibrary::isAnAcceptableAudioFile (const juce::String& path) const
{
    // Goes by the text alone, so a path can be acceptable though no such file exists.
    switch (getFileType (path))
    {
        case mp3File: case aacFile: case wavFile: case aiffFile:
        case oggFile: case flacFile: case otherMpegAudioFile:
            return true;
        default:
            return false;
    }
}

bool MediaLibrary::isAnAcceptablePlaylistFile (const juce::String& path) const
{
    const auto type = getFileType (path);
    return type == m3uFile || type == plsFile;
}

juce::String MediaLibrary::getAudioFilesFilter()
{
    return "*.mp3;*.m4a;*.aac;*.mp4;*.wav;*.aif;*.aiff;*.flac;*.ogg";
}

juce::String MediaLibrary::getExtendedAudioFilesFilter()
{
    // The audio patterns, an empty video item, then the playlist patterns.
    const juce::String videoFilter;
    return getAudioFilesFilter() + ";" + videoFilter + ";" + "*.m3u;*.pls";
}

juce::String MediaLibrary::reloadMediaInfos (int, bool) { return {}; }

juce::StringPairArray MediaLibrary::getMediaPropertiesArray (int id) const
{
    // The set copies its map under its own lock, so the returned array does not follow later
    // changes.
    if (auto* p = getMediaProperties (id))
        return p->getMediaPropertiesArray();

    return {};
}

void MediaLibrary::revealInPlatformBrowser (int id) const
{
    // An unknown id or a set without a location gives empty text, which is not an absolute path,
    // so nothing is shown.
    const auto location = getMediaPropertyValue (id, PropertyNames::location);

    if (juce::File::isAbsolutePath (location))
        PlatformFileBrowser::reveal (juce::File (location));
}

juce::String MediaLibrary::getMediaPropertyValue (int id, const juce::String& name) const
{
    if (auto* p = getMediaProperties (id))
        return p->getPropertyValue (name);

    return {};
}

int MediaLibrary::getStandardMediaPropertyCount() const
{
    auto* manager = mediaPropertiesManager();
    return manager != nullptr ? manager->getStandardPropertiesArray().size() : 0;
}

juce::String MediaLibrary::getStandardMediaPropertyName (int index) const
{
    auto* manager = mediaPropertiesManager();
    return manager != nullptr ? manager->getPropertyName (index) : juce::String();
}

juce::String MediaLibrary::getFieldName (int index) const
{
    // Only the standard table is asked: an index past its end is not carried on into the extended
    // names, as getMediaPropertyName does.
    auto* manager = mediaPropertiesManager();
    return manager != nullptr ? manager->getPropertyFriendlyName (index) : juce::String();
}

int MediaLibrary::getMediaPropertyCount() const
{
    auto* manager = mediaPropertiesManager();
    return manager != nullptr ? manager->getStandardPropertiesArray().size() + manager->getExtendedPropertiesArray().size()
                              : 0;
}

juce::String MediaLibrary::getMediaPropertyName (int index) const
{
    auto* manager = mediaPropertiesManager();

    if (manager == nullptr)
        return {};

    // One index runs over both tables. With 24 standard names, 23 is the last of them, 24 becomes
    // extended index 0 and 32 becomes extended index 8.
    const auto standardCount = manager->getStandardPropertiesArray().size();
    return index < standardCount ? manager->getPropertyName (index)
                                 : manager->getExtendedPropertyName (index - standardCount);
}
} // namespace orva
