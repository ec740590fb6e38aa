// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/TrackConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace save {
namespace {

constexpr AVRational kMilliseconds{1, 1000};
// More than the SubRip text of any one cue.
constexpr int kCueBytes = 1 << 20;
// A FLAC frame where the encoder does not say.
constexpr int kFlacFrame = 4608;
// How far a sound frame's time stamp may stray from the samples before it without breaking
// them: further, and the track has a gap or an overlap there.
constexpr double kStraySeconds = 0.1;

ff::Codec openDecoder(const AVStream &in)
{
    const AVCodec *codec = avcodec_find_decoder(in.codecpar->codec_id);
    if (!codec)
        throw ff::Failure("this FFmpeg cannot decode it");
    ff::Codec decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), in.codecpar) < 0)
        throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
    decoder->pkt_timebase = in.time_base;
    if (const int status = avcodec_open2(decoder.get(), codec, nullptr); status < 0)
        throw ff::Failure("its decoder would not start: " + ff::plainError(status));
    return decoder;
}

// The film's first time stamp in the track's own time base: the saved file's 0.
int64_t startStamp(double fileStart, AVRational timeBase)
{
    return static_cast<int64_t>(std::llround(fileStart / av_q2d(timeBase)));
}

class SubRipConverter final : public TrackConverter {
public:
    SubRipConverter(const AVStream &in, double fileStart)
        : m_decoder(openDecoder(in)), m_timeBase(in.time_base),
          m_start(startStamp(fileStart, in.time_base))
    {
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_SUBRIP);
        if (!codec)
            throw ff::Failure("this FFmpeg has no SubRip encoder");
        m_encoder.reset(avcodec_alloc_context3(codec));
        if (!m_encoder)
            throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
        m_encoder->time_base = kMilliseconds;
        // The encoder reads each cue against the styles the decoder describes in its header.
        if (m_decoder->subtitle_header && m_decoder->subtitle_header_size > 0) {
            const int size = m_decoder->subtitle_header_size;
            m_encoder->subtitle_header =
                static_cast<uint8_t *>(av_mallocz(static_cast<std::size_t>(size) + 1));
            if (!m_encoder->subtitle_header)
                throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
            std::memcpy(m_encoder->subtitle_header, m_decoder->subtitle_header,
                        static_cast<std::size_t>(size));
            m_encoder->subtitle_header_size = size;
        }
        if (const int status = avcodec_open2(m_encoder.get(), codec, nullptr); status < 0)
            throw ff::Failure("the SubRip encoder would not start: " + ff::plainError(status));
    }

    void describe(AVStream &out) const override
    {
        if (avcodec_parameters_from_context(out.codecpar, m_encoder.get()) < 0)
            throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
        out.time_base = kMilliseconds;
    }

    void convert(const AVPacket &packet, const PacketSink &sink) override
    {
        const int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (stamp == AV_NOPTS_VALUE)
            return;
        // The decoder takes a packet it may change; this reference is its own.
        ff::Packet given = ff::newPacket();
        if (!given || av_packet_ref(given.get(), &packet) < 0)
            throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
        AVSubtitle cue{};
        int got = 0;
        if (avcodec_decode_subtitle2(m_decoder.get(), &cue, &got, given.get()) < 0 || !got)
            return;
        struct Freed {
            AVSubtitle &cue;
            ~Freed() { avsubtitle_free(&cue); }
        } freed{cue};
        // A cue without text only clears the screen, which each SubRip cue's end does.
        if (cue.num_rects == 0)
            return;

        const int64_t shown =
            av_rescale_q(stamp - m_start, m_timeBase, kMilliseconds) + cue.start_display_time;
        int64_t lasts = 0;
        if (cue.end_display_time > cue.start_display_time && cue.end_display_time != UINT32_MAX)
            lasts = cue.end_display_time - cue.start_display_time;
        else if (packet.duration > 0)
            lasts = av_rescale_q(packet.duration, m_timeBase, kMilliseconds);
        // The encoder takes the cue's times from the packet, and wants them out of the cue.
        cue.end_display_time -= cue.start_display_time;
        cue.start_display_time = 0;
        m_text.resize(kCueBytes);
        const int size = avcodec_encode_subtitle(m_encoder.get(), m_text.data(), kCueBytes, &cue);
        if (size <= 0)
            return;
        ff::Packet out = ff::newPacket();
        if (!out || av_new_packet(out.get(), size) < 0)
            throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
        std::memcpy(out->data, m_text.data(), static_cast<std::size_t>(size));
        out->pts = shown;
        out->dts = shown;
        out->duration = lasts;
        sink(*out, kMilliseconds);
    }

    void finish(const PacketSink &) override {}

private:
    ff::Codec m_decoder;
    ff::Codec m_encoder;
    AVRational m_timeBase;
    int64_t m_start;
    std::vector<uint8_t> m_text;
};

class FlacConverter final : public TrackConverter {
public:
    FlacConverter(const AVStream &in, double fileStart)
        : m_decoder(openDecoder(in)), m_timeBase(in.time_base),
          m_start(startStamp(fileStart, in.time_base))
    {
        const int rate = m_decoder->sample_rate;
        const int channels = m_decoder->ch_layout.nb_channels;
        if (rate <= 0 || channels <= 0)
            throw ff::Failure("its sample rate or its channels are not known");
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
        if (!codec)
            throw ff::Failure("this FFmpeg has no FLAC encoder");
        m_encoder.reset(avcodec_alloc_context3(codec));
        if (!m_encoder)
            throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
        m_encoder->sample_rate = rate;
        if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
            av_channel_layout_copy(&m_encoder->ch_layout, &m_decoder->ch_layout);
        else
            av_channel_layout_default(&m_encoder->ch_layout, channels);
        // Samples of 8 or 16 bits go in as 16, wider ones as 24, the widest FLAC this FFmpeg
        // writes: integers of up to 24 bits come out as they went in, and a decoder's float
        // samples to 24 bits.
        const AVSampleFormat decoded = av_get_packed_sample_fmt(m_decoder->sample_fmt);
        const bool narrow = decoded == AV_SAMPLE_FMT_U8 || decoded == AV_SAMPLE_FMT_S16;
        m_encoder->sample_fmt = narrow ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
        m_encoder->bits_per_raw_sample = narrow ? 16 : 24;
        m_encoder->time_base = AVRational{1, rate};
        if (const int status = avcodec_open2(m_encoder.get(), codec, nullptr); status < 0)
            throw ff::Failure("the FLAC encoder would not take it: " + ff::plainError(status));
        m_frameSize = m_encoder->frame_size > 0 ? m_encoder->frame_size : kFlacFrame;
        m_bytesPerSample =
            static_cast<std::size_t>(av_get_bytes_per_sample(m_encoder->sample_fmt)) *
            static_cast<std::size_t>(channels);
    }

    void describe(AVStream &out) const override
    {
        if (avcodec_parameters_from_context(out.codecpar, m_encoder.get()) < 0)
            throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
        out.time_base = m_encoder->time_base;
    }

    void convert(const AVPacket &packet, const PacketSink &sink) override
    {
        if (avcodec_send_packet(m_decoder.get(), &packet) < 0)
            return;
        receiveFrames(sink);
    }

    void finish(const PacketSink &sink) override
    {
        avcodec_send_packet(m_decoder.get(), nullptr);
        receiveFrames(sink);
        encode(sink, true);
        avcodec_send_frame(m_encoder.get(), nullptr);
        receivePackets(sink);
    }

private:
    void receiveFrames(const PacketSink &sink)
    {
        while (avcodec_receive_frame(m_decoder.get(), m_frame.get()) >= 0) {
            take(*m_frame);
            av_frame_unref(m_frame.get());
            encode(sink, false);
        }
    }

    void convertWith(const AVFrame &frame)
    {
        if (m_converter && frame.format == m_converterFormat)
            return;
        m_converter.reset();
        SwrContext *made = nullptr;
        // Only the sample format changes: the channels and the rate are the encoder's.
        const int status = swr_alloc_set_opts2(&made, &m_encoder->ch_layout, m_encoder->sample_fmt,
                                               m_encoder->sample_rate, &m_encoder->ch_layout,
                                               static_cast<AVSampleFormat>(frame.format),
                                               frame.sample_rate, 0, nullptr);
        if (status < 0 || swr_init(made) < 0) {
            swr_free(&made);
            throw ff::Failure("cannot convert the sound of a film's track: " +
                                  ff::plainError(status),
                              ff::Problem::CannotDecode, ff::File::Film);
        }
        m_converter.reset(made);
        m_converterFormat = frame.format;
    }

    // The frame's samples after those pending, or where its time stamp puts them when that
    // is further away than time stamps stray (an MPEG program stream's are a frame off now
    // and then, its sound unbroken): a gap filled with silence, an overlap dropped, so that
    // what follows is heard where the film has it.
    void take(const AVFrame &frame)
    {
        // A track that changes its channels or its rate midway: that part of it is silent.
        if (frame.ch_layout.nb_channels != m_encoder->ch_layout.nb_channels ||
            frame.sample_rate != m_encoder->sample_rate || frame.nb_samples <= 0)
            return;
        convertWith(frame);
        m_converted.resize(static_cast<std::size_t>(frame.nb_samples) * m_bytesPerSample);
        uint8_t *out = m_converted.data();
        const int made =
            swr_convert(m_converter.get(), &out, frame.nb_samples,
                        const_cast<const uint8_t **>(frame.extended_data), frame.nb_samples);
        if (made <= 0)
            return;
        std::size_t from = 0;
        const auto pendingSamples = static_cast<int64_t>(m_pending.size() / m_bytesPerSample);
        const int64_t at = m_pendingStart + pendingSamples;
        if (frame.best_effort_timestamp != AV_NOPTS_VALUE) {
            const int64_t stamped = av_rescale_q(frame.best_effort_timestamp - m_start, m_timeBase,
                                                 AVRational{1, m_encoder->sample_rate});
            const auto stray =
                static_cast<int64_t>(std::lround(kStraySeconds * m_encoder->sample_rate));
            if (!m_started) {
                m_pendingStart = stamped;
            } else if (stamped > at + stray) {
                m_pending.resize(m_pending.size() +
                                     static_cast<std::size_t>(stamped - at) * m_bytesPerSample,
                                 0);
            } else if (stamped < at - stray) {
                from = static_cast<std::size_t>(std::min<int64_t>(at - stamped, made));
            }
        }
        m_started = true;
        m_pending.insert(
            m_pending.end(),
            m_converted.begin() + static_cast<std::ptrdiff_t>(from * m_bytesPerSample),
            m_converted.begin() +
                static_cast<std::ptrdiff_t>(static_cast<std::size_t>(made) * m_bytesPerSample));
    }

    void encode(const PacketSink &sink, bool last)
    {
        const std::size_t frameBytes = static_cast<std::size_t>(m_frameSize) * m_bytesPerSample;
        std::size_t used = 0;
        while (m_pending.size() - used >= frameBytes || (last && m_pending.size() > used)) {
            const std::size_t bytes = std::min(frameBytes, m_pending.size() - used);
            AVFrame &frame = *m_frame;
            frame.nb_samples = static_cast<int>(bytes / m_bytesPerSample);
            frame.format = m_encoder->sample_fmt;
            frame.sample_rate = m_encoder->sample_rate;
            av_channel_layout_copy(&frame.ch_layout, &m_encoder->ch_layout);
            if (av_frame_get_buffer(&frame, 0) < 0)
                throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
            std::memcpy(frame.data[0], m_pending.data() + used, bytes);
            frame.pts = m_pendingStart;
            m_pendingStart += frame.nb_samples;
            used += bytes;
            const int status = avcodec_send_frame(m_encoder.get(), &frame);
            av_frame_unref(&frame);
            if (status < 0)
                throw ff::Failure(
                    "cannot encode a film's sound track as FLAC: " + ff::plainError(status),
                    ff::Problem::CannotEncode, ff::File::None, {}, ff::plainError(status));
            receivePackets(sink);
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(used));
    }

    void receivePackets(const PacketSink &sink)
    {
        while (avcodec_receive_packet(m_encoder.get(), m_packet.get()) >= 0) {
            sink(*m_packet, m_encoder->time_base);
            av_packet_unref(m_packet.get());
        }
    }

    ff::Codec m_decoder;
    ff::Codec m_encoder;
    ff::Resampler m_converter;
    int m_converterFormat = -1;
    ff::Frame m_frame = ff::newFrame();
    ff::Packet m_packet = ff::newPacket();
    AVRational m_timeBase;
    int64_t m_start;
    int m_frameSize = kFlacFrame;
    std::size_t m_bytesPerSample = 1;
    // Converted samples not yet encoded, interleaved, and the first one's place in samples
    // of the saved file's time line.
    std::vector<uint8_t> m_pending;
    int64_t m_pendingStart = 0;
    bool m_started = false;
    std::vector<uint8_t> m_converted;
};

} // namespace

std::unique_ptr<TrackConverter> makeConverter(const AVStream &in, double fileStart)
{
    switch (in.codecpar->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        return std::make_unique<FlacConverter>(in, fileStart);
    case AVMEDIA_TYPE_SUBTITLE:
        return std::make_unique<SubRipConverter>(in, fileStart);
    default:
        throw ff::Failure("only sound and text subtitles are converted");
    }
}

} // namespace save
