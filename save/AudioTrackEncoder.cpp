// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/AudioTrackEncoder.h"

#include <algorithm>
#include <cstring>

namespace save {
namespace {

// The Opus header's pre-skip: how many samples the decoder drops (RFC 7845, bytes 10-11).
constexpr int kPreSkipAt = 10;

} // namespace

AudioTrackEncoder::AudioTrackEncoder(AudioCodec codec, AVFormatContext &output, AVStream &stream,
                                     PacketSink sink)
    : m_sink(std::move(sink))
{
    const bool opus = codec == AudioCodec::Opus;
    // Opus is fed interleaved floats and AAC planar floats, both stereo at kRate. The named
    // encoder must exist in this FFmpeg, or construction throws NoEncoder.
    const AVCodec *encoder = avcodec_find_encoder_by_name(opus ? "libopus" : "aac");
    if (!encoder)
        throw ff::Failure(opus ? "this FFmpeg has no Opus encoder (libopus)"
                               : "this FFmpeg has no AAC encoder",
                          ff::Problem::NoEncoder);
    m_codec.reset(avcodec_alloc_context3(encoder));
    if (!m_codec)
        throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
    m_codec->sample_rate = kRate;
    av_channel_layout_default(&m_codec->ch_layout, kChannels);
    m_codec->sample_fmt = opus ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_FLTP;
    m_codec->bit_rate = opus ? kOpusBitRate : kAacBitRate;
    m_codec->time_base = AVRational{1, kRate};
    // For such containers the encoder makes its setup data (extradata) at open, where the stream
    // description below picks it up.
    if (output.oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int status = avcodec_open2(m_codec.get(), encoder, nullptr); status < 0)
        throw ff::Failure("cannot start the sound encoder: " + ff::plainError(status),
                          ff::Problem::CannotEncode, ff::File::None, {}, ff::plainError(status));

    // The timing depends on the encoder's own initial_padding, so it is known only after
    // avcodec_open2.
    m_timing = encodedTiming(m_codec->initial_padding, kRate, opus);
    if (const int status = avcodec_parameters_from_context(stream.codecpar, m_codec.get());
        status < 0)
        throw ff::Failure("cannot describe the sound track", ff::problemOf(status, ff::File::None),
                          ff::File::None, {}, ff::plainError(status));
    stream.time_base = m_codec->time_base;
    stream.codecpar->initial_padding = static_cast<int>(m_timing.declaredPadding);
    // The Opus header holds its own pre-skip as a little-endian 16-bit value. It is overwritten to
    // agree with the declared padding: 312 becomes bytes 0x38, 0x01.
    if (opus && stream.codecpar->extradata_size >= kPreSkipAt + 2) {
        const auto preSkip = static_cast<uint16_t>(m_timing.declaredPadding);
        stream.codecpar->extradata[kPreSkipAt] = static_cast<uint8_t>(preSkip & 0xff);
        stream.codecpar->extradata[kPreSkipAt + 1] = static_cast<uint8_t>(preSkip >> 8);
    }
    // The pending buffer starts with leadingSilence frames of zeros, two floats each, so they are
    // encoded ahead of the first pushed sample.
    m_pending.assign(static_cast<std::size_t>(m_timing.leadingSilence) * kChannels, 0.0f);
}

void AudioTrackEncoder::push(const float *samples, int64_t frames)
{
    m_pending.insert(m_pending.end(), samples, samples + frames * kChannels);
    encodeFrames(false);
}

void AudioTrackEncoder::finish()
{
    encodeFrames(true);
    // A null frame starts the encoder's drain, and receive then takes the packets it still held.
    avcodec_send_frame(m_codec.get(), nullptr);
    receive();
}

void AudioTrackEncoder::encodeFrames(bool last)
{
    // Frames go out in blocks of the encoder's frame_size, or 1024 when it reports none. Only the
    // final call sends a shorter tail.
    const auto size =
        static_cast<std::size_t>(m_codec->frame_size > 0 ? m_codec->frame_size : 1024);
    std::size_t used = 0;
    while (m_pending.size() - used >= size * kChannels || (last && m_pending.size() > used)) {
        // With frame_size 960, 2500 pending frames give two full frames and keep 580 for the next
        // push, or for one 580-frame frame when last.
        const std::size_t frames = std::min(size, (m_pending.size() - used) / kChannels);
        AVFrame &frame = *m_frame;
        frame.nb_samples = static_cast<int>(frames);
        frame.format = m_codec->sample_fmt;
        frame.sample_rate = kRate;
        av_channel_layout_copy(&frame.ch_layout, &m_codec->ch_layout);
        // The one AVFrame gets a fresh buffer each time and is unref'd after sending, so it can be
        // reused.
        if (av_frame_get_buffer(&frame, 0) < 0)
            throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
        const float *from = m_pending.data() + used;
        if (m_codec->sample_fmt == AV_SAMPLE_FMT_FLT) {
            std::memcpy(frame.data[0], from, frames * kChannels * sizeof(float));
        } else {
            for (int c = 0; c < kChannels; ++c) {
                auto *plane = reinterpret_cast<float *>(frame.extended_data[c]);
                for (std::size_t i = 0; i < frames; ++i)
                    plane[i] = from[i * kChannels + static_cast<std::size_t>(c)];
            }
        }
        // pts counts samples fed, starting at 0 with the leading silence.
        frame.pts = m_fed;
        m_fed += static_cast<int64_t>(frames);
        used += frames * kChannels;
        const int status = avcodec_send_frame(m_codec.get(), &frame);
        av_frame_unref(&frame);
        if (status < 0)
            throw ff::Failure("cannot encode the sound: " + ff::plainError(status),
                              ff::Problem::CannotEncode, ff::File::None, {},
                              ff::plainError(status));
        receive();
    }
    // Used samples are erased once after the loop rather than per frame.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(used));
}

void AudioTrackEncoder::receive()
{
    // The stamps are shifted by stampShift before the sink sees them, and the packet is unref'd so
    // it can take the next one.
    while (avcodec_receive_packet(m_codec.get(), m_packet.get()) >= 0) {
        if (m_packet->pts != AV_NOPTS_VALUE)
            m_packet->pts += m_timing.stampShift;
        if (m_packet->dts != AV_NOPTS_VALUE)
            m_packet->dts += m_timing.stampShift;
        m_sink(*m_packet);
        av_packet_unref(m_packet.get());
    }
}

} // namespace save
