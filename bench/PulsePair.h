// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/FileCalibration.h"
#include "bench/TwoTrackStart.h"

#include <string>
#include <vector>

// The sound server's own part in two tracks' starts, with no player in the way: the film's
// sound and the translation, decoded ahead, played as two streams into the sink, both
// corked with their buffers full, then uncorked back to back.
class PulsePair {
public:
    // Both streams of one client; the same with the translation's stream made a
    // synchronised stream of the film's, which the server starts in the same instant; or
    // each stream a client of its own, as two players are.
    enum class Streams { OneClient, Linked, TwoClients };

    // The first `seconds` of each file from its start, played `starts` times after the
    // server has stood idle for idleSeconds; empty if the files do not decode or the server
    // does not answer.
    struct Track {
        std::string path;
        const FileCalibration &calibration;
    };
    static std::vector<TwoTrackStart> clickToSound(const Track &film, const Track &translation,
                                                   int starts, double idleSeconds,
                                                   double playSeconds, Streams streams,
                                                   const std::string &sink);
};
