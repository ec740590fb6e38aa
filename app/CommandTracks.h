// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSource.h"
#include "media/TrackFacts.h"

#include <optional>
#include <string>

// The sound track a command reads of a file: the one given on its command line (a number,
// or a language taking its first track), else the one the window would play.
struct CommandTrack {
    media::MediaSource source;
    // The track chosen, when the file could be read.
    std::optional<media::TrackFacts> facts;
    // Why the choice cannot be made, naming the file and the tracks it has; a file FFmpeg
    // cannot open at all is left for the reading itself to tell.
    std::string error;
    // The file has more than one sound track: which one was read is worth saying.
    bool oneOfSeveral = false;
};

enum class TrackRole { Film, Translation };

CommandTrack chooseCommandTrack(const std::string &path, const std::optional<std::string> &given,
                                TrackRole role);

// A text as a JSON string, quoted.
std::string jsonString(const std::string &text);

// {"number": 2, "language": "rus", "title": "Dub", "name": "2 — rus — Dub — AC3 5.1"}, or
// null when the file's tracks could not be read.
std::string trackJson(const CommandTrack &track);

// "2 — rus — Dub — AC3 5.1", or "default" when the tracks could not be read.
std::string trackName(const CommandTrack &track);

// The help lines of --film-track and --translation-track.
std::string trackOptionsHelp();
