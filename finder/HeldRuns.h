// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/BlockMatch.h"
#include "finder/RunFit.h"
#include "finder/RunGrouping.h"

#include <cstddef>
#include <vector>

namespace finder {

struct HeldOptions {
    // A run's own points always agree with its median, so it takes this many to bear it out.
    std::size_t minInliers = 2;
    // Runs whose offsets differ by no more than this are one run.
    double sameOffset = 0.008;
    // A run shorter than this between two runs at one offset is the sound repeating (a tune
    // played twice), not a cut: the translation runs on unbroken.
    double repeatSeconds = 30.0;
    // A run that short, further than this in offset from both neighbours, is a tune heard
    // again elsewhere rather than a stretch between two cuts.
    double repeatReach = 165.0;
};

// A run the exact matches hold: its offset and its first and last block.
struct HeldRun {
    double offset;
    std::size_t firstBlock;
    std::size_t lastBlock;
};

// Of the runs (in film order, see chainRuns()) and the exact fit through their match points,
// the runs that stand, in film order, with a cut between each two: a run the fit does not
// bear out is left to its neighbours, a short run minutes away from both neighbours is
// dropped, a short run between two at one offset is taken into them, and neighbours at one
// offset are one run, which keeps the first one's offset.
std::vector<HeldRun> heldRuns(const std::vector<Run> &runs, const std::vector<BlockMatch> &blocks,
                              const RunFit &fit, const HeldOptions &options);

} // namespace finder
