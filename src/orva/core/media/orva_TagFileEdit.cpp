#include "orva/core/media/orva_TagFileEdit.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <taglib/tbytevectorstream.h>
#include <taglib/tstring.h>

namespace orva
{
namespace
{
    juce::String resolveLinks (const juce::String& path)
    {
        char resolved[PATH_MAX];
        return ::realpath (path.toRawUTF8(), resolved) != nullptr ? juce::String::fromUTF8 (resolved) : juce::String();
    }

    // A file marked read-only stays so, also for a user (root) whom the system lets write it.
    bool mayWrite (const juce::String& path)
    {
        struct stat info {};
        return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) && (info.st_mode & 0222) != 0
               && ::access (path.toRawUTF8(), W_OK) == 0;
    }

    bool writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            data += written;
            size -= (size_t) written;
        }

        return true;
    }

    // Writes the bytes into a new sibling of the target with the target's mode and owner,
    // flushed to the disk, then renames it over the target.
    bool replaceFile (const juce::String& target, const char* data, size_t size)
    {
        struct stat info {};

        if (::stat (target.toRawUTF8(), &info) != 0)
            return false;

        const auto file = juce::File (target);
        auto temporary = (file.getParentDirectory().getFullPathName() + "/." + file.getFileName() + ".tarsk-XXXXXX").toStdString();
        const auto fd = ::mkstemp (temporary.data());

        if (fd < 0)
            return false;

        auto ok = writeAll (fd, data, size) && ::fchmod (fd, info.st_mode & 07777) == 0;

        // Keeping the owner needs privileges a user may not have; the mode is what matters.
        if (ok && ::fchown (fd, info.st_uid, info.st_gid) != 0)
            ok = ::fchmod (fd, info.st_mode & 0777) == 0;

        ok = ::fsync (fd) == 0 && ok;
        ok = ::close (fd) == 0 && ok;
        ok = ok && ::rename (temporary.c_str(), target.toRawUTF8()) == 0;

        if (! ok)
            ::unlink (temporary.c_str());

        return ok;
    }
} // namespace

// TagLib chooses a format by the stream's name, as it does for a path.
class TagFileEdit::NamedStream : public TagLib::ByteVectorStream
{
public:
    NamedStream (const TagLib::ByteVector& data, const juce::String& path)
        : TagLib::ByteVectorStream (data), fileName (path.toStdString())
    {
    }

    TagLib::FileName name() const override { return fileName.c_str(); }

private:
    std::string fileName;
};

TagFileEdit::TagFileEdit (const juce::String& path)
    : target (resolveLinks (path))
{
    if (target.isEmpty() || ! mayWrite (target))
        return;

    if (! juce::File (target).loadFileAsData (original))
        return;

    stream = std::make_unique<NamedStream> (TagLib::ByteVector (static_cast<const char*> (original.getData()), (unsigned int) original.getSize()),
                                            target);
}

TagFileEdit::~TagFileEdit() = default;

TagLib::IOStream* TagFileEdit::getStream() const noexcept { return stream.get(); }

bool TagFileEdit::commit()
{
    if (stream == nullptr)
        return false;

    const auto* edited = stream->data();

    if (edited->size() == original.getSize() && std::memcmp (edited->data(), original.getData(), original.getSize()) == 0)
        return true;

    return replaceFile (target, edited->data(), edited->size());
}

TagLib::String toTagLibString (const juce::String& text)
{
    return TagLib::String (text.toRawUTF8(), TagLib::String::UTF8);
}

juce::String fromTagLibString (const TagLib::String& text)
{
    return juce::String::fromUTF8 (text.toCString (true));
}
} // namespace orva
