/*
 * Keeps one shared frame factory behind a mutex and turns raw ID3v2 frame bytes into frames,
 * substituting a RatingFrame for "POPM".
 */
#include "orva/core/media/orva_OrvaFrameFactory.h"

#include <mutex>

#include <taglib/id3v2header.h>

#include "orva/core/media/orva_RatingFrame.h"

namespace orva
{
namespace
{
    std::mutex& factoryLock()
    {
        static std::mutex lock;
        return lock;
    }

    OrvaFrameFactory* sharedFactory = nullptr;
} // namespace

OrvaFrameFactory* OrvaFrameFactory::instance()
{
    const std::lock_guard<std::mutex> guard (factoryLock());

    if (sharedFactory == nullptr)
        sharedFactory = new OrvaFrameFactory();

    return sharedFactory;
}

OrvaFrameFactory::~OrvaFrameFactory()
{
    const std::lock_guard<std::mutex> guard (factoryLock());

    // Only the shared object clears the pointer, so a later instance() never returns a deleted
    // one.
    if (sharedFactory == this)
        sharedFactory = nullptr;
}

TagLib::ID3v2::Frame* OrvaFrameFactory::createFrame (const TagLib::ByteVector& data, unsigned int version) const
{
    TagLib::ID3v2::Header tagHeader;
    tagHeader.setMajorVersion (version);

    // TagLib parses first to learn the frame ID; its "POPM" frame is then deleted and rebuilt from
    // the same bytes.
    auto* frame = TagLib::ID3v2::FrameFactory::createFrame (data, &tagHeader);

    if (frame == nullptr || frame->frameID() != "POPM")
        return frame;

    delete frame;
    return new RatingFrame (data, version);
}
} // namespace orva
