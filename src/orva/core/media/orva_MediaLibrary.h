#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
class MediaProperties;
class MediaPropertiesManager;

/** What the collection and the iTunes library share, so that references, table
    models and the tag code can work on either. */
class MediaLibrary
{
public:
    /** The one classification of dropped names, paths and locators. */
    enum FileType
    {
        unknownFileType = 0, // also a dock drag ("Dockable...")
        mp3File = 1,
        aacFile = 2,
        wavFile = 3,
        aiffFile = 4,
        m3uFile = 5,
        plsFile = 6,
        oggFile = 7,
        flacFile = 8,
        xmlFile = 9,
        rowLocator = 10,
        tabButtonDrag = 11,
        webAddress = 12,
        mediaLocator = 13,
        iTunesLocator = 14,
        sessionFile = 15,
        folder = 16,
        otherMpegAudioFile = 17
    };

    virtual ~MediaLibrary() = default;

    virtual MediaPropertiesManager* mediaPropertiesManager() const = 0;
    virtual MediaProperties* getMediaProperties (int id) const = 0;
    virtual int getMediaCount() const = 0;
    virtual bool mediaExists (int id) const = 0;
    virtual void updateContent() = 0;
    virtual void clear() = 0;
    virtual bool isAnAcceptableAudioFile (const juce::String& path) const;
    virtual bool isAnAcceptablePlaylistFile (const juce::String& path) const;
    virtual int insertMediaFromAudioFile (const juce::String& path, juce::StringPairArray& values, bool checkDuplicates) = 0;
    virtual juce::String reloadMediaInfos (int id, bool notify);

    /** A snapshot of the medium's values; empty when the id is unknown (see `mediaExists`). */
    virtual juce::StringPairArray getMediaPropertiesArray (int id) const;

    /** Shows the medium's file in the platform's file manager; nothing for a missing file. */
    virtual void revealInPlatformBrowser (int id) const;

    /** Prefixes first, then the extension (without case), then the folder test. */
    static FileType getFileType (const juce::String& text);

    static juce::String getAudioFilesFilter();
    static juce::String getExtendedAudioFilesFilter();

    // Helpers over this library's properties manager.
    juce::String getMediaPropertyValue (int id, const juce::String& name) const;
    int getStandardMediaPropertyCount() const;
    juce::String getStandardMediaPropertyName (int index) const;
    juce::String getFieldName (int index) const;
    int getMediaPropertyCount() const;
    juce::String getMediaPropertyName (int index) const;
};
} // namespace orva
