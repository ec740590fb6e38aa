// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/save/DecodedSound.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <QCryptographicHash>
#include <cmath>
#include <memory>

namespace DecodedSound {
namespace {

// Reads media files through FFmpeg to give tests what a saved file holds: each stream's kind,
// codec and tags, the container's start time, one audio stream decoded to mono samples, the times
// of loud bumps in that sound, an MD5 hash per packet of a stream, and a stream's packets as timed
// text cues. Every entry point opens the file afresh through open. The returned Input closes the
// file on every return path. A file that cannot be opened or probed gives an empty result, or 0
// from startSeconds. decode builds the Sound that bumps then scans, and bumps places each sample
// in time from the Sound's start and rate.
struct InputCloser {
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

// Gives null when opening or probing fails. Once the context is wrapped in Input, the early return
// after a failed probe still closes it.
Input open(const QString &path)
{
    AVFormatContext *made = nullptr;
    if (avformat_open_input(&made, path.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return nullptr;
    Input input(made);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return nullptr;
    return input;
}

// Gives an empty string when the key is absent.
QString tag(AVDictionary *metadata, const char *key)
{
    const AVDictionaryEntry *e = av_dict_get(metadata, key, nullptr, 0);
    return e ? QString::fromUtf8(e->value) : QString();
}

} // namespace

QList<Track> tracks(const QString &path)
{
    QList<Track> result;
    const Input input = open(path);
    if (!input)
        return result;
    // One Track is added per stream in file order, so a track's list index is its stream index.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *s = input->streams[i];
        Track t;
        t.kind = QString::fromLatin1(av_get_media_type_string(s->codecpar->codec_type));
        t.codec = QString::fromLatin1(avcodec_get_name(s->codecpar->codec_id));
        t.language = tag(s->metadata, "language");
        t.title = tag(s->metadata, "title");
        t.isDefault = s->disposition & AV_DISPOSITION_DEFAULT;
        result.append(t);
    }
    return result;
}

double startSeconds(const QString &path)
{
    const Input input = open(path);
    // A file with no container start time counts as starting at 0. start_time is in AV_TIME_BASE
    // units, so 1400000 gives 1.4 s.
    if (!input || input->start_time == AV_NOPTS_VALUE)
        return 0.0;
    return static_cast<double>(input->start_time) / AV_TIME_BASE;
}

Sound decode(const QString &path, int n)
{
    Sound sound;
    const Input input = open(path);
    if (!input)
        return sound;
    int index = -1;
    // n counts audio streams only. For streams video, audio, audio and n = 1, seen equals 1 at the
    // second audio stream, so index becomes 2.
    for (unsigned i = 0, seen = 0; i < input->nb_streams; ++i) {
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && seen++ == unsigned(n))
            index = static_cast<int>(i);
    }
    if (index < 0)
        return sound;
    AVStream *stream = input->streams[index];
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext *context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return sound;
    }
    // The rate is read before decoding; bumps divides by it to turn sample counts into seconds.
    sound.rate = context->sample_rate;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    bool anchored = false;
    // Drains every frame the decoder has ready. It runs after each packet and once more after the
    // flush.
    auto take = [&] {
        while (avcodec_receive_frame(context, frame) >= 0) {
            // Only the first timestamped frame sets start, so sample 0 sits at that time in
            // seconds.
            if (!anchored && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
                sound.start =
                    static_cast<double>(frame->best_effort_timestamp) * av_q2d(stream->time_base);
                anchored = true;
            }
            // Each sample is the mean of its channels, with 16-bit values scaled by 32768 into
            // [-1, 1). Formats outside the four cases add nothing, so their samples come out as 0.
            const int channels = frame->ch_layout.nb_channels;
            for (int i = 0; i < frame->nb_samples; ++i) {
                double sum = 0.0;
                for (int c = 0; c < channels; ++c) {
                    switch (frame->format) {
                    case AV_SAMPLE_FMT_FLTP:
                        sum += reinterpret_cast<float *>(frame->extended_data[c])[i];
                        break;
                    case AV_SAMPLE_FMT_FLT:
                        sum += reinterpret_cast<float *>(frame->data[0])[i * channels + c];
                        break;
                    case AV_SAMPLE_FMT_S16P:
                        sum += reinterpret_cast<int16_t *>(frame->extended_data[c])[i] / 32768.0;
                        break;
                    case AV_SAMPLE_FMT_S16:
                        sum +=
                            reinterpret_cast<int16_t *>(frame->data[0])[i * channels + c] / 32768.0;
                        break;
                    default:
                        break;
                    }
                }
                sound.samples.push_back(static_cast<float>(sum / channels));
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(input.get(), packet) >= 0) {
        if (packet->stream_index == index)
            avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        take();
    }
    // A null packet puts the decoder into draining, so frames it still holds come out in the last
    // take.
    avcodec_send_packet(context, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return sound;
}

std::vector<double> bumps(const Sound &sound, double threshold, double apart)
{
    std::vector<double> centres;
    const auto &x = sound.samples;
    // apart is in seconds and gap in samples, so apart 0.2 at 48000 Hz gives a gap of 9600.
    const auto gap = static_cast<std::size_t>(apart * sound.rate);
    std::size_t i = 0;
    while (i < x.size()) {
        if (std::fabs(x[i]) < threshold) {
            ++i;
            continue;
        }
        // The highest sample of this bump, then a parabola through it and its neighbours.
        std::size_t best = i;
        // The peak is sought within half a gap of the first sample that reaches the threshold.
        const std::size_t until = std::min(x.size(), i + gap / 2);
        for (std::size_t j = i; j < until; ++j) {
            if (x[j] > x[best])
                best = j;
        }
        double fraction = 0.0;
        // The vertex of the parabola lies 0.5(a−c)/(a−2b+c) samples from best. For a = 0.5, b = 1,
        // c = 0.7 this gives d = −0.8 and fraction = 0.125.
        if (best > 0 && best + 1 < x.size()) {
            const double a = x[best - 1], b = x[best], c = x[best + 1];
            const double d = a - 2 * b + c;
            if (d != 0.0)
                fraction = 0.5 * (a - c) / d;
        }
        centres.push_back(sound.start + (static_cast<double>(best) + fraction) / sound.rate);
        // The scan resumes a whole gap past the peak, so loud samples closer than apart to it
        // count as the same bump.
        i = best + gap;
    }
    return centres;
}

QList<QByteArray> packetHashes(const QString &path, int streamIndex)
{
    QList<QByteArray> hashes;
    const Input input = open(path);
    if (!input)
        return hashes;
    AVPacket *packet = av_packet_alloc();
    while (av_read_frame(input.get(), packet) >= 0) {
        // Packets are hashed in read order, so two files with the same packets give equal lists.
        if (packet->stream_index == streamIndex)
            hashes.append(QCryptographicHash::hash(
                QByteArrayView(reinterpret_cast<const char *>(packet->data), packet->size),
                QCryptographicHash::Md5));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return hashes;
}

QList<Cue> textCues(const QString &path, int streamIndex)
{
    QList<Cue> cues;
    const Input input = open(path);
    // A stream index outside the file gives no cues.
    if (!input || streamIndex < 0 || static_cast<unsigned>(streamIndex) >= input->nb_streams)
        return cues;
    const AVRational timeBase = input->streams[streamIndex]->time_base;
    AVPacket *packet = av_packet_alloc();
    while (av_read_frame(input.get(), packet) >= 0) {
        if (packet->stream_index == streamIndex) {
            Cue cue;
            // pts is counted in the stream's time base. pts 1500 with a time base of 1/1000 starts
            // at 1.5 s, and a duration of 2000 ends the cue at 3.5 s.
            cue.start = static_cast<double>(packet->pts) * av_q2d(timeBase);
            cue.end = static_cast<double>(packet->pts + packet->duration) * av_q2d(timeBase);
            cue.text =
                QString::fromUtf8(reinterpret_cast<const char *>(packet->data), packet->size);
            cues.append(cue);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return cues;
}

} // namespace DecodedSound
