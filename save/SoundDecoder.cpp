// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/SoundDecoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace save {
namespace {

int channelsKept(const AVCodecParameters &p)
{
    // A layout of zero channels counts as one; more than two are mixed down to stereo by the
    // converter in receive().
    return std::clamp(p.ch_layout.nb_channels, 1, 2);
}

} // namespace

SoundDecoder::SoundDecoder(const AVStream &stream, double fileStart, ff::File file,
                           std::string path, int outputRate, double pace)
    : m_file(file), m_path(std::move(path)), m_timeBase(stream.time_base), m_fileStart(fileStart),
      m_channels(channelsKept(*stream.codecpar)),
      m_timeline(std::max(stream.codecpar->sample_rate, 1), m_channels, outputRate, pace)
{
    const std::string what = ff::nameOf(m_file);
    const auto cannotDecode = [&](const std::string &english) {
        return ff::Failure(english, ff::Problem::CannotDecode, m_file, m_path);
    };
    const AVCodec *codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        throw cannotDecode("no decoder for the sound of " + what);
    m_codec.reset(avcodec_alloc_context3(codec));
    if (!m_codec || avcodec_parameters_to_context(m_codec.get(), stream.codecpar) < 0)
        throw cannotDecode("cannot set up the sound decoder for " + what);
    // Needed before opening, so best_effort_timestamp comes out in the stream's time base that
    // receive() converts with.
    m_codec->pkt_timebase = stream.time_base;
    if (const int status = avcodec_open2(m_codec.get(), codec, nullptr); status < 0)
        throw cannotDecode("cannot decode the sound of " + what + ": " + ff::plainError(status));
    if (m_codec->sample_rate <= 0 || m_codec->ch_layout.nb_channels <= 0)
        throw cannotDecode("the sound of " + what + " has no sample rate or channels");
}

void SoundDecoder::decode(const AVPacket &packet)
{
    // A refused packet is dropped without throwing, so one damaged packet does not end the save.
    if (avcodec_send_packet(m_codec.get(), &packet) < 0)
        return;
    receive();
}

void SoundDecoder::flush()
{
    // Only the first call drains the decoder; later calls do nothing.
    if (m_finished)
        return;
    avcodec_send_packet(m_codec.get(), nullptr);
    receive();
    m_finished = true;
}

void SoundDecoder::receive()
{
    while (avcodec_receive_frame(m_codec.get(), m_frame.get()) >= 0) {
        AVFrame &frame = *m_frame;
        // Built from the first decoded frame, whose format and layout are known only then; later
        // frames reuse it.
        if (!m_converter) {
            SwrContext *made = nullptr;
            AVChannelLayout layout;
            av_channel_layout_default(&layout, m_channels);
            // Input and output rates match: only format and channels change here.
            const int status = swr_alloc_set_opts2(
                &made, &layout, AV_SAMPLE_FMT_FLT, frame.sample_rate, &frame.ch_layout,
                static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
            if (status < 0 || swr_init(made) < 0) {
                swr_free(&made);
                throw ff::Failure("cannot convert the sound: " + ff::plainError(status),
                                  ff::Problem::CannotDecode, m_file, m_path);
            }
            m_converter.reset(made);
        }
        // Interleaved floats, nb_samples frames of m_channels each.
        m_converted.resize(static_cast<std::size_t>(frame.nb_samples) * m_channels);
        auto *out = reinterpret_cast<uint8_t *>(m_converted.data());
        const int made =
            swr_convert(m_converter.get(), &out, frame.nb_samples,
                        const_cast<const uint8_t **>(frame.extended_data), frame.nb_samples);
        // With stamp 90000 in 1/90000 and fileStart 0.5, the frame lands at 0.5 s; without a stamp
        // it follows where the timeline ends, or at 0 before the first frame.
        const int64_t stamp = frame.best_effort_timestamp;
        double seconds = m_timeline.end();
        if (stamp != AV_NOPTS_VALUE)
            seconds = static_cast<double>(stamp) * av_q2d(m_timeBase) - m_fileStart;
        else if (!std::isfinite(seconds))
            seconds = 0.0;
        if (made > 0)
            m_timeline.append(seconds, m_converted.data(), made);
        // Frees the frame's buffers before the next avcodec_receive_frame fills it again.
        av_frame_unref(m_frame.get());
    }
}

} // namespace save
