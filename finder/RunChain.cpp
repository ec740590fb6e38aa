// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/RunChain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace finder {

std::vector<std::size_t> chainRuns(const std::vector<Run> &runs,
                                   const std::vector<BlockMatch> &blocks,
                                   const ChainOptions &options)
{
    const std::size_t n = runs.size();
    // Returned early, since max_element over no runs would leave no index to start from.
    if (n == 0)
        return {};
    auto startOf = [&](std::size_t r) { return blocks[runs[r].first()].filmStart; };
    auto endOf = [&](std::size_t r) { return blocks[runs[r].last()].filmEnd; };
    auto weight = [&](std::size_t r) { return static_cast<double>(runs[r].members.size()); };
    auto follows = [&](std::size_t from, std::size_t to) {
        const double drop = runs[from].offset - runs[to].offset;
        // E.g. speed 1, slack 12: a drop from offset 200 to 20 needs at least 168 s of film
        // between the runs, while a rise gives a negative bound, so the next run may even overlap.
        return startOf(to) - endOf(from) >= drop / options.speed - options.slackSeconds;
    };
    auto change = [&](std::size_t from, std::size_t to) {
        return std::abs(runs[from].offset - runs[to].offset) > options.sameOffset
                   ? options.changeCost
                   : 0.0;
    };

    // best[r]: the best chain ending with run r; before[r]: the run ahead of it in that chain.
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::vector<double> best(n);
    std::vector<std::size_t> before(n, kNone);
    for (std::size_t r = 0; r < n; ++r) {
        // A chain may start at r alone; only earlier indices are tried as predecessors, which
        // relies on the runs being in film order.
        best[r] = weight(r);
        for (std::size_t p = 0; p < r; ++p) {
            if (!follows(p, r))
                continue;
            const double total = best[p] + weight(r) - change(p, r);
            // Strictly greater, so among equal totals the earliest predecessor stays; max_element
            // likewise picks the first best end.
            if (total > best[r]) {
                best[r] = total;
                before[r] = p;
            }
        }
    }
    std::size_t last =
        static_cast<std::size_t>(std::max_element(best.begin(), best.end()) - best.begin());
    std::vector<std::size_t> chain;
    // Walks back from the best end through before[] to a run with none ahead, then reverses into
    // film order.
    for (std::size_t r = last; r != kNone; r = before[r])
        chain.push_back(r);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace finder
