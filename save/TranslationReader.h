// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save/FfmpegHandles.h"
#include "save/SoundDecoder.h"

#include <memory>
#include <string>

namespace save {

// The translation decoded as far as it is asked for, on its player's time line.
class TranslationReader {
public:
    TranslationReader(const std::string &path, int soundTrack, int outputRate, double pace);

    // Decodes until the timeline can be read at `seconds` (or the track ends). A moment that
    // has been let go already starts the decoding again from the beginning.
    const SoundTimeline &readyFor(double seconds);
    void dropBefore(double seconds) { m_decoder->timeline().dropBefore(seconds); }

private:
    void open();

    std::string m_path;
    int m_soundTrack;
    int m_outputRate;
    double m_pace;
    ff::Input m_input;
    int m_stream = -1;
    std::unique_ptr<SoundDecoder> m_decoder;
    ff::Packet m_packet = ff::newPacket();
};

} // namespace save
