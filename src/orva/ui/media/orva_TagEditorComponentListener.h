#pragma once

namespace orva
{
class MediaReference;

/** A field of the one-medium tag editor: it is handed the medium to show. */
class TagEditorComponentListener
{
public:
    virtual ~TagEditorComponentListener() = default;

    virtual void setMediaReference (MediaReference*) {}
};
} // namespace orva
