// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace finder {

// A matched pair of positions: this film time is heard at this translation time.
struct MatchPoint {
    double film = 0.0;
    double translation = 0.0;
};

// translation = speed * film + offset, through the points that agree within a tolerance.
struct LineFit {
    bool valid = false;
    double speed = 1.0;
    double offset = 0.0;
    std::vector<bool> inliers;
    std::size_t inlierCount = 0;
};

// RANSAC over every pair of points, then least squares over the agreeing points: a few
// stretches matched at a wrong place (a repeated tune, silence) cannot bend the line.
// Speeds outside [minSpeed, maxSpeed] are not considered. When the points allow
// speed 1 as well as the fitted speed, the speed is exactly 1. When minSpeed equals
// maxSpeed the speed is known: the line has exactly that speed, and only its offset is
// fitted.
LineFit fitLine(const std::vector<MatchPoint> &points, double tolerance, double minSpeed,
                double maxSpeed);

} // namespace finder
