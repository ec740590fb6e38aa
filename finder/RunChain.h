// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/BlockMatch.h"
#include "finder/RunGrouping.h"

#include <cstddef>
#include <vector>

namespace finder {

struct ChainOptions {
    double speed = 1.0;
    // Film seconds by which the blocks of two runs may reach into the film time between them
    // that the translation lacks: a block that straddles a cut can still be found.
    double slackSeconds = 12.0;
    // Runs whose offsets differ by no more than this are one line of the film.
    double sameOffset = 0.1;
    // What each change of offset along the chain costs, in blocks.
    double changeCost = 2.0;
};

// The runs (in film order) that one translation can hold one after another, as indices into
// `runs`. A translation plays on: material it lacks shows as film time skipped, material the
// film lacks as the translation running ahead, but it never plays back. So when the offset
// drops by d, at least d / speed seconds of film lie between the two runs; a run that would
// take the translation back (sound heard again elsewhere, a tune the soundtrack plays
// twice) cannot follow its neighbour, and a run that leaves a line only to return to it gains
// nothing unless it outweighs the two changes. Of the chains that keep to this, the one
// holding the most blocks, less changeCost per change of offset.
std::vector<std::size_t> chainRuns(const std::vector<Run> &runs,
                                   const std::vector<BlockMatch> &blocks,
                                   const ChainOptions &options);

} // namespace finder
