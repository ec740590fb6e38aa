// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/HeldRuns.h"

#include <algorithm>
#include <cmath>

namespace finder {

std::vector<HeldRun> heldRuns(const std::vector<Run> &runs, const std::vector<BlockMatch> &blocks,
                              const RunFit &fit, const HeldOptions &options)
{
    // Runs that exact matches do not bear out are left to their neighbours: a run's own
    // points always agree with its median, so it takes two. Neighbours left at one offset
    // are one run.
    std::vector<HeldRun> held;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (fit.runInliers[r] < options.minInliers)
            continue;
        if (!held.empty() && std::abs(fit.offsets[r] - held.back().offset) <= options.sameOffset)
            held.back().lastBlock = runs[r].last();
        else
            held.push_back({fit.offsets[r], runs[r].first(), runs[r].last()});
    }
    // A short run minutes away from both neighbours is a tune heard again elsewhere, not a
    // stretch between two cuts, which lies within a cut's reach of one of them.
    for (std::size_t k = 0; k < held.size() && held.size() > 2;) {
        const double span =
            blocks[held[k].lastBlock].filmEnd - blocks[held[k].firstBlock].filmStart;
        auto far = [&](std::size_t other) {
            return std::abs(held[other].offset - held[k].offset) > options.repeatReach;
        };
        if (span < options.repeatSeconds && (k == 0 || far(k - 1)) &&
            (k + 1 == held.size() || far(k + 1))) {
            held.erase(held.begin() + static_cast<long>(k));
            k = 0;
        } else {
            ++k;
        }
    }
    for (std::size_t k = 1; k + 1 < held.size();) {
        const double span =
            blocks[held[k].lastBlock].filmEnd - blocks[held[k].firstBlock].filmStart;
        if (span < options.repeatSeconds &&
            std::abs(held[k - 1].offset - held[k + 1].offset) <= options.sameOffset) {
            held[k - 1].lastBlock = held[k + 1].lastBlock;
            held.erase(held.begin() + static_cast<long>(k),
                       held.begin() + static_cast<long>(k) + 2);
            k = std::max<std::size_t>(1, k - 1);
        } else {
            ++k;
        }
    }
    // Neighbours left at one offset are one run.
    for (std::size_t k = 1; k < held.size();) {
        if (std::abs(held[k].offset - held[k - 1].offset) <= options.sameOffset) {
            held[k - 1].lastBlock = held[k].lastBlock;
            held.erase(held.begin() + static_cast<long>(k));
        } else {
            ++k;
        }
    }
    return held;
}

} // namespace finder
