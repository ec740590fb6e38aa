// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace media {

// A sound or subtitle track as its file describes it.
struct TrackFacts {
    // Counted from 1 among the file's tracks of its kind, in the file's order.
    int number = 1;
    // As tagged: an ISO 639 code ("rus", "ru", "eng"); empty or "und" when not known.
    std::string language;
    std::string title;
    // FFmpeg's (and mpv's) name of the codec: "ac3", "aac", "subrip" ...
    std::string codec;
    // Sound only: FFmpeg's name of the channel layout ("5.1(side)", "stereo"), or empty.
    std::string channels;
    bool isDefault = false;
    // A subtitle file added beside the film's own tracks: its path (UTF-8).
    std::string externalFile;
};

} // namespace media
