// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

namespace media {

// Which subtitles the film shows.
struct SubtitleChoice {
    enum class Kind {
        PlayerDefault, // what the player picks by itself (a track flagged default or forced)
        Off,
        Track, // one of the file's own subtitle tracks
        File,  // a subtitle file, beside the film or elsewhere
    };
    Kind kind = Kind::PlayerDefault;
    // For Track: counted from 1 among the file's own subtitle tracks, as mpv counts `sid`.
    int track = 0;
    // For File: its path (UTF-8).
    std::string file;

    bool operator==(const SubtitleChoice &) const = default;
};

// A file and the tracks of it that are heard and seen. The window, the finder, the saving,
// Recent and the command line all go through this, so that each reads the same track.
struct MediaSource {
    MediaSource() = default;
    explicit MediaSource(std::string path, int soundTrack = 0)
        : path(std::move(path)), soundTrack(soundTrack)
    {
    }

    std::string path; // UTF-8
    // Counted from 1 among the file's sound tracks, in the file's order, as mpv counts `aid`;
    // 0 while none is chosen: the track flagged default, else the first.
    int soundTrack = 0;
    SubtitleChoice subtitles;

    bool operator==(const MediaSource &) const = default;
};

} // namespace media
