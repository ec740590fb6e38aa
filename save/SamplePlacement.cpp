// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/SamplePlacement.h"

#include <algorithm>
#include <cmath>

namespace save {
namespace {

// The first sample at or after a film moment.
int64_t firstSampleFrom(double film, double heardStart, int rate)
{
    // A boundary that falls on a sample belongs to it, whatever the rounding of the seconds.
    return static_cast<int64_t>(std::ceil((film - heardStart) * rate - 1e-6));
}

} // namespace

std::vector<SourceRun> placeRuns(const OffsetMap &map, double heardStart, int rate, int64_t first,
                                 int64_t count)
{
    std::vector<SourceRun> runs;
    const int64_t end = first + count;
    int64_t n = first;
    while (n < end) {
        const double film = heardStart + static_cast<double>(n) / rate;
        const auto next = map.nextChange(film);
        int64_t runEnd = end;
        if (next)
            runEnd = std::clamp<int64_t>(firstSampleFrom(*next, heardStart, rate), n + 1, end);
        if (map.segmentAt(film)) {
            // The offset of the stretch that holds the run's first sample holds for all of it.
            const double offset = map.offsetAt(film);
            runs.push_back({n, runEnd, map.speed() * film + offset, map.speed() / rate});
        }
        n = runEnd;
    }
    return runs;
}

} // namespace save
