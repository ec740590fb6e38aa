// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save/FfmpegHandles.h"
#include "save/SoundTimeline.h"

#include <string>

namespace save {

// Decodes one sound track's packets onto a SoundTimeline, on its player's time line (the
// file's first time stamp is 0), as float samples in at most two channels at the track's
// own rate: the rate changes in the timeline's interpolation, by samples.
class SoundDecoder {
public:
    // Throws ff::Failure naming `file` (at `path`) when the track cannot be decoded.
    SoundDecoder(const AVStream &stream, double fileStart, ff::File file, std::string path,
                 int outputRate, double pace);

    SoundTimeline &timeline() { return m_timeline; }
    const SoundTimeline &timeline() const { return m_timeline; }
    bool finished() const { return m_finished; }

    // One packet of the track; a damaged one is skipped, as a player skips it.
    void decode(const AVPacket &packet);
    // No more packets: what the decoder holds comes out.
    void flush();

private:
    void receive();

    ff::File m_file;
    std::string m_path;
    ff::Codec m_codec;
    ff::Resampler m_converter;
    ff::Frame m_frame = ff::newFrame();
    AVRational m_timeBase;
    double m_fileStart;
    int m_channels;
    SoundTimeline m_timeline;
    std::vector<float> m_converted;
    bool m_finished = false;
};

} // namespace save
