#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_TransientInfoWindow.h"

namespace orva
{
class MediaInfo;
class MediaReference;

/** One edit of a tag field, from a field, a cell or the stars: the file first, then the
    collection. A write the file refuses on a field its format holds (missing, read-only,
    failed save) stores nothing and is reported over the window; a field the format has
    no place for lives in the collection only. Owned by the editor that writes. */
class TagFieldWriter
{
public:
    enum class Result
    {
        written,        ///< the file and the collection hold the text
        collectionOnly, ///< the format has no such field: only the collection holds it
        failed          ///< the file refused it: nothing changed
    };

    using Write = std::function<bool (MediaInfo&)>;

    TagFieldWriter();
    ~TagFieldWriter();

    /** Writes into the file of the collection medium (no write: a property without a tag
        field), then sets the collection's text and lets the collection re-read the file
        (`reloadMediaInfos (id, true)`) or, without `reread`, only tell its listeners. */
    static Result write (int mediaId, const juce::String& propertyName, const juce::String& text, const Write& write,
                         bool reread = true);

    /** The same with the tag writer of the property. */
    static Result writeField (int mediaId, const juce::String& propertyName, const juce::String& text, bool reread = true);

    /** The tag writer of a property ("Year" and "Track Number" write the text's leading
        integer, 0 when there is none; "Rating" a whole 0 to 255); none for a property
        without a tag field. */
    static Write writerFor (const juce::String& propertyName, const juce::String& text);

    /** The edit of one medium's field to the text: written when the medium is of the
        collection; a refusal is reported over `near`. The library is told of a change. */
    Result saveOne (MediaReference& media, const juce::String& propertyName, const juce::String& text, juce::Component& near);

    /** The edit of every listed medium's field through `write` (see write()), in list
        order, iTunes media skipped; the files that refused are reported over `near`.
        Answers whether every write held. */
    bool saveAll (const juce::Array<MediaReference*>& medias, const juce::String& propertyName, const juce::String& text,
                  const Write& write, bool reread, juce::Component& near);

    /** The listed media's value of the property when they all hold the same, else empty. */
    static juce::String commonValue (const juce::Array<MediaReference*>& medias, const juce::String& propertyName);

    /** Shows, over the top-level window of `near`, which files refused a write. */
    void reportFailure (const juce::StringArray& paths, juce::Component& near);

    /** The text of the report on screen; empty when none is shown. */
    juce::String getReportText() const;
    void dismissReport();

    static juce::String failureText (const juce::StringArray& paths);

private:
    // Not owned outright: the window is deleted at shutdown with its kind.
    juce::Component::SafePointer<TransientInfoWindow> report;

    JUCE_DECLARE_NON_COPYABLE (TagFieldWriter)
};
} // namespace orva
