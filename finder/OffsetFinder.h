// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/AudioSource.h"
#include "finder/FindResult.h"
#include "media/MediaSource.h"

#include <functional>
#include <string>
#include <vector>

namespace finder {

struct FindOptions {
    // The translation may start up to this many seconds before or after the film.
    double maxOffset = 330.0;
    // Speeds tried in the first pass: the same pace, and the PAL speed-up and slow-down
    // between 23.976, 24 and 25 frames per second. The fit across the film then measures
    // the speed itself, so a track near one of these is found too.
    std::vector<double> speeds = {1.0,         25.0 / 24.0,   24.0 / 25.0,  25.0 / 23.976,
                                  23.976 / 25, 24.0 / 23.976, 23.976 / 24.0};
    // How far, as a share, the fit across the film may take the speed beyond the slowest and
    // the fastest of these. 0 when the speed is known (one speed above): the pair then runs
    // at exactly that speed, and only the offsets and the cuts are found.
    double speedLatitude = 0.01;
    // Film sound compared in the first pass against every place it may be heard.
    double searchSeconds = 60.0;
    // Stretches of film matched exactly across its whole length.
    int stretches = 16;
    double stretchSeconds = 8.0;
};

// Called with the share done (0..1); returning false cancels the search.
using Progress = std::function<bool(double done)>;

// Where the translation lines up with the film, from their sound alone.
//
// First pass: onset envelopes of a minute of film, resampled for each candidate speed,
// against every place in the translation it may be heard, gives a rough offset and speed.
// Second pass: stretches spread over the film, each read from both files where the rough
// line puts it, give a match point to a fraction of a millisecond (GCC-PHAT); a robust
// line through these points is the offset and speed, and the share of stretches on that
// line is the confidence. Only the parts compared are decoded.
FindResult findOffset(AudioSource &film, AudioSource &translation, const FindOptions &options = {},
                      const Progress &progress = {});

// The same for the chosen sound tracks of two files, decoded with FFmpeg; an unreadable file
// or one without that sound gives Status::Error.
FindResult findOffset(const media::MediaSource &film, const media::MediaSource &translation,
                      const FindOptions &options = {}, const Progress &progress = {});
// The files' default sound tracks.
FindResult findOffset(const std::string &filmPath, const std::string &translationPath,
                      const FindOptions &options = {}, const Progress &progress = {});

} // namespace finder
