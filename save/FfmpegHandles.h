// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <stdexcept>
#include <string>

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

// Something that stops the save, said plainly.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// FFmpeg's error code as a person would say it.
std::string plainError(int code);

// Opens a file to read; throws Failure naming `what` ("the film") when it cannot.
Input openInput(const std::string &path, const std::string &what, bool generateTimestamps);

// Seconds of the player's 0: the file's first time stamp.
double startSeconds(const AVFormatContext &file);

} // namespace save::ff
