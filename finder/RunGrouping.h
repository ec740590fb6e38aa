// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/BlockMatch.h"

#include <cstddef>
#include <vector>

namespace finder {

// Film blocks heard at one offset, one after another: a stretch of the film that the
// translation holds without a cut.
struct Run {
    // Indices into the blocks, in film order, of the blocks that agree on the offset.
    std::vector<std::size_t> members;
    // The members' median offset.
    double offset = 0.0;

    std::size_t first() const { return members.front(); }
    std::size_t last() const { return members.back(); }
};

// Groups the blocks found (in film order) into runs: a block joins the run of the found
// block before it when their offsets differ by at most `tolerance`, so an offset that creeps
// (a speed not yet exact) stays one run. Blocks not found (silence, film time the
// translation lacks) neither join nor break a run. A run of fewer than `minBlocks` blocks is
// a stray match and is dropped; neighbours that then agree are joined again.
std::vector<Run> groupRuns(const std::vector<BlockMatch> &blocks, double tolerance,
                           std::size_t minBlocks);

} // namespace finder
