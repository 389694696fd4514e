#pragma once

#include "orva/core/media/orva_MediaReference.h"
#include "orva/ui/components/orva_OrvaThreadWithProgressWindow.h"
#include "orva/utility/orva_Vector.h"

namespace orva
{
/** Reads the tags of collection media again, one medium per step; an empty list means
    every medium of the collection. The references are the starter's and outlive the job.
    The job sends no library notification of its own: its starter does, once the window
    has closed. */
class ReloadTagsThread : public OrvaThreadWithProgressWindow
{
public:
    explicit ReloadTagsThread (const Vector<MediaReference*>& references);
    ~ReloadTagsThread() override;

    void run() override;

    /** The status shown for a location: the text after its last "/", or all of it. */
    static juce::String statusForLocation (const juce::String& location);

private:
    Vector<MediaReference*> references;

    JUCE_DECLARE_NON_COPYABLE (ReloadTagsThread)
};
} // namespace orva
