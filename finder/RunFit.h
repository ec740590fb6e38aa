// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/LineFit.h"

#include <cstddef>
#include <vector>

namespace finder {

// A match point and the run (stretch of film without a cut) it was taken in.
struct RunPoint {
    MatchPoint point;
    std::size_t run = 0;
};

// One speed for the whole pair and an offset per run: translation = speed * film +
// offsets[run], through the points that agree within a tolerance.
struct RunFit {
    bool valid = false;
    double speed = 1.0;
    std::vector<double> offsets;
    // Per run: how many of its points agree.
    std::vector<std::size_t> runInliers;
    std::vector<bool> inliers;
    std::size_t inlierCount = 0;
};

// Starting from `speed`, each run's offset is its points' median and the speed the least
// squares slope of the agreeing points about their runs' means, with the tolerance
// narrowing from 20 ms to `tolerance`: every run's points measure the speed, none pulls
// another's offset. Speeds outside [minSpeed, maxSpeed] are not taken, so with the two
// equal `speed` is kept. When the points allow speed 1 as well, the speed is exactly 1.
RunFit fitRuns(const std::vector<RunPoint> &points, std::size_t runs, double speed,
               double tolerance, double minSpeed, double maxSpeed);

} // namespace finder
