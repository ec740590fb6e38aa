// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/TrackFacts.h"

#include <string>
#include <vector>

namespace probe {

// The sound and subtitle tracks of a file, each counted from 1 among its kind in the file's
// order, as mpv counts them.
struct FileTracks {
    bool opened = false; // false when FFmpeg cannot read the file at all
    std::vector<media::TrackFacts> sound;
    std::vector<media::TrackFacts> subtitles;
};

// Reads the file's header (and, for containers that name their streams only there, a little
// of its start): not for the GUI thread.
FileTracks readTracks(const std::string &path);

} // namespace probe
