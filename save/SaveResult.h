// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save/TrackPlan.h"

#include <string>
#include <vector>

namespace save {

struct SaveResult {
    enum class Status { Done, Cancelled, Error };
    // What stopped the save, in kinds a window can say in its viewer's own language.
    enum class Problem {
        Other, // FFmpeg's own words in `reason`, when it gave any
        DiskFull,
        QuotaUsedUp,
        PermissionDenied,
        ReadOnlyDisk,
        NotThere,
        InputOutput,
        CannotDecode,
        CannotEncode, // FFmpeg's words in `reason`
        NoSound,      // the translation holds no sound track
        NoEncoder,    // this FFmpeg lacks the encoder of the sound asked for
        WouldReplace, // the output is one of the two files read
        OutOfMemory,
    };
    // The file a problem concerns.
    enum class File { None, Film, Translation, OutputFolder, Output };

    Status status = Status::Error;
    // Said plainly in English, for Status::Error: what the command line prints.
    std::string error;
    // The same, for Status::Error, in parts.
    Problem problem = Problem::Other;
    File file = File::None;
    std::string path;
    std::string reason;
    // Whether the translation went in packet for packet, or was decoded, placed and encoded.
    bool translationCopied = false;
    // Film seconds written.
    double seconds = 0.0;
    // The film's tracks the saved file goes without, in the film's order: each to be told
    // to the viewer (describe() says it in a line).
    std::vector<LeftOutTrack> leftOut;

    bool done() const { return status == Status::Done; }
};

} // namespace save
