/*
 * Turns a seekable byte source into interleaved 16-bit audio through FFmpeg. Splitter::create
 * wraps the DataReader in an AVIOContext, so FFmpeg pulls bytes and repositions through the two
 * callbacks. The caller then selects a track, builds an AudioDecoder from the open splitter, and
 * passes each unit from getNextData to getFrame, which appends to the caller's AudioData. After
 * setTimePosition the caller must also call discardPending, because the decoder and resampler
 * still hold audio from the old position. The DataReader is borrowed and must outlive the
 * splitter.
 */
#include "signal/oip_UMCKit.h"

#include <cstring>
#include <mutex>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace UMC
{
namespace
{
constexpr int ioBufferSize = 32768;

// The mov demuxer handles every MP4 flavour; "aac" is the raw ADTS demuxer.
constexpr const char* mp4DemuxerName = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr const char* adtsDemuxerName = "aac";

void quietenFFmpegOnce()
{
    // Damaged files make FFmpeg print a line per bad unit; the readers report by result.
    static std::once_flag once;
    // The FFmpeg log level is global to the process, and readers may be created on several
    // threads, hence the once flag.
    std::call_once (once, [] { av_log_set_level (AV_LOG_FATAL); });
}

// FFmpeg's read callback. Bytes that did arrive are returned even when the status is an error;
// only an empty read is turned into end of file or an I/O error, since FFmpeg does not accept 0 as
// an end mark.
int readFromDataReader (void* opaque, uint8_t* buffer, int size)
{
    auto* reader = static_cast<DataReader*> (opaque);
    auto count = (unsigned) size;
    const auto status = reader->ReadData (buffer, &count);

    if (count == 0)
        return status == statusOk || status == statusEndOfStream ? AVERROR_EOF : AVERROR (EIO);

    return (int) count;
}

// FFmpeg's seek callback; returns the new absolute position or a negative error. With a size of
// 1000, SEEK_END and offset -128 give position 872.
int64_t seekDataReader (void* opaque, int64_t offset, int whence)
{
    auto* reader = static_cast<DataReader*> (opaque);
    const auto size = (int64_t) reader->GetSize();

    // A size query must leave the position alone, so it is answered before any move. A size of 0
    // counts as unknown.
    if ((whence & AVSEEK_SIZE) != 0)
        return size > 0 ? size : AVERROR (ENOSYS);

    // AVSEEK_FORCE is only a hint that may be combined with whence; left in, it would miss every
    // case below.
    whence &= ~AVSEEK_FORCE;
    int64_t target = 0;

    switch (whence)
    {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = (int64_t) reader->GetPosition() + offset; break;
        case SEEK_END: target = size + offset; break;
        default: return AVERROR (EINVAL);
    }

    if (target < 0)
        return AVERROR (EINVAL);

    // The position is read back as well, so a move that reports success but stops elsewhere is
    // still an error. Otherwise FFmpeg would parse bytes from the wrong offset.
    if (reader->SetPosition ((unsigned long long) target) != statusOk
        || (int64_t) reader->GetPosition() != target)
        return AVERROR (EIO);

    return target;
}

// Bounds-checked lookup; the stream stays owned by the format context. Callers rely on null for a
// bad track or an unopened container.
AVStream* streamAt (AVFormatContext* format, int track)
{
    if (format == nullptr || track < 0 || track >= (int) format->nb_streams)
        return nullptr;

    return format->streams[track];
}

// A codec not listed here becomes unknownAudioStream, which getAudioStreamInfo refuses and
// AudioDecoder::create therefore refuses too.
int streamTypeOf (AVCodecID id)
{
    switch (id)
    {
        case AV_CODEC_ID_AAC:
        case AV_CODEC_ID_AAC_LATM: return aacStream;
        case AV_CODEC_ID_PCM_S16LE: return pcmLittleEndianStream;
        case AV_CODEC_ID_PCM_S16BE: return pcmBigEndianStream;
        default: return unknownAudioStream;
    }
}
} // namespace

//==============================================================================
const char* DataReaderParams::GetClassName() { return "DataReaderParams"; }

bool DataReaderParams::TryStrongCasting (ClassNameFunction name) const
{
    return name == &DataReaderParams::GetClassName;
}

// Comparing the text still matches when the same class has its name function at two addresses, for
// example in separately linked modules.
bool DataReaderParams::TryWeakCasting (ClassNameFunction name) const
{
    return name != nullptr && std::strcmp (name(), GetClassName()) == 0;
}

const char* DataReader::GetClassName() { return "DataReader"; }

bool DataReader::TryStrongCasting (ClassNameFunction name) const
{
    return name == &DataReader::GetClassName;
}

bool DataReader::TryWeakCasting (ClassNameFunction name) const
{
    return name != nullptr && std::strcmp (name(), GetClassName()) == 0;
}

// MovePosition takes an unsigned distance and so only goes forward. From 500 to 200 this rewinds
// to 0 and then moves 200; from 200 to 500 it just moves 300.
Status DataReader::SetPosition (unsigned long long position)
{
    auto current = GetPosition();

    if (position < current)
    {
        // The floating-point literal selects the double overload, which is the rewind; an integer
        // argument would not reach it.
        if (const auto status = SetPosition (0.0); status != statusOk)
            return status;

        current = GetPosition();
    }

    return position == current ? statusOk : MovePosition (position - current);
}

//==============================================================================
MediaData::MediaData() : packet (av_packet_alloc()) {}

MediaData::~MediaData()
{
    av_packet_free (&packet);
}

void MediaData::reset()
{
    if (packet != nullptr)
        av_packet_unref (packet);

    empty = true;
}

bool MediaData::isEmpty() const
{
    return empty;
}

// The capacity counts single values, not frames: 131072 values hold 65536 stereo frames. The
// buffer is only borrowed, and what was decoded before is forgotten.
void AudioData::setBufferPointer (int16_t* buffer, int capacityInValues, int numChannels)
{
    data = buffer;
    capacity = capacityInValues;
    channels = numChannels;
    reset();
}

//==============================================================================
Splitter::~Splitter()
{
    // The format context goes first because it still refers to the I/O context. As that I/O is
    // custom, avformat_close_input leaves it to be freed below.
    if (format != nullptr)
        avformat_close_input (&format);

    if (io != nullptr)
    {
        // Freed through the context, not through the pointer first allocated, because FFmpeg may
        // have replaced the buffer while probing. avio_context_free does not free it.
        av_freep (&io->buffer);
        avio_context_free (&io);
    }
}

Status Splitter::create (DataReader& reader, std::unique_ptr<Splitter>& result)
{
    quietenFFmpegOnce();
    result.reset();

    std::unique_ptr<Splitter> splitter (new Splitter());
    splitter->reader = &reader;

    // Probing must see the first byte of the container, wherever the reader stood before.
    if (reader.Reset() != statusOk)
        return statusFailure;

    auto* buffer = static_cast<unsigned char*> (av_malloc (ioBufferSize));

    if (buffer == nullptr)
        return statusFailure;

    splitter->io = avio_alloc_context (buffer, ioBufferSize, 0, &reader, readFromDataReader, nullptr, seekDataReader);

    if (splitter->io == nullptr)
    {
        // The buffer has no owner until the I/O context exists, so the destructor could not free
        // it here.
        av_free (buffer);
        return statusFailure;
    }

    const AVInputFormat* detected = nullptr;

    // Probing hands the bytes it consumed back to the I/O context, so the open below still starts
    // at the container's beginning.
    if (av_probe_input_buffer2 (splitter->io, &detected, "", nullptr, 0, 0) < 0 || detected == nullptr)
        return statusInvalidStream;

    // The whole demuxer name has to match, so the MP4 constant must equal the comma-separated list
    // that the linked libavformat uses.
    if (std::strcmp (detected->name, mp4DemuxerName) != 0 && std::strcmp (detected->name, adtsDemuxerName) != 0)
        return statusInvalidStream;

    splitter->format = avformat_alloc_context();

    if (splitter->format == nullptr)
        return statusFailure;

    splitter->format->pb = splitter->io;
    splitter->format->flags |= AVFMT_FLAG_CUSTOM_IO;

    if (avformat_open_input (&splitter->format, nullptr, detected, nullptr) < 0)
        return statusInvalidStream; // avformat_open_input frees the context on failure

    // Reads some units ahead to fill in parameters the header may lack; raw ADTS has no track
    // table to take the rate and channels from.
    if (avformat_find_stream_info (splitter->format, nullptr) < 0)
        return statusInvalidStream;

    // Handed over only when complete. On each earlier return result stays null and the destructor
    // frees whatever was built.
    result = std::move (splitter);
    return statusOk;
}

int Splitter::getNumTracks() const
{
    return format != nullptr ? (int) format->nb_streams : 0;
}

bool Splitter::isAudioTrack (int track) const
{
    auto* stream = streamAt (format, track);
    return stream != nullptr && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
}

Status Splitter::getAudioStreamInfo (int track, AudioStreamInfo& info) const
{
    auto* stream = streamAt (format, track);

    if (stream == nullptr || stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return statusInvalidStream;

    const auto* parameters = stream->codecpar;
    info = {};
    info.channels = parameters->ch_layout.nb_channels;
    info.sampleFrequency = parameters->sample_rate;
    info.bitPerSample = 16;
    info.streamType = streamTypeOf (parameters->codec_id);

    if (info.streamType == unknownAudioStream)
        return statusUnsupported;

    if (info.channels < 1 || info.channels > maxChannels)
        return statusUnsupported;

    if (info.sampleFrequency <= 0 || info.sampleFrequency > maxSampleRate)
        return statusUnsupported;

    // The exact rational product, truncated, so that 88200 ticks of 1/44100 s give
    // 88200 samples and not 88199 through a rounding slip.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && stream->time_base.den > 0)
    {
        // For 2500 ticks of 1/1000 s at 48000 Hz this is 2500 x 48000 / 1000 = 120000 samples.
        info.lengthInSamples = av_rescale_rnd (stream->duration,
                                               (int64_t) stream->time_base.num * info.sampleFrequency,
                                               stream->time_base.den, AV_ROUND_DOWN);
        info.duration = (double) stream->duration * av_q2d (stream->time_base);
    }
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
    {
        // The container's duration is in microseconds: 2500000 at 44100 Hz gives 110250 samples.
        // With neither duration known, the length stays 0.
        info.lengthInSamples = av_rescale_rnd (format->duration, info.sampleFrequency, AV_TIME_BASE, AV_ROUND_DOWN);
        info.duration = (double) format->duration / AV_TIME_BASE;
    }

    if (info.lengthInSamples < 0)
        info.lengthInSamples = 0;

    return statusOk;
}

void Splitter::selectTrack (int track)
{
    for (int i = 0; i < getNumTracks(); ++i)
        format->streams[i]->discard = i == track ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

Status Splitter::getNextData (MediaData& unit, int track)
{
    unit.reset();

    if (format == nullptr || unit.packet == nullptr)
        return statusMissingObject;

    for (;;)
    {
        const auto result = av_read_frame (format, unit.packet);

        if (result == AVERROR (EAGAIN))
            return statusNotEnoughData;

        // Any other error means the rest of the stream cannot be read: it ends here.
        if (result < 0)
            return statusEndOfStream;

        if (unit.packet->stream_index == track)
        {
            unit.empty = false;
            return statusOk;
        }

        // av_read_frame overwrites the packet without releasing it, so a unit of another track
        // must be dropped before the next round.
        av_packet_unref (unit.packet);
    }
}

Status Splitter::setTimePosition (double seconds, int track)
{
    auto* stream = streamAt (format, track);

    if (stream == nullptr)
        return statusMissingObject;

    // Seconds go through whole microseconds into the track's ticks: 1.5 s becomes 1500000, then
    // 66150 ticks of 1/44100 s. Negative times are passed on, which lets a caller aim before the
    // first sample.
    const auto timestamp = av_rescale_q ((int64_t) (seconds * AV_TIME_BASE), AVRational { 1, AV_TIME_BASE }, stream->time_base);

    if (av_seek_frame (format, track, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return statusFailure;

    return statusOk;
}

Status Splitter::run()
{
    return format != nullptr ? statusOk : statusMissingObject;
}

//==============================================================================
AudioDecoder::~AudioDecoder()
{
    swr_free (&converter);
    av_frame_free (&frame);
    avcodec_free_context (&codec);
}

Status AudioDecoder::create (const Splitter& splitter, int track, std::unique_ptr<AudioDecoder>& result)
{
    result.reset();
    auto* stream = streamAt (splitter.format, track);

    if (stream == nullptr)
        return statusMissingObject;

    AudioStreamInfo info;

    if (const auto status = splitter.getAudioStreamInfo (track, info); status != statusOk)
        return status;

    const auto* implementation = avcodec_find_decoder (stream->codecpar->codec_id);

    if (implementation == nullptr)
        return statusUnsupported;

    std::unique_ptr<AudioDecoder> decoder (new AudioDecoder());
    decoder->codec = avcodec_alloc_context3 (implementation);
    decoder->frame = av_frame_alloc();

    if (decoder->codec == nullptr || decoder->frame == nullptr)
        return statusFailure;

    if (avcodec_parameters_to_context (decoder->codec, stream->codecpar) < 0)
        return statusFailure;

    // Must be set before the codec is opened; appendFrame reads frame timestamps in this time
    // base.
    decoder->codec->pkt_timebase = stream->time_base;

    if (avcodec_open2 (decoder->codec, implementation, nullptr) < 0)
        return statusUnsupported;

    decoder->channels = info.channels;
    decoder->sampleRate = info.sampleFrequency;
    decoder->timeBaseNum = stream->time_base.num;
    decoder->timeBaseDen = stream->time_base.den;

    // AAC units hold 1024 frames (2048 with SBR); leave room for twice that.
    const auto framesPerUnit = std::max (4096, 2 * std::max (stream->codecpar->frame_size, decoder->codec->frame_size));
    // Stereo units of 1024 frames give max (4096, 2048) x 2 = 8192 values. The cap bounds what the
    // readers allocate on the stream's word.
    decoder->suggestedOutputSize = std::min (maxOutputValuesPerUnit, framesPerUnit * info.channels);

    result = std::move (decoder);
    return statusOk;
}

// Converts the decoded frame to 16-bit at the channel count and rate fixed in create, and appends
// it to out. False means nothing was added and the frame is lost.
bool AudioDecoder::appendFrame (AudioData& out)
{
    const auto inputChannels = frame->ch_layout.nb_channels;

    if (frame->nb_samples <= 0 || inputChannels <= 0 || frame->sample_rate <= 0)
        return false;

    // The converter is built on the first frame and rebuilt when the frames change format, rate or
    // channel count, so the output layout stays the same throughout.
    if (converter == nullptr || converterFormat != frame->format || converterRate != frame->sample_rate
        || converterChannels != inputChannels)
    {
        swr_free (&converter);
        AVChannelLayout outputLayout;
        av_channel_layout_default (&outputLayout, channels);

        const auto made = swr_alloc_set_opts2 (&converter, &outputLayout, AV_SAMPLE_FMT_S16, sampleRate,
                                               &frame->ch_layout, (AVSampleFormat) frame->format,
                                               frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit (&outputLayout);

        if (made < 0 || swr_init (converter) < 0)
        {
            swr_free (&converter);
            return false;
        }

        converterFormat = frame->format;
        converterRate = frame->sample_rate;
        converterChannels = inputChannels;
    }

    const auto roomInFrames = (out.capacity - out.numValues) / channels;
    // An upper bound that includes samples the resampler kept from earlier frames.
    const auto neededFrames = swr_get_out_samples (converter, frame->nb_samples);

    // A frame bigger than the room the stream's own sizes allowed for is dropped
    // rather than letting the stream grow the buffers.
    if (neededFrames <= 0 || neededFrames > roomInFrames)
        return false;

    auto* destination = reinterpret_cast<uint8_t*> (out.data + out.numValues);
    const auto converted = swr_convert (converter, &destination, roomInFrames,
                                        (const uint8_t**) frame->extended_data, frame->nb_samples);

    if (converted <= 0)
        return converted == 0;

    // Only the first frame to land in an empty out sets its position; later ones follow on from
    // it. A timestamp of 500 in 1/1000 s at 44100 Hz gives sample 22050.
    if (out.numValues == 0)
    {
        const auto timestamp = frame->best_effort_timestamp;
        out.firstSample = timestamp == AV_NOPTS_VALUE
                              ? -1
                              : av_rescale_q (timestamp, AVRational { timeBaseNum, timeBaseDen }, AVRational { 1, sampleRate });
    }

    out.numValues += converted * channels;
    return true;
}

Status AudioDecoder::getFrame (const MediaData* unit, AudioData& out)
{
    // Success is judged by growth, since out may already hold frames; the caller resets it between
    // units.
    const auto before = out.numValues;

    auto receiveAll = [this, &out]
    {
        while (avcodec_receive_frame (codec, frame) >= 0)
        {
            appendFrame (out);
            av_frame_unref (frame);
        }
    };

    receiveAll();

    if (unit != nullptr && ! unit->empty)
    {
        // EAGAIN means the codec did not take the unit because output is waiting. The unit is sent
        // again after draining, or its audio would be missing.
        if (avcodec_send_packet (codec, unit->packet) == AVERROR (EAGAIN))
        {
            receiveAll();
            avcodec_send_packet (codec, unit->packet);
        }

        receiveAll();
    }

    return out.numValues > before ? statusOk : statusNotEnoughData;
}

void AudioDecoder::discardPending()
{
    // Clears the codec's history, so the next frames decode without their predecessors' overlap;
    // callers seek early to make up for it.
    avcodec_flush_buffers (codec);

    if (converter != nullptr)
        swr_init (converter); // drops samples the resampler still holds
}
} // namespace UMC
