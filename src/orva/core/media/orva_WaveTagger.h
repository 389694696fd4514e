#pragma once

#include "orva/core/media/orva_MediaTagger.h"

namespace orva
{
/** WAV and AIFF files: stream data only, read through the decoding-format registry;
    no tags are read or written. */
class WaveTagger : public MediaTagger
{
public:
    using MediaTagger::MediaTagger;

    bool readTag() override;
};
} // namespace orva
