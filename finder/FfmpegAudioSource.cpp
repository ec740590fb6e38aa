// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/FfmpegAudioSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

namespace finder {
namespace {

// Decoding starts this far before what is asked, so a decoder that needs earlier frames
// (MP3's bit reservoir, AAC's overlap) has settled by then.
constexpr double kPreRollSeconds = 0.5;
// A jump of the time stamps by more than this is a gap in the track, filled with silence.
constexpr double kGapSeconds = 0.05;
// The resampler's filter for a read straight through, in taps per sample at the output rate
// (FFmpeg's default is 32). What is read through only feeds an onset envelope, band energies
// over 32 ms: a shorter filter lets a little more of the sound just above the top band fold
// in, which the envelope does not notice, and takes a quarter of the time; at the default,
// resampling a whole track down costs half as much again as decoding it.
constexpr int kReadThroughFilterSize = 8;

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

ReadProblem problemOf(int code)
{
    switch (code) {
    case AVERROR(ENOENT):
        return ReadProblem::NotThere;
    case AVERROR(EACCES):
    case AVERROR(EPERM):
        return ReadProblem::PermissionDenied;
    case AVERROR(EIO):
        return ReadProblem::InputOutput;
    case AVERROR_INVALIDDATA:
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_DECODER_NOT_FOUND:
        return ReadProblem::CannotDecode;
    default:
        return ReadProblem::Other;
    }
}

// `english` then FFmpeg's words for its code, of the kind the code tells, about `path`.
AudioError failed(const std::string &english, int code, const std::string &path)
{
    const ReadProblem problem = problemOf(code);
    return AudioError(english + errorText(code), problem, path,
                      problem == ReadProblem::Other ? errorText(code) : std::string());
}

AudioError cannotDecode(const std::string &english, const std::string &path)
{
    return AudioError(english, ReadProblem::CannotDecode, path);
}

struct FormatCloser {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct ResamplerCloser {
    void operator()(SwrContext *context) const { swr_free(&context); }
};
struct PacketCloser {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameCloser {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};

} // namespace

struct FfmpegAudioSource::Decoder {
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecCloser> codec;
    std::unique_ptr<SwrContext, ResamplerCloser> resampler;
    std::unique_ptr<AVPacket, PacketCloser> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameCloser> frame{av_frame_alloc()};
    std::string path;
    AVStream *stream = nullptr;
    double startTime = 0.0; // the file's first time stamp: a player's 0
    // Sound seconds per second of time stamps: 1 but in a stream whose stamps run slow (see
    // stampScale()).
    double stampScale = 1.0;
    double duration = 0.0;
    int filterSize = 0; // the resampler's default unless set

    void resetResampler()
    {
        SwrContext *context = nullptr;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        int status = swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_FLT, kAnalysisRate,
                                         &codec->ch_layout, codec->sample_fmt, codec->sample_rate,
                                         0, nullptr);
        if (status >= 0 && filterSize > 0)
            status = av_opt_set_int(context, "filter_size", filterSize, 0);
        if (status < 0 || swr_init(context) < 0) {
            swr_free(&context);
            throw cannotDecode("cannot convert the sound: " + errorText(status), path);
        }
        resampler.reset(context);
    }

    double secondsOf(int64_t timestamp) const
    {
        return (static_cast<double>(timestamp) * av_q2d(stream->time_base) - startTime) *
               stampScale;
    }
};

namespace {

// A demuxer without an index of its own (a raw AC3, E-AC3 or DTS stream) stamps each packet
// with the sum of the durations before it, each rounded to the stream's time base: 1536
// samples at 44.1 kHz make 3134 ticks of 1/90000 s rather than 3134.69, and every stamp,
// after a seek too, falls behind the sound by 2.2e-4 of itself (1.6 s in two hours). A
// frame's samples against its packet's duration say by how much. Read from the start, past
// the first frames, which a decoder may trim of its priming; the reads that follow seek.
double stampScale(FfmpegAudioSource::Decoder &d)
{
    if (!(d.format->iformat->flags & AVFMT_GENERIC_INDEX))
        return 1.0;
    constexpr int kFramesPast = 3;
    constexpr int kMostPackets = 64;
    int frames = 0;
    int64_t packetTicks = 0;
    int frameSamples = 0;
    for (int packets = 0; frames < kFramesPast && packets < kMostPackets; ++packets) {
        if (av_read_frame(d.format.get(), d.packet.get()) < 0)
            break;
        if (d.packet->stream_index == d.stream->index) {
            packetTicks = d.packet->duration;
            avcodec_send_packet(d.codec.get(), d.packet.get());
        }
        av_packet_unref(d.packet.get());
        while (avcodec_receive_frame(d.codec.get(), d.frame.get()) >= 0) {
            ++frames;
            frameSamples = d.frame->nb_samples;
            av_frame_unref(d.frame.get());
        }
    }
    avcodec_flush_buffers(d.codec.get());
    if (frames < kFramesPast || packetTicks <= 0 || frameSamples <= 0)
        return 1.0;
    const double stamped = static_cast<double>(packetTicks) * av_q2d(d.stream->time_base);
    const double heard = static_cast<double>(frameSamples) / d.codec->sample_rate;
    const double scale = heard / stamped;
    // Only a rounding of less than a tick a packet: anything else is not this.
    const bool rounded = std::abs(heard - stamped) < av_q2d(d.stream->time_base);
    return rounded ? scale : 1.0;
}

// The stream of the file's `number`th sound track (from 1), or -1.
int soundStreamOf(const AVFormatContext &format, int number)
{
    int counted = 0;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        if (format.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && ++counted == number)
            return static_cast<int>(i);
    }
    return -1;
}

// The track a player plays unless told: the one flagged default, else the first.
int defaultSoundTrack(const AVFormatContext &format)
{
    int counted = 0;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream &stream = *format.streams[i];
        if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        ++counted;
        if (stream.disposition & AV_DISPOSITION_DEFAULT)
            return counted;
    }
    return counted > 0 ? 1 : 0;
}

// The chosen track's stream, or the default one's for 0.
int chosenStream(AVFormatContext &format, int soundTrack, const AVCodec **codec)
{
    const int index =
        soundStreamOf(format, soundTrack > 0 ? soundTrack : defaultSoundTrack(format));
    if (index < 0)
        return AVERROR_STREAM_NOT_FOUND;
    *codec = avcodec_find_decoder(format.streams[index]->codecpar->codec_id);
    return *codec ? index : AVERROR_DECODER_NOT_FOUND;
}

std::unique_ptr<FfmpegAudioSource::Decoder> openDecoder(const std::string &path, int soundTrack)
{
    auto decoder = std::make_unique<FfmpegAudioSource::Decoder>();
    FfmpegAudioSource::Decoder &d = *decoder;
    d.path = path;
    AVFormatContext *opened = nullptr;
    if (const int status = avformat_open_input(&opened, path.c_str(), nullptr, nullptr); status < 0)
        throw failed(path + ": ", status, path);
    d.format.reset(opened);

    auto hasUsableSound = [&] {
        for (unsigned i = 0; i < d.format->nb_streams; ++i) {
            const AVCodecParameters *p = d.format->streams[i]->codecpar;
            if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->sample_rate > 0 &&
                p->ch_layout.nb_channels > 0 &&
                (soundTrack <= 0 || soundStreamOf(*d.format, soundTrack) >= 0))
                return true;
        }
        return false;
    };
    // Most containers describe their sound in the header; probing the streams would also
    // decode a picture, so it is done only for those that do not (MPEG program streams).
    if (!hasUsableSound()) {
        if (const int status = avformat_find_stream_info(d.format.get(), nullptr); status < 0)
            throw failed(path + ": ", status, path);
    }
    const AVCodec *codec = nullptr;
    const int index = chosenStream(*d.format, soundTrack, &codec);
    if (index < 0 || !codec)
        throw AudioError(path + (soundTrack > 0 ? ": no sound track " + std::to_string(soundTrack)
                                                : std::string(": no sound track")),
                         index == AVERROR_DECODER_NOT_FOUND ? ReadProblem::CannotDecode
                                                            : ReadProblem::NoSoundTrack,
                         path);
    d.stream = d.format->streams[index];
    for (unsigned i = 0; i < d.format->nb_streams; ++i) {
        if (static_cast<int>(i) != index)
            d.format->streams[i]->discard = AVDISCARD_ALL;
    }

    d.codec.reset(avcodec_alloc_context3(codec));
    if (!d.codec || avcodec_parameters_to_context(d.codec.get(), d.stream->codecpar) < 0)
        throw cannotDecode(path + ": cannot set up the sound decoder", path);
    d.codec->pkt_timebase = d.stream->time_base;
    if (const int status = avcodec_open2(d.codec.get(), codec, nullptr); status < 0)
        throw cannotDecode(path + ": " + errorText(status), path);
    if (d.codec->sample_rate <= 0 || d.codec->ch_layout.nb_channels <= 0)
        throw cannotDecode(path + ": the sound track has no sample rate or channels", path);

    if (d.format->start_time != AV_NOPTS_VALUE)
        d.startTime = static_cast<double>(d.format->start_time) / AV_TIME_BASE;
    if (d.format->duration != AV_NOPTS_VALUE && d.format->duration > 0)
        d.duration = static_cast<double>(d.format->duration) / AV_TIME_BASE;
    else if (d.stream->duration != AV_NOPTS_VALUE && d.stream->duration > 0)
        d.duration = static_cast<double>(d.stream->duration) * av_q2d(d.stream->time_base);
    d.stampScale = stampScale(d);
    return decoder;
}

} // namespace

FfmpegAudioSource::FfmpegAudioSource(const std::string &path, int soundTrack)
    : m_path(path), m_soundTrack(soundTrack), m_decoder(openDecoder(path, soundTrack))
{
}

FfmpegAudioSource::~FfmpegAudioSource() = default;

void FfmpegAudioSource::quietLibraryLog()
{
    av_log_set_level(AV_LOG_ERROR);
}

double FfmpegAudioSource::duration() const
{
    return m_decoder->duration;
}

std::unique_ptr<AudioSource> FfmpegAudioSource::another() const
{
    return std::make_unique<FfmpegAudioSource>(m_path, m_soundTrack);
}

namespace {

// Decodes from a little before `seconds` on and hands each frame to `take` until it returns
// false or the track ends. The resampler starts afresh.
template <typename Take> void decodeFrom(FfmpegAudioSource::Decoder &d, double seconds, Take take)
{
    const double seekTo = std::max(0.0, seconds - kPreRollSeconds) + d.startTime;
    const auto target = static_cast<int64_t>(std::floor(seekTo / av_q2d(d.stream->time_base)));
    if (av_seek_frame(d.format.get(), d.stream->index, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(d.format.get(), -1, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE);
    avcodec_flush_buffers(d.codec.get());
    d.resetResampler();

    bool draining = false;
    for (;;) {
        if (!draining) {
            const int status = av_read_frame(d.format.get(), d.packet.get());
            if (status == AVERROR_EOF) {
                draining = true;
                avcodec_send_packet(d.codec.get(), nullptr);
            } else if (status < 0) {
                throw failed("cannot read the sound: ", status, d.path);
            } else {
                const bool ours = d.packet->stream_index == d.stream->index;
                // A damaged packet is skipped: the rest of the track still serves.
                if (ours)
                    avcodec_send_packet(d.codec.get(), d.packet.get());
                av_packet_unref(d.packet.get());
                if (!ours)
                    continue;
            }
        }
        for (;;) {
            const int status = avcodec_receive_frame(d.codec.get(), d.frame.get());
            if (status == AVERROR_EOF)
                return;
            if (status < 0)
                break;
            const bool going = take(d.frame.get());
            av_frame_unref(d.frame.get());
            if (!going)
                return;
        }
    }
}

} // namespace

std::vector<float> FfmpegAudioSource::read(double start, std::size_t count)
{
    Decoder &d = *m_decoder;
    std::vector<float> result(count, 0.0f);
    if (count == 0)
        return result;
    const double end = start + static_cast<double>(count) / kAnalysisRate;

    // Decoded sound from `anchor` seconds on, one sample every 1/kAnalysisRate.
    std::vector<float> decoded;
    double anchor = 0.0;
    bool anchored = false;
    std::vector<float> chunk;
    decodeFrom(d, start, [&](AVFrame *frame) {
        const int64_t stamp = frame->best_effort_timestamp;
        if (!anchored) {
            anchor = stamp != AV_NOPTS_VALUE ? d.secondsOf(stamp) : 0.0;
            anchored = true;
        } else if (stamp != AV_NOPTS_VALUE) {
            const double expected = anchor + static_cast<double>(decoded.size()) / kAnalysisRate;
            const double at = d.secondsOf(stamp);
            if (at - expected > kGapSeconds)
                decoded.resize(static_cast<std::size_t>(std::lround((at - anchor) * kAnalysisRate)),
                               0.0f);
        }
        const int room = swr_get_out_samples(d.resampler.get(), frame->nb_samples);
        chunk.resize(static_cast<std::size_t>(std::max(room, 0)));
        auto *out = reinterpret_cast<uint8_t *>(chunk.data());
        const int made =
            swr_convert(d.resampler.get(), &out, room,
                        const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
        if (made > 0)
            decoded.insert(decoded.end(), chunk.begin(), chunk.begin() + made);
        return anchor + static_cast<double>(decoded.size()) / kAnalysisRate < end;
    });
    if (!anchored)
        return result;
    const auto first = std::lround((start - anchor) * kAnalysisRate);
    for (std::size_t i = 0; i < count; ++i) {
        const long at = first + static_cast<long>(i);
        if (at >= 0 && static_cast<std::size_t>(at) < decoded.size())
            result[i] = decoded[static_cast<std::size_t>(at)];
    }
    return result;
}

void FfmpegAudioSource::readThrough(const Sink &take)
{
    // On a decoder of its own: a demuxer that has read a whole file may seek more slowly
    // afterwards (Matroska), and the reads that follow seek.
    const std::unique_ptr<Decoder> through = openDecoder(m_path, m_soundTrack);
    Decoder &d = *through;
    d.filterSize = kReadThroughFilterSize;
    // Samples made so far, counted from the first frame's time stamp, and how many of them
    // lie before 0 (a decoder's priming) and are not handed on.
    std::size_t made = 0;
    std::size_t skip = 0;
    double anchor = 0.0;
    bool anchored = false;
    bool going = true;
    std::vector<float> chunk;
    auto give = [&](const float *samples, std::size_t count) {
        const std::size_t skipped = std::min(skip, count);
        skip -= skipped;
        made += count;
        if (going && count > skipped)
            going = take(samples + skipped, count - skipped);
    };
    auto silence = [&](std::size_t count) {
        const std::vector<float> zeros(count, 0.0f);
        give(zeros.data(), zeros.size());
    };
    auto convert = [&](const uint8_t **in, int inCount) {
        const int room = swr_get_out_samples(d.resampler.get(), inCount);
        chunk.resize(static_cast<std::size_t>(std::max(room, 0)));
        auto *out = reinterpret_cast<uint8_t *>(chunk.data());
        const int count = swr_convert(d.resampler.get(), &out, room, in, inCount);
        if (count > 0)
            give(chunk.data(), static_cast<std::size_t>(count));
    };
    decodeFrom(d, 0.0, [&](AVFrame *frame) {
        const int64_t stamp = frame->best_effort_timestamp;
        if (!anchored) {
            anchor = stamp != AV_NOPTS_VALUE ? d.secondsOf(stamp) : 0.0;
            anchored = true;
            const auto lead = std::llround(anchor * kAnalysisRate);
            if (lead > 0) {
                silence(static_cast<std::size_t>(lead));
                made = 0;
            } else {
                skip = static_cast<std::size_t>(-lead);
            }
        } else if (stamp != AV_NOPTS_VALUE) {
            const double at = d.secondsOf(stamp);
            const double expected = anchor + static_cast<double>(made) / kAnalysisRate;
            if (at - expected > kGapSeconds)
                silence(static_cast<std::size_t>(std::llround((at - expected) * kAnalysisRate)));
        }
        convert(const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
        return going;
    });
    // What the resampler still holds.
    if (going && anchored)
        convert(nullptr, 0);
}

} // namespace finder
