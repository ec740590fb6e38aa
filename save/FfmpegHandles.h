// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save/SaveResult.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

// What the saving code holds of FFmpeg, each freed the way FFmpeg frees it.
namespace save::ff {

struct InputCloser {
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct ResamplerCloser {
    void operator()(SwrContext *c) const { swr_free(&c); }
};
struct PacketCloser {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FrameCloser {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Resampler = std::unique_ptr<SwrContext, ResamplerCloser>;
using Packet = std::unique_ptr<AVPacket, PacketCloser>;
using Frame = std::unique_ptr<AVFrame, FrameCloser>;

inline Packet newPacket()
{
    return Packet(av_packet_alloc());
}
inline Frame newFrame()
{
    return Frame(av_frame_alloc());
}

using Problem = SaveResult::Problem;
using File = SaveResult::File;

// Something that stops the save: said plainly in English, and in the parts a window says
// in its viewer's language.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string &english, Problem problem = Problem::Other,
                     File file = File::None, std::string path = {}, std::string reason = {})
        : std::runtime_error(english), problem(problem), file(file), path(std::move(path)),
          reason(std::move(reason))
    {
    }

    Problem problem;
    File file;
    std::string path;
    std::string reason;
};

// FFmpeg's error code as a person would say it.
std::string plainError(int code);
// The kind of problem FFmpeg's error code tells, reading or writing `file`.
Problem problemOf(int code, File file);
// "`doing`: the reason", the kind told by FFmpeg's code, about `file` at `path`.
Failure failed(const std::string &doing, int code, File file, const std::string &path);

// "the film" or "the translation", as the English says a file that is read.
std::string nameOf(File file);

// Opens a file to read; throws Failure naming it when it cannot.
Input openInput(const std::string &path, File file, bool generateTimestamps);

// Seconds of the player's 0: the file's first time stamp.
double startSeconds(const AVFormatContext &file);
// The stream of the file's sound track `soundTrack`, counted from 1 among its sound tracks
// as players count them; for 0 the one flagged default, else the first. -1 when there is no
// such track.
int soundStream(const AVFormatContext &input, int soundTrack);

} // namespace save::ff
