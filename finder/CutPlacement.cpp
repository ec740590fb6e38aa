// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/CutPlacement.h"

#include <algorithm>

namespace finder {

CutPlace placeCut(const std::vector<double> &before, const std::vector<double> &after,
                  std::size_t minGap, double gapCost)
{
    const std::size_t n = std::min(before.size(), after.size());
    minGap = std::min(minGap, n);
    // tail[b]: the agreement of frames [b, n) with the next run, less the cost of a start
    // that late; best[b]: the best of these from b on, and where.
    std::vector<double> tail(n + 1, 0.0);
    for (std::size_t b = n; b-- > 0;)
        tail[b] = tail[b + 1] + after[b];
    std::vector<double> best(n + 1);
    std::vector<std::size_t> where(n + 1);
    best[n] = tail[n] - gapCost * static_cast<double>(n);
    where[n] = n;
    for (std::size_t b = n; b-- > 0;) {
        const double here = tail[b] - gapCost * static_cast<double>(b);
        // Ties go to the earlier start: the shortest gap.
        if (here >= best[b + 1]) {
            best[b] = here;
            where[b] = b;
        } else {
            best[b] = best[b + 1];
            where[b] = where[b + 1];
        }
    }
    std::vector<double> totals;
    std::vector<CutPlace> places;
    double head = 0.0; // agreement of frames [0, e) with the first run
    for (std::size_t e = 0; e + minGap <= n; ++e) {
        totals.push_back(head + best[e + minGap] + gapCost * static_cast<double>(e + minGap));
        places.push_back({e, where[e + minGap]});
        if (e < n)
            head += before[e];
    }
    // Where the sound cannot tell (a pause in both), the middle of the places that tie best.
    const auto top = std::max_element(totals.begin(), totals.end());
    auto last = top;
    while (last + 1 != totals.end() && *(last + 1) >= *top - 1e-9)
        ++last;
    return places[static_cast<std::size_t>((top - totals.begin()) + (last - top) / 2)];
}

} // namespace finder
