#pragma once

#include <juce_events/juce_events.h>
#include <taglib/id3v2framefactory.h>

namespace orva
{
/** TagLib's frame factory, with the program's own RatingFrame for "POPM" frames.

    TagLib 1.13 cannot take this factory's createFrame in place of its own (the call is
    not virtual), so files are opened with TagLib's default factory and the rating code
    calls this one directly on the bytes of each "POPM" frame.
*/
class OrvaFrameFactory : public TagLib::ID3v2::FrameFactory,
                         public juce::DeletedAtShutdown
{
public:
    /** The one factory, created on first use and deleted at shutdown. */
    static OrvaFrameFactory* instance();

    ~OrvaFrameFactory() override;

    /** The frame in the bytes (a whole frame of the given ID3v2 version); a "POPM" frame
        comes out as a RatingFrame. Null when TagLib makes no frame of them. The caller
        owns the frame. */
    TagLib::ID3v2::Frame* createFrame (const TagLib::ByteVector& data, unsigned int version) const;

private:
    OrvaFrameFactory() = default;
};
} // namespace orva
