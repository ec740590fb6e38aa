// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save/FfmpegHandles.h"

#include <functional>
#include <memory>

namespace save {

// A track of the film that Matroska cannot hold as it is, made into one it can without
// changing what it holds: text subtitles into SubRip (each cue's text and times, with what of
// its style SubRip has), sound into FLAC (every decoded sample, losslessly).
class TrackConverter {
public:
    // Takes each packet made, its time stamps in `timeBase` on the saved file's time line.
    using PacketSink = std::function<void(AVPacket &packet, AVRational timeBase)>;

    virtual ~TrackConverter() = default;
    // Describes the converted track on `out`.
    virtual void describe(AVStream &out) const = 0;
    // One packet of the film's track as read; a damaged one is skipped, as a player skips it.
    virtual void convert(const AVPacket &packet, const PacketSink &sink) = 0;
    // No more packets: what the decoder and the encoder hold comes out.
    virtual void finish(const PacketSink &sink) = 0;
};

// The converter for a sound or text subtitle track of a film whose first time stamp is
// `fileStart` seconds. Throws ff::Failure, saying why, when its decoder or its encoder
// cannot start.
std::unique_ptr<TrackConverter> makeConverter(const AVStream &in, double fileStart);

} // namespace save
