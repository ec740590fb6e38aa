// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/BlockMatch.h"
#include "finder/OnsetEnvelope.h"

#include <functional>
#include <vector>

namespace finder {

struct TrackOptions {
    double speed = 1.0;
    // A film time and the offset already found there: the walk starts from it.
    double anchorFilm = 0.0;
    double anchorOffset = 0.0;
    // How far from the last offset found a block is looked for when nearer places fail.
    double maxOffset = 330.0;
    double blockSeconds = 6.0;
    double hopSeconds = 2.0;
};

// Film blocks every hopSeconds over the whole film, each looked for in the translation by
// its onset envelope (raw rises of both whole tracks, see trackEnvelope()): first close to
// the offset of the block before it, then close to each offset the walk has held for a few
// blocks in a row (the film comes back to its line after sound that was also heard
// elsewhere), then within a cut's reach of the latest of these, then as far as maxOffset
// around it. Jumps are looked for around a line held, not around a single block, so one
// stray match does not lead the walk astray. The walk goes from the anchor to the film's end
// and from the anchor back to its start; a long way after the anchor, the second half is
// walked on a thread of its own, starting from the anchor's offset. In film order. `going`
// is told the share done and stops the walk when it returns false.
std::vector<BlockMatch> trackBlocks(const OnsetEnvelope &film, const OnsetEnvelope &translation,
                                    const TrackOptions &options,
                                    const std::function<bool(double done)> &going = {});

} // namespace finder
