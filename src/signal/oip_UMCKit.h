#pragma once

#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

/** The media-codec kit behind the AAC/M4A readers: a byte source interface that the
    readers implement over a framework stream, a container splitter and an audio decoder.
    The splitter and the decoder are built on FFmpeg (libavformat, libavcodec and
    libswresample); nothing outside this file and the readers touches FFmpeg.

    Only the containers the readers are meant for are accepted: MP4 (".m4a", ".mp4") and
    raw ADTS AAC (".aac"). Decoded audio always comes out as interleaved 16-bit frames.
*/
namespace UMC
{
using Status = int;

constexpr Status statusOk = 0;
constexpr Status statusMissingObject = -995;
constexpr Status statusEndOfStream = -895;
constexpr Status statusFailure = -999;
constexpr Status statusNotEnoughData = -996;
constexpr Status statusNotEnoughBuffer = -896;
constexpr Status statusInvalidStream = -997;
constexpr Status statusUnsupported = -998;

using ClassNameFunction = const char* (*)();

//==============================================================================
/** Parameters handed to a byte source's Init. Casting between the parameter classes
    is by class name, strong (the same name function) or weak (the same name text). */
class DataReaderParams
{
public:
    virtual bool TryStrongCasting (ClassNameFunction name) const;
    virtual bool TryWeakCasting (ClassNameFunction name) const;
    virtual ~DataReaderParams() = default;

    static const char* GetClassName();
};

/** The byte source a splitter reads its container from. */
class DataReader
{
public:
    virtual bool TryStrongCasting (ClassNameFunction name) const;
    virtual bool TryWeakCasting (ClassNameFunction name) const;
    virtual ~DataReader() = default;

    virtual Status Init (DataReaderParams* params) = 0;
    virtual Status Close() = 0;
    virtual Status Reset() = 0;
    virtual Status ReadData (void* data, unsigned* size) = 0;
    virtual Status MovePosition (unsigned long long offset) = 0;
    virtual Status CacheData (void* data, unsigned* size, int offset) = 0;
    virtual unsigned long long GetPosition() = 0;
    virtual unsigned long long GetSize() = 0;
    virtual Status SetPosition (double position) = 0;

    /** Moves to an absolute byte position; moving backwards rewinds first. */
    virtual Status SetPosition (unsigned long long position);

    static const char* GetClassName();
};

/** The class-name cast of the kit: null unless the object says it is a Target. */
template <class Target, class Source>
Target* DynamicCast (Source* object)
{
    if (object == nullptr)
        return nullptr;

    if (object->TryStrongCasting (&Target::GetClassName) || object->TryWeakCasting (&Target::GetClassName))
        return static_cast<Target*> (object);

    return nullptr;
}

//==============================================================================
/** Stream types of an audio track. The first two are the uncompressed PCM types. */
enum AudioStreamType
{
    unknownAudioStream = 0,
    pcmLittleEndianStream = 1,
    pcmBigEndianStream = 2,
    aacStream = 3
};

/** What the splitter knows of one audio track. */
struct AudioStreamInfo
{
    int channels = 0;
    int sampleFrequency = 0;
    int bitPerSample = 16;
    double duration = 0.0;              // seconds
    int64_t lengthInSamples = 0;        // trunc (duration x sampleFrequency), computed exactly
    int streamType = unknownAudioStream;
};

/** One compressed unit taken from the splitter. */
class MediaData
{
public:
    MediaData();
    ~MediaData();

    /** Drops the unit's data; an empty unit makes the decoder give out what it holds. */
    void reset();
    bool isEmpty() const;

private:
    friend class Splitter;
    friend class AudioDecoder;
    AVPacket* packet = nullptr;
    bool empty = true;

    MediaData (const MediaData&) = delete;
    MediaData& operator= (const MediaData&) = delete;
};

/** Decoded interleaved 16-bit frames in a buffer the caller owns. */
class AudioData
{
public:
    void setBufferPointer (int16_t* buffer, int capacityInValues, int numChannels);
    void reset() { numValues = 0; firstSample = -1; }

    int16_t* getData() const { return data; }
    int getNumValues() const { return numValues; }
    int getNumFrames() const { return channels > 0 ? numValues / channels : 0; }
    int getChannels() const { return channels; }

    /** Sample position of the first frame, from the stream's timestamps; -1 when unknown. */
    int64_t getFirstSample() const { return firstSample; }

private:
    friend class AudioDecoder;
    int16_t* data = nullptr;
    int capacity = 0;
    int numValues = 0;
    int channels = 0;
    int64_t firstSample = -1;
};

//==============================================================================
/** Splits an MP4 or ADTS container read from a DataReader into compressed units. */
class Splitter
{
public:
    ~Splitter();

    /** Detects the container from the first bytes of the reader, opens it and reads the
        track list. Anything but MP4 and ADTS is refused. */
    static Status create (DataReader& reader, std::unique_ptr<Splitter>& result);

    int getNumTracks() const;
    bool isAudioTrack (int track) const;

    /** Describes an audio track; statusUnsupported for a codec the decoder cannot take
        or a layout the readers cannot deliver. */
    Status getAudioStreamInfo (int track, AudioStreamInfo& info) const;

    /** Only the selected track's units are delivered; all others are skipped. */
    void selectTrack (int track);

    /** The next unit of the track; statusEndOfStream at the end or on an unreadable
        stream. */
    Status getNextData (MediaData& unit, int track);

    /** Moves to the unit that holds the given time (or the one before). */
    Status setTimePosition (double seconds, int track);

    /** Resumes delivery after a reposition. Units are read on demand, so this only
        confirms that the splitter can go on. */
    Status run();

private:
    friend class AudioDecoder;
    Splitter() = default;

    DataReader* reader = nullptr;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;

    Splitter (const Splitter&) = delete;
    Splitter& operator= (const Splitter&) = delete;
};

//==============================================================================
/** Decodes the units of one track into interleaved 16-bit frames. */
class AudioDecoder
{
public:
    ~AudioDecoder();

    static Status create (const Splitter& splitter, int track, std::unique_ptr<AudioDecoder>& result);

    /** 16-bit values that one unit can produce at most. */
    int getSuggestedOutputSize() const { return suggestedOutputSize; }

    /** Appends to out what the decoder gives for the unit (null: only what it still
        holds). statusNotEnoughData when nothing came out. */
    Status getFrame (const MediaData* unit, AudioData& out);

    /** Discards everything the decoder holds (after a reposition). */
    void discardPending();

private:
    AudioDecoder() = default;
    bool appendFrame (AudioData& out);

    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* converter = nullptr;
    int converterFormat = -1;
    int converterRate = 0;
    int converterChannels = 0;
    int channels = 0;
    int sampleRate = 0;
    int timeBaseNum = 1, timeBaseDen = 1;
    int suggestedOutputSize = 0;

    AudioDecoder (const AudioDecoder&) = delete;
    AudioDecoder& operator= (const AudioDecoder&) = delete;
};

/** Largest channel count the readers deliver. */
constexpr int maxChannels = 7;

/** Bounds on what a stream's own numbers may make the readers allocate. */
constexpr int maxOutputValuesPerUnit = 1 << 20;
constexpr int maxSampleRate = 384000;
} // namespace UMC
