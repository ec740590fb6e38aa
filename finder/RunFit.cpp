// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/RunFit.h"

#include <algorithm>
#include <cmath>

namespace finder {
namespace {

// Film seconds squared the agreeing points must span, about their runs' means, before
// they say anything about the speed.
constexpr double kMinSpread = 100.0;

// Returns the signed distance, in translation seconds, of the point above the line speed * film +
// offset. markInliers compares its absolute value with the tolerance.
double residual(const RunPoint &p, double speed, double offset)
{
    return p.point.translation - (speed * p.point.film + offset);
}

// Each run's median offset at this speed; NaN for a run without points.
std::vector<double> medianOffsets(const std::vector<RunPoint> &points, std::size_t runs,
                                  double speed)
{
    // Each point's run index must be below `runs`. Each value is translation - speed * film, the
    // offset that point alone would give.
    std::vector<std::vector<double>> each(runs);
    for (const RunPoint &p : points)
        each[p.run].push_back(p.point.translation - speed * p.point.film);
    std::vector<double> medians(runs, std::nan(""));
    for (std::size_t r = 0; r < runs; ++r) {
        auto &v = each[r];
        if (v.empty())
            continue;
        // For an even count, nth_element picks the upper of the two middle values: offsets 1, 2,
        // 3, 4 give 3.
        const auto middle = v.begin() + static_cast<long>(v.size() / 2);
        std::nth_element(v.begin(), middle, v.end());
        medians[r] = *middle;
    }
    return medians;
}

void markInliers(const std::vector<RunPoint> &points, RunFit &fit, double tolerance)
{
    // Each call starts over, so the marks always match the fit's current speed and offsets. A run
    // whose offset is NaN gets no inliers.
    fit.inliers.assign(points.size(), false);
    fit.runInliers.assign(fit.offsets.size(), 0);
    fit.inlierCount = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double offset = fit.offsets[points[i].run];
        if (!std::isnan(offset) && std::abs(residual(points[i], fit.speed, offset)) <= tolerance) {
            fit.inliers[i] = true;
            ++fit.runInliers[points[i].run];
            ++fit.inlierCount;
        }
    }
}

// Each run's mean offset over its inliers at the fit's speed.
void meanOffsets(const std::vector<RunPoint> &points, RunFit &fit)
{
    std::vector<double> sum(fit.offsets.size(), 0.0);
    std::vector<double> n(fit.offsets.size(), 0.0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (fit.inliers[i]) {
            sum[points[i].run] += points[i].point.translation - fit.speed * points[i].point.film;
            n[points[i].run] += 1.0;
        }
    }
    // A run with no inlier gets NaN here. fitRuns refills it from the median at the new speed, but
    // the unity check keeps the NaN, which leaves that run without inliers.
    for (std::size_t r = 0; r < fit.offsets.size(); ++r)
        fit.offsets[r] = n[r] > 0 ? sum[r] / n[r] : std::nan("");
}

} // namespace

RunFit fitRuns(const std::vector<RunPoint> &points, std::size_t runs, double speed,
               double tolerance, double minSpeed, double maxSpeed)
{
    RunFit fit;
    fit.speed = speed;
    fit.offsets = medianOffsets(points, runs, speed);
    // Three passes with a narrowing window: with tolerance 0.004 the windows are 0.02, 0.008 and
    // 0.004 s. std::max lifts any window below the tolerance up to it, so a tolerance of 0.03 runs
    // all three passes at 0.03.
    for (double reach : {0.02, 0.008, tolerance}) {
        reach = std::max(reach, tolerance);
        markInliers(points, fit, reach);
        // The slope about each run's own mean.
        std::vector<double> mx(runs, 0.0), my(runs, 0.0), n(runs, 0.0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!fit.inliers[i])
                continue;
            mx[points[i].run] += points[i].point.film;
            my[points[i].run] += points[i].point.translation;
            n[points[i].run] += 1.0;
        }
        for (std::size_t r = 0; r < runs; ++r) {
            if (n[r] > 0) {
                mx[r] /= n[r];
                my[r] /= n[r];
            }
        }
        // This is a pooled within-run least squares. Centring each point on its own run's means
        // removes that run's offset, so runs at different offsets all measure one slope.
        double sxx = 0.0, sxy = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!fit.inliers[i])
                continue;
            const double dx = points[i].point.film - mx[points[i].run];
            sxx += dx * dx;
            sxy += dx * (points[i].point.translation - my[points[i].run]);
        }
        // With too little film spread, an empty speed range, or a slope outside the range, the
        // speed stays as it was. Example: one run with two inliers 10 s apart gives dx of +5 and
        // -5, so sxx is 50, below kMinSpread, and they cannot move the speed.
        if (sxx >= kMinSpread && minSpeed < maxSpeed) {
            const double slope = sxy / sxx;
            if (slope >= minSpeed && slope <= maxSpeed)
                fit.speed = slope;
        }
        // The offsets follow the new speed before the next, narrower pass marks inliers.
        meanOffsets(points, fit);
        for (std::size_t r = 0; r < runs; ++r) {
            if (std::isnan(fit.offsets[r]))
                fit.offsets[r] = medianOffsets(points, runs, fit.speed)[r];
        }
    }
    // The final marking at the requested tolerance, against the last speed and offsets.
    markInliers(points, fit, tolerance);

    // Speed 1 when the same points agree with it.
    if (minSpeed <= 1.0 && maxSpeed >= 1.0 && std::abs(fit.speed - 1.0) < 1e-4 &&
        fit.inlierCount > 0) {
        // A fit within 1e-4 of 1 is retried at exactly 1, with fresh median offsets refined once
        // by the mean. It wins when it keeps at least as many inliers, so a tie goes to speed 1.
        RunFit unity = fit;
        unity.speed = 1.0;
        unity.offsets = medianOffsets(points, runs, 1.0);
        markInliers(points, unity, tolerance);
        meanOffsets(points, unity);
        markInliers(points, unity, tolerance);
        if (unity.inlierCount >= fit.inlierCount)
            fit = std::move(unity);
    }
    // An empty point list leaves the fit invalid.
    fit.valid = fit.inlierCount > 0;
    return fit;
}

} // namespace finder
