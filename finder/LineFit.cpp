// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/LineFit.h"

#include <algorithm>
#include <cmath>

namespace finder {
namespace {

// Two points closer than this in film time say nothing reliable about a speed.
constexpr double kMinSpan = 1.0;

struct Line {
    double speed;
    double offset;
};

// Counts the points whose translation time lies within tolerance of the line; when asked, it marks
// which they are and sums their squared residuals, which BestLine uses to break ties.
std::size_t countInliers(const std::vector<MatchPoint> &points, Line line, double tolerance,
                         std::vector<bool> *marks, double *squares)
{
    std::size_t count = 0;
    double sum = 0.0;
    if (marks)
        marks->assign(points.size(), false);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double residual = points[i].translation - (line.speed * points[i].film + line.offset);
        if (std::abs(residual) <= tolerance) {
            ++count;
            sum += residual * residual;
            if (marks)
                (*marks)[i] = true;
        }
    }
    if (squares)
        *squares = sum;
    return count;
}

// The candidate line that holds the most points, the closest among equals.
struct BestLine {
    // Starts holding no points: a candidate holding none never replaces it, since it must hold
    // more, or as many with a sum below 0.
    Line line{1.0, 0.0};
    std::size_t count = 0;
    double squares = 0.0;

    void consider(const std::vector<MatchPoint> &points, const Line &candidate, double tolerance)
    {
        double candidateSquares = 0.0;
        const std::size_t candidateCount =
            countInliers(points, candidate, tolerance, nullptr, &candidateSquares);
        if (candidateCount > count || (candidateCount == count && candidateSquares < squares)) {
            line = candidate;
            count = candidateCount;
            squares = candidateSquares;
        }
    }
};

// Ordinary least squares through the points marked in `use`; false, leaving `line` untouched, with
// fewer than two points or too little spread in film time.
bool leastSquares(const std::vector<MatchPoint> &points, const std::vector<bool> &use, Line &line)
{
    double n = 0, sx = 0, sy = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (use[i]) {
            n += 1;
            sx += points[i].film;
            sy += points[i].translation;
        }
    }
    if (n < 2)
        return false;
    const double mx = sx / n;
    const double my = sy / n;
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (use[i]) {
            sxx += (points[i].film - mx) * (points[i].film - mx);
            sxy += (points[i].film - mx) * (points[i].translation - my);
        }
    }
    // sxx is the summed squared spread, not a variance: two points 1 s apart give 0.25 + 0.25 =
    // 0.5, below 1, so two points must lie about 1.41 s apart or more.
    if (sxx < kMinSpan * kMinSpan)
        return false;
    line.speed = sxy / sxx;
    line.offset = my - line.speed * mx;
    return true;
}

// A known speed: the offset that most points agree on, then the mean of theirs.
LineFit fitOffset(const std::vector<MatchPoint> &points, double tolerance, double speed)
{
    LineFit fit;
    BestLine candidates;
    candidates.line = {speed, 0.0};
    // Each point proposes the offset that passes through it, so the winner is the offset the most
    // points fall within tolerance of.
    for (const MatchPoint &p : points)
        candidates.consider(points, {speed, p.translation - speed * p.film}, tolerance);
    const Line best = candidates.line;
    const std::size_t bestCount = candidates.count;
    if (bestCount < 2)
        return fit;
    std::vector<bool> marks;
    countInliers(points, best, tolerance, &marks, nullptr);
    double sum = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (marks[i])
            sum += points[i].translation - speed * points[i].film;
    }
    Line mean{speed, sum / static_cast<double>(bestCount)};
    std::vector<bool> meanMarks;
    // The mean is kept only if it holds at least as many points: at speed 1, offsets 10.00, 10.02
    // and 10.04 with tolerance 0.03 elect 10.02, and their mean is 10.02 again.
    if (countInliers(points, mean, tolerance, &meanMarks, nullptr) < bestCount)
        mean = best;
    else
        marks = std::move(meanMarks);
    fit.valid = true;
    fit.speed = speed;
    fit.offset = mean.offset;
    fit.inlierCount = static_cast<std::size_t>(std::count(marks.begin(), marks.end(), true));
    fit.inliers = std::move(marks);
    return fit;
}

} // namespace

LineFit fitLine(const std::vector<MatchPoint> &points, double tolerance, double minSpeed,
                double maxSpeed)
{
    // Equal bounds, or reversed ones, fix the speed at minSpeed.
    if (minSpeed >= maxSpeed)
        return fitOffset(points, tolerance, minSpeed);
    LineFit fit;
    BestLine candidates;
    // Every pair proposes a line and each is scored over all points, so the work grows with the
    // cube of the point count.
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const double span = points[j].film - points[i].film;
            if (std::abs(span) < kMinSpan)
                continue;
            Line line;
            // E.g. (10, 15) and (110, 115.4): span 100, speed 1.004, offset 15 - 1.004 * 10 =
            // 4.96.
            line.speed = (points[j].translation - points[i].translation) / span;
            if (line.speed < minSpeed || line.speed > maxSpeed)
                continue;
            line.offset = points[i].translation - line.speed * points[i].film;
            candidates.consider(points, line, tolerance);
        }
    }
    const Line best = candidates.line;
    const std::size_t bestCount = candidates.count;
    if (bestCount < 2)
        return fit;

    std::vector<bool> marks;
    countInliers(points, best, tolerance, &marks, nullptr);
    Line refined = best;
    // Least squares over the inliers smooths the line; it is dropped when it fails or leaves the
    // speed range.
    if (!leastSquares(points, marks, refined) || refined.speed < minSpeed ||
        refined.speed > maxSpeed)
        refined = best;
    fit.inlierCount = countInliers(points, refined, tolerance, &marks, nullptr);
    // The smoothed line may shift so that points fall out; then the pair-chosen line stands, so
    // inlierCount is at least bestCount, and so at least 2, from here on.
    if (fit.inlierCount < bestCount) {
        refined = best;
        fit.inlierCount = countInliers(points, refined, tolerance, &marks, nullptr);
    }

    // Speed 1 when the same points agree with it: the median offset of the agreeing points.
    if (minSpeed <= 1.0 && maxSpeed >= 1.0) {
        std::vector<double> offsets;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (marks[i])
                offsets.push_back(points[i].translation - points[i].film);
        }
        // offsets holds at least two entries; nth_element puts the middle one in place, the upper
        // of the two middles for an even count.
        std::nth_element(offsets.begin(), offsets.begin() + static_cast<long>(offsets.size() / 2),
                         offsets.end());
        const Line unity{1.0, offsets[offsets.size() / 2]};
        std::vector<bool> unityMarks;
        // Speed 1 replaces the fitted one only when it holds as many points and the fitted speed
        // already lies within 1e-4 of it; n is then at least inlierCount, so the mean never
        // divides by zero.
        if (countInliers(points, unity, tolerance, &unityMarks, nullptr) >= fit.inlierCount &&
            std::abs(refined.speed - 1.0) < 1e-4) {
            double sum = 0.0;
            std::size_t n = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (unityMarks[i]) {
                    sum += points[i].translation - points[i].film;
                    ++n;
                }
            }
            refined = {1.0, sum / static_cast<double>(n)};
            marks = unityMarks;
            fit.inlierCount = n;
        }
    }
    fit.valid = true;
    fit.speed = refined.speed;
    fit.offset = refined.offset;
    fit.inliers = std::move(marks);
    return fit;
}

} // namespace finder
