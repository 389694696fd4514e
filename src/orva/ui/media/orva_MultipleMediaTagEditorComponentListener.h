#pragma once

#include <juce_core/juce_core.h>

namespace orva
{
class MediaReference;

/** A field of the several-media tag editor: it is handed its own copy of the selection. */
class MultipleMediaTagEditorComponentListener
{
public:
    virtual ~MultipleMediaTagEditorComponentListener() = default;

    virtual void setMediaReferences (juce::Array<MediaReference*> medias) = 0;
};
} // namespace orva
