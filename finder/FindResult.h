// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/AudioSource.h"
#include "offsetmap/OffsetMap.h"

#include <string>

namespace finder {

// Where a translation lines up with its film: translation position = speed * film
// position + offset, both in seconds.
struct FindResult {
    enum class Status { Match, NoMatch, Error, Cancelled };
    using Problem = ReadProblem;

    Status status = Status::NoMatch;
    // Translation position minus speed times film position: what Remember stores.
    double offset = 0.0;
    // Translation seconds per film second; exactly 1 when the two run at the same pace.
    double speed = 1.0;
    // Where the translation belongs at each film moment, over the film's own length: the
    // first stretch from 0, the last up to the film's end. A pair without a cut is one
    // stretch with exactly the offset and speed above.
    OffsetMap map;
    // 0..1: the share of the compared stretches across the film that agree on this line.
    double confidence = 0.0;
    // The film time the translation is there for, on the map: from where its first second
    // belongs to where its last does, within the film. The whole film for a translation as
    // long as its film; a part of it for one that ends early, starts late or is a sample.
    double coversFrom = 0.0;
    double coversTo = 0.0;
    // Why it failed, for Status::Error, said plainly in English: what the command line prints.
    std::string error;
    // The same, for Status::Error, in parts: the file is the one at `path`, when known.
    Problem problem = Problem::Other;
    std::string path;
    std::string reason;

    bool found() const { return status == Status::Match; }
    // Whether the translation is there for the whole film found, to within a second at
    // either end: short of that, a viewer is told which part it covers.
    bool coversWholeFilm() const
    {
        return !found() || (coversFrom <= 1.0 && coversTo >= map.segments().back().filmEnd - 1.0);
    }
};

} // namespace finder
