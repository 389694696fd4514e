#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "orva/ui/components/orva_TransientInfoWindow.h"

namespace orva
{
class MediaInfo;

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

    /** Writes into the file of the collection medium, then sets the collection's text and
        lets the collection re-read the file (`reloadMediaInfos (id, true)`). */
    static Result write (int mediaId, const juce::String& propertyName, const juce::String& text, const Write& write);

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
