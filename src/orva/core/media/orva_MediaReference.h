#pragma once

#include <memory>

#include <juce_events/juce_events.h>

#include "orva/core/media/orva_OrvaMediaLibraryListener.h"

namespace orva
{
class MediaLibrary;
class MediaProperties;
class MediaStateMonitor;

inline const juce::String mediaLocatorString { "media://" };
inline const juce::String iTunesMediaLocatorString { "iTunesMedia://" };
inline const juce::String rowLocatorString { "row://" };
/** What the artwork display draws for a medium without artwork. */
inline const juce::String NoImage { "No Artwork" };

/** A value handle on one medium of a library, by id (0 = none).

    It borrows the medium's property set from its library (null when the id is
    unknown) and owns, on demand, a state monitor, which is never copied: a copy starts
    without one. Holders drop their references when the collection reports the medium
    deleted. Used on the message thread, or by the worker that made it.
*/
class MediaReference : public juce::ActionListener
{
public:
    explicit MediaReference (int id = 0, bool iTunes = false);
    MediaReference (MediaProperties* properties, bool iTunes);
    MediaReference (const MediaReference& other);
    MediaReference& operator= (const MediaReference& other);
    ~MediaReference() override;

    bool operator== (const MediaReference& other) const noexcept { return id == other.id; }
    bool operator!= (const MediaReference& other) const noexcept { return id != other.id; }

    /** Analysis progress: "<id>p<progress>", sent by the batch analysis. */
    void actionListenerCallback (const juce::String& message) override;

    /** "media://" followed by the id. */
    virtual juce::String getResourceLocator() const;

    /** The library that holds the medium: the collection. */
    virtual MediaLibrary* mediaLibrary() const;

    //==============================================================================
    int getID() const noexcept { return id; }
    MediaProperties* getMediaProps() const noexcept { return properties; }
    bool exists() const noexcept { return properties != nullptr; }
    bool belongsToITunes() const;

    juce::String getPropertyValue (const juce::String& name) const;
    juce::String getLocation() const;
    int getState() const;

    bool hasAlreadyBeenLoaded() const;
    bool hasValidFullPath() const;
    static bool hasValidFullPath (const MediaReference& reference) { return reference.hasValidFullPath(); }

    MediaStateMonitor* getMediaStateMonitor() const noexcept { return stateMonitor.get(); }
    void setIsInFilter (bool isIn) noexcept { inFilter = isIn; }
    bool isInFilter() const noexcept { return inFilter; }

    /** "Artist - Name : length", or "Name - length" without an artist. */
    juce::String getFriendlyName() const;

    /** [hh:]mm:ss of "Total Time", rounded to the nearest second before it is split;
        empty for 0. */
    juce::String getFriendlyLength() const;

    /** The length text of a number of milliseconds, as `getFriendlyLength` makes it. */
    static juce::String makeFriendlyLength (double milliseconds);

    //==============================================================================
    bool setPropertyValue (const juce::String& name, const juce::String& value);
    void setAnalysingState (bool analysing, double progress);

    /** Checks the file (and its peak file) and answers 0 missing, 1 present, 3 analysed. */
    int updateState();

    /** After a successful load onto a deck: counts the play in the collection, stamps
        "Last Played", marks the medium loaded and tells `mediaPropertiesChanged`, all at
        once; the count in the file's tags is queued for the tag writer. Nothing
        when the file is gone. */
    void hasBeenLoadedInPlayer();

    /** Clears the play counter in the file's tags and sets "Counter" back to "0" (also
        when the tags cannot be written). */
    void resetCounter();

    //==============================================================================
    /** The collection ids named by a locator text: "row://" rows of the current
        playlist, "media://" ids, or else the ids that importing the text gives. */
    static Vector<int> getMediaReferences (const juce::String& text);

protected:
    MediaProperties* properties = nullptr;

private:
    void createStateMonitor (bool iTunes);

    std::unique_ptr<MediaStateMonitor> stateMonitor;
    int id = 0;
    bool inFilter = false;
};

/** A reference to a medium of the iTunes library. */
class ITunesMediaReference : public MediaReference
{
public:
    explicit ITunesMediaReference (int id = 0) : MediaReference (id, true) {}
    ITunesMediaReference (MediaProperties* p) : MediaReference (p, true) {}

    /** "iTunesMedia://" followed by the iTunes track id. */
    juce::String getResourceLocator() const override;

    /** The iTunes library. */
    MediaLibrary* mediaLibrary() const override;
};
} // namespace orva
