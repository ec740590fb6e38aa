// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/AudioSource.h"

#include <memory>
#include <string>

namespace finder {

// One sound track of a file decoded through FFmpeg. Only the sound's packets are read and
// decoded; pictures are skipped in the demuxer. Reads seek, so a two-hour file costs only
// what is read of it.
class FfmpegAudioSource : public AudioSource {
public:
    // `soundTrack` counts from 1 among the file's sound tracks, as mpv counts them; 0 takes
    // the file's main one. Throws AudioError when the file cannot be opened or holds no such
    // sound track.
    explicit FfmpegAudioSource(const std::string &path, int soundTrack = 0);
    ~FfmpegAudioSource() override;
    FfmpegAudioSource(const FfmpegAudioSource &) = delete;
    FfmpegAudioSource &operator=(const FfmpegAudioSource &) = delete;

    // FFmpeg's warnings (a duration estimated from the bit rate and the like) go unsaid;
    // errors are still told. For a program whose output is read by others.
    static void quietLibraryLog();

    double duration() const override;
    std::vector<float> read(double start, std::size_t count) override;
    // Decodes straight through, without a seek between pieces.
    void readThrough(const Sink &take) override;
    std::unique_ptr<AudioSource> another() const override;

    struct Decoder;

private:
    std::string m_path;
    int m_soundTrack;
    std::unique_ptr<Decoder> m_decoder;
};

} // namespace finder
