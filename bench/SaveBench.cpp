// SPDX-License-Identifier: GPL-3.0-or-later
// The save benchmark's own part (scripts/bench-save.sh): saves a pair with a given map
// through the save library, and checks a saved file by decoding it: where the translation
// is heard, alone and inside the mix, at chosen film moments, and whether the film's own
// tracks came through packet for packet.
//
//   voxtandem-save-bench save FILM TRANSLATION OUT SPEED START:END:OFFSET...
//   voxtandem-save-bench place OUT SPEED START:END:OFFSET... --at 600,3600,5400
//   voxtandem-save-bench packets FILM OUT FILM_STREAM:OUT_STREAM...
//   voxtandem-save-bench start TRANSLATION
//
// The translation's bumps are every 10 s at 0.5 s into each ten, the film's at 3 s.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "offsetmap/OffsetMap.h"
#include "save/FilmSaver.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Both test files repeat their bumps every kPeriod seconds. A translation bump sits at k * kPeriod
// + kTranslationPhase on the translation's own time line (0.5, 10.5, 20.5 s and so on), and a film
// bump at k * kPeriod + kFilmPhase. The start mode and expectedNear both rely on this layout.
constexpr double kPeriod = 10.0;
constexpr double kTranslationPhase = 0.5;
constexpr double kFilmPhase = 3.0;
// A bump is looked for this far either side of where it belongs.
constexpr double kSearch = 0.05;

// Each stretch is parsed as START:END:OFFSET, so "600:1200:4.25" becomes the segment {600, 1200,
// 4.25}. A stretch that does not give three numbers is dropped without a message, and the speed
// goes to the map as it is.
OffsetMap mapFrom(double speed, const std::vector<std::string> &stretches)
{
    std::vector<OffsetSegment> segments;
    for (const std::string &s : stretches) {
        double start = 0, end = 0, offset = 0;
        if (std::sscanf(s.c_str(), "%lf:%lf:%lf", &start, &end, &offset) == 3)
            segments.push_back({start, end, offset});
    }
    return OffsetMap(segments, speed);
}

// Samples of one sound track decoded around a moment, each with the second it is heard
// (its frame's time stamp, as a player that seeks there hears it).
struct Window {
    std::vector<double> times;
    std::vector<float> samples;
};

// audioIndex counts audio streams only, so 1 means the second audio track whatever video or
// subtitle streams come before it. An unopenable file or a missing track gives an empty window,
// which bumpIn then turns into no bump. Each sample kept is the mean over all channels.
Window decodeAround(const char *path, int audioIndex, double from, double to)
{
    Window w;
    AVFormatContext *input = nullptr;
    if (avformat_open_input(&input, path, nullptr, nullptr) < 0)
        return w;
    avformat_find_stream_info(input, nullptr);
    int stream = -1;
    // seen goes up only on audio streams. With video, audio, audio and audioIndex 1, the test
    // matches at i = 2.
    for (unsigned i = 0, seen = 0; i < input->nb_streams; ++i) {
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
            seen++ == static_cast<unsigned>(audioIndex))
            stream = static_cast<int>(i);
    }
    if (stream < 0) {
        avformat_close_input(&input);
        return w;
    }
    AVStream *st = input->streams[stream];
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, st->codecpar);
    ctx->pkt_timebase = st->time_base;
    ctx->request_sample_fmt = AV_SAMPLE_FMT_FLT;
    avcodec_open2(ctx, codec, nullptr);
    // The seek aims 2 s before the window, clamped at 0, and goes back to the previous seekable
    // point so the decoder is running by the time `from` is reached. For example, from = 599.95
    // with a 1/1000 time base gives a target of 597950.
    const auto target = static_cast<int64_t>(std::max(0.0, from - 2.0) / av_q2d(st->time_base));
    av_seek_frame(input, stream, target, AVSEEK_FLAG_BACKWARD);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    bool done = false;
    while (!done && av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(ctx, packet) >= 0) {
            while (avcodec_receive_frame(ctx, frame) >= 0) {
                // Each sample is dated from its frame's best-effort time stamp plus i /
                // sample_rate. At 48 kHz, sample 480 of a frame stamped 600.000 s is at 600.010 s.
                const double start =
                    static_cast<double>(frame->best_effort_timestamp) * av_q2d(st->time_base);
                const int channels = frame->ch_layout.nb_channels;
                for (int i = 0; i < frame->nb_samples; ++i) {
                    double sum = 0;
                    for (int c = 0; c < channels; ++c) {
                        if (frame->format == AV_SAMPLE_FMT_FLTP)
                            sum += reinterpret_cast<float *>(frame->extended_data[c])[i];
                        else if (frame->format == AV_SAMPLE_FMT_FLT)
                            sum += reinterpret_cast<float *>(frame->data[0])[i * channels + c];
                    }
                    const double t = start + static_cast<double>(i) / frame->sample_rate;
                    if (t >= from && t <= to) {
                        w.times.push_back(t);
                        w.samples.push_back(static_cast<float>(sum / channels));
                    }
                }
                // The check comes after the whole frame has been scanned, so the frame that
                // straddles `to` still gives its samples up to `to`. Frames already decoded from
                // the same packet are drained before the outer loop stops.
                if (start > to)
                    done = true;
                av_frame_unref(frame);
            }
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&input);
    return w;
}

// The centre of the highest bump in the window, to a fraction of a sample.
std::optional<double> bumpIn(const Window &w)
{
    // A bump needs at least three samples, because the peak search skips the first and last so
    // that both neighbours exist. A peak below 0.2 counts as no bump.
    if (w.samples.size() < 3)
        return std::nullopt;
    std::size_t best = 1;
    for (std::size_t i = 1; i + 1 < w.samples.size(); ++i) {
        if (w.samples[i] > w.samples[best])
            best = i;
    }
    if (w.samples[best] < 0.2f)
        return std::nullopt;
    // A parabola is fitted through the peak and its two neighbours. With a = 0.5, b = 1.0, c =
    // 0.7: d = -0.8 and fraction = 0.5 * (-0.2) / (-0.8) = 0.125, so the centre lies an eighth of
    // a sample towards c. A flat top (d = 0) keeps the peak sample's own time.
    const double a = w.samples[best - 1], b = w.samples[best], c = w.samples[best + 1];
    const double d = a - 2 * b + c;
    const double fraction = d != 0.0 ? 0.5 * (a - c) / d : 0.0;
    const double step = w.times[best + 1] - w.times[best];
    return w.times[best] + fraction * step;
}

// The translation bump whose film moment lies nearest `film`, away from the film's own.
std::optional<double> expectedNear(const OffsetMap &map, double film)
{
    // Every segment's offset is tried. p0 is where the film moment falls in the translation under
    // that offset, and the seven bumps around it are mapped back to film time f = (p - offset) /
    // speed. For example, at speed 1 with offset 4.25 and film 600: p0 = 604.25, k0 = 60, and k =
    // 60 gives f = 596.25. That candidate is kept only if the map puts f under a segment with that
    // same offset.
    std::optional<double> best;
    for (const OffsetSegment &s : map.segments()) {
        const double p0 = map.speed() * film + s.offset;
        const double k0 = std::floor((p0 - kTranslationPhase) / kPeriod);
        for (double k = k0 - 3; k <= k0 + 3; ++k) {
            const double p = k * kPeriod + kTranslationPhase;
            const double f = (p - s.offset) / map.speed();
            const auto holder = map.segmentAt(f);
            if (!holder || map.segments()[*holder].offset != s.offset)
                continue;
            // std::remainder folds the distance into [-5, 5] s from the nearest film bump. For f =
            // 596.25 that gives 3.25, well clear. Bumps within 0.2 s of a film bump are skipped so
            // the two cannot be confused in the mix.
            const double fromFilmBump = std::fabs(std::remainder(f - kFilmPhase, kPeriod));
            if (fromFilmBump < 0.2)
                continue;
            if (!best || std::fabs(f - film) < std::fabs(*best - film))
                best = f;
        }
    }
    return best;
}

// Each moment is checked on audio tracks 0 and 1 of the saved file, and the columns are printed
// with track 1 first. Errors are in ms. A bump that is not found stays NAN, and since fabs(NAN) <=
// 1.0 is false, the moment fails. The return value counts the failed moments, including those with
// no expected bump.
int place(const char *out, const OffsetMap &map, const std::vector<double> &at, const char *name)
{
    int failures = 0;
    for (double film : at) {
        const auto expected = expectedNear(map, film);
        if (!expected) {
            std::printf("| %s | %.0f min | - | - | no bump there |\n", name, film / 60);
            ++failures;
            continue;
        }
        double errors[2] = {NAN, NAN};
        for (int track = 0; track < 2; ++track) {
            const Window w = decodeAround(out, track, *expected - kSearch, *expected + kSearch);
            if (const auto found = bumpIn(w))
                errors[track] = (*found - *expected) * 1000.0;
        }
        const bool ok = std::fabs(errors[0]) <= 1.0 && std::fabs(errors[1]) <= 1.0;
        failures += ok ? 0 : 1;
        std::printf("| %s | %.0f min (bump at %.3f s) | %+.3f | %+.3f | %s |\n", name, film / 60,
                    *expected, errors[1], errors[0], ok ? "**pass**" : "**fail**");
    }
    return failures;
}

// Each pair names overall stream indices, not audio-only ones. Both files are reopened for every
// pair and read in lockstep. When one file runs out first, each leftover packet counts as
// differing through ha != hb, which short-circuits before the packets' sizes are compared. A
// malformed pair is skipped without counting as a failure.
int packets(const char *film, const char *out, const std::vector<std::string> &pairs)
{
    int failures = 0;
    for (const std::string &pair : pairs) {
        int from = 0, to = 0;
        if (std::sscanf(pair.c_str(), "%d:%d", &from, &to) != 2)
            continue;
        AVFormatContext *a = nullptr, *b = nullptr;
        if (avformat_open_input(&a, film, nullptr, nullptr) < 0 ||
            avformat_open_input(&b, out, nullptr, nullptr) < 0)
            return 1;
        AVPacket *pa = av_packet_alloc(), *pb = av_packet_alloc();
        long count = 0, differ = 0;
        // Packets of other streams are released right away. The matching packet is left
        // referenced, and the loop below unrefs it after the comparison.
        auto next = [](AVFormatContext *f, AVPacket *p, int stream) {
            while (av_read_frame(f, p) >= 0) {
                if (p->stream_index == stream)
                    return true;
                av_packet_unref(p);
            }
            return false;
        };
        while (true) {
            const bool ha = next(a, pa, from), hb = next(b, pb, to);
            if (!ha && !hb)
                break;
            ++count;
            if (ha != hb || pa->size != pb->size || std::memcmp(pa->data, pb->data, pa->size) != 0)
                ++differ;
            av_packet_unref(pa);
            av_packet_unref(pb);
        }
        const char *kind = av_get_media_type_string(a->streams[from]->codecpar->codec_type);
        std::printf("| %s (film track %d, saved track %d) | %ld | %ld | %s |\n", kind, from, to,
                    count, differ, differ == 0 && count > 0 ? "**pass**" : "**fail**");
        // A pair passes only with at least one packet and no difference. A stream that is empty in
        // both files therefore fails.
        failures += differ == 0 && count > 0 ? 0 : 1;
        av_packet_free(&pa);
        av_packet_free(&pb);
        avformat_close_input(&a);
        avformat_close_input(&b);
    }
    return failures;
}

// The list is split at commas, so "600,3600,5400" gives {600, 3600, 5400}. When no comma is left,
// npos - at makes substr take the rest. A trailing comma ends the loop without adding an empty
// piece.
std::vector<double> timesFrom(const char *list)
{
    std::vector<double> times;
    std::string text(list);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t comma = text.find(',', at);
        times.push_back(std::stod(text.substr(at, comma - at)));
        at = comma == std::string::npos ? text.size() : comma + 1;
    }
    return times;
}

} // namespace

// Exit codes are 0 when every check passed, 1 when one failed or saving failed, and 2 for a mode
// or argument count that matches nothing.
int main(int argc, char **argv)
{
    av_log_set_level(AV_LOG_ERROR);
    const std::string mode = argc > 1 ? argv[1] : "";
    // std::min(argc, 2) keeps the range empty, rather than reversed, when no mode is given.
    std::vector<std::string> rest(argv + std::min(argc, 2), argv + argc);
    if (mode == "save" && rest.size() >= 4) {
        save::SaveRequest request;
        request.film.path = rest[0];
        request.translation.path = rest[1];
        request.output = rest[2];
        request.map =
            mapFrom(std::stod(rest[3]), std::vector<std::string>(rest.begin() + 4, rest.end()));
        // "deu" is an ISO 639-2 language code, passed as the language for the saved translation.
        request.language = "deu";
        // Only the saveTogether call is timed. Opening the map and parsing arguments are not
        // included.
        const auto start = std::chrono::steady_clock::now();
        const save::SaveResult result = save::saveTogether(request);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("saved in %.1f s, translation %s%s%s\n", seconds,
                    result.translationCopied ? "copied" : "encoded",
                    result.done() ? "" : ", error: ", result.error.c_str());
        return result.done() ? 0 : 1;
    }
    if (mode == "place" && rest.size() >= 4) {
        std::vector<std::string> stretches;
        const char *at = "600,3600,5400";
        const char *name = "";
        // rest[i] is argv[i + 2], so argv[2 + ++i] is the word after the flag. For rest = {OUT,
        // SPEED, "--at", "600"}, i = 2 becomes 3 and reads argv[5], which is "600". Flags and
        // stretches may be mixed freely after SPEED.
        for (std::size_t i = 2; i < rest.size(); ++i) {
            if (rest[i] == "--at" && i + 1 < rest.size())
                at = argv[2 + ++i];
            else if (rest[i] == "--name" && i + 1 < rest.size())
                name = argv[2 + ++i];
            else
                stretches.push_back(rest[i]);
        }
        // Any failed moment turns into exit code 1.
        return place(rest[0].c_str(), mapFrom(std::stod(rest[1]), stretches), timesFrom(at),
                     name) == 0
                   ? 0
                   : 1;
    }
    if (mode == "packets" && rest.size() >= 3)
        return packets(rest[0].c_str(), rest[1].c_str(),
                       std::vector<std::string>(rest.begin() + 2, rest.end())) == 0
                   ? 0
                   : 1;
    // start_time is in AV_TIME_BASE units (microseconds), so 25000 becomes 0.025 s. The window
    // runs to 30 s past that start, and then all its times are shifted back so the file's first
    // stamp is 0.
    if (mode == "start" && rest.size() == 1) {
        // Where a player that plays the translation from its start hears its first bumps, on
        // its time line (the file's first time stamp is its 0).
        AVFormatContext *input = nullptr;
        double start = 0.0;
        if (avformat_open_input(&input, rest[0].c_str(), nullptr, nullptr) == 0) {
            avformat_find_stream_info(input, nullptr);
            if (input->start_time != AV_NOPTS_VALUE)
                start = static_cast<double>(input->start_time) / AV_TIME_BASE;
            avformat_close_input(&input);
        }
        Window w = decodeAround(rest[0].c_str(), 0, 0.0, 30.0 + start);
        for (double &t : w.times)
            t -= start;
        // The three bumps checked are the first three at kTranslationPhase plus whole periods.
        // Each is searched within kSearch (50 ms) of where it should be, and NAN is printed when
        // none is found.
        for (double p : {0.5, 10.5, 20.5}) {
            Window part;
            for (std::size_t i = 0; i < w.times.size(); ++i) {
                if (std::fabs(w.times[i] - p) < kSearch) {
                    part.times.push_back(w.times[i]);
                    part.samples.push_back(w.samples[i]);
                }
            }
            const auto found = bumpIn(part);
            std::printf("translation bump at %.1f s heard %+.3f ms off (the file starts at "
                        "%.3f ms)\n",
                        p, found ? (*found - p) * 1000.0 : NAN, start * 1000.0);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: see the top of bench/SaveBench.cpp\n");
    return 2;
}
