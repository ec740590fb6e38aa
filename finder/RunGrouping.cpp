// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/RunGrouping.h"

#include <algorithm>
#include <cmath>

namespace finder {
namespace {

// members is never empty here, because every run gets its first member as it is created. For an
// even count the upper middle value is taken.
double medianOffset(const std::vector<BlockMatch> &blocks, const std::vector<std::size_t> &members)
{
    std::vector<double> offsets;
    offsets.reserve(members.size());
    for (std::size_t i : members)
        offsets.push_back(blocks[i].offset);
    const auto middle = offsets.begin() + static_cast<long>(offsets.size() / 2);
    std::nth_element(offsets.begin(), middle, offsets.end());
    return *middle;
}

} // namespace

std::vector<Run> groupRuns(const std::vector<BlockMatch> &blocks, double tolerance,
                           std::size_t minBlocks)
{
    std::vector<Run> runs;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].found)
            continue;
        // Each block is compared with the run's last member, not its first. So offsets 0.00, 0.04
        // and 0.08 with tolerance 0.05 form one run, though its ends differ by 0.08.
        if (runs.empty() ||
            std::abs(blocks[i].offset - blocks[runs.back().last()].offset) > tolerance)
            runs.emplace_back();
        runs.back().members.push_back(i);
    }
    // Runs are dropped before joining, so a stray block between two agreeing runs no longer keeps
    // them apart.
    std::erase_if(runs, [&](const Run &run) { return run.members.size() < minBlocks; });

    std::vector<Run> joined;
    for (Run &run : runs) {
        // Runs stay in film order, so appending keeps members sorted. The test compares this run's
        // first offset with the last kept run's last offset.
        if (!joined.empty() && std::abs(blocks[run.first()].offset -
                                        blocks[joined.back().last()].offset) <= tolerance) {
            auto &members = joined.back().members;
            members.insert(members.end(), run.members.begin(), run.members.end());
        } else {
            joined.push_back(std::move(run));
        }
    }
    for (Run &run : joined)
        run.offset = medianOffset(blocks, run.members);
    return joined;
}

} // namespace finder
