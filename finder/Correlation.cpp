// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/Correlation.h"

#include "finder/AudioSource.h"
#include "finder/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace finder {
namespace {

using Spectrum = std::vector<std::complex<double>>;

// PHAT looks only where a film and a translation have sound worth comparing.
constexpr double kLowestHz = 50.0;
// Kept below 4000 Hz, half of kAnalysisRate, the highest frequency the samples can hold.
constexpr double kHighestHz = 3800.0;

// Negative lags wrap to the end of the circular result: with 1024 values, lag -3 reads index 1021,
// so a lag must lie in [-size, size).
double valueAt(const std::vector<double> &circular, long lag)
{
    const auto n = static_cast<long>(circular.size());
    return circular[static_cast<std::size_t>(lag >= 0 ? lag : n + lag)];
}

// Median and scaled median absolute deviation: a spread that the peak itself cannot widen.
std::pair<double, double> robustSpread(std::vector<double> values)
{
    // A zero spread makes bestOf mark its peak invalid.
    if (values.empty())
        return {0.0, 0.0};
    // For an even count this takes the upper of the two middle values, not their mean.
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    const double median = *middle;
    for (double &v : values)
        v = std::abs(v - median);
    std::nth_element(values.begin(), middle, values.end());
    // 1.4826 scales the median absolute deviation to a standard deviation for normally spread
    // values.
    return {median, 1.4826 * *middle};
}

// The highest value in [minLag, maxLag] (lags that score() rejects with NaN are skipped),
// refined by a parabola through its neighbours.
template <typename Score>
Peak bestOf(long minLag, long maxLag, Score score, const std::vector<double> &reference)
{
    Peak peak;
    double best = -std::numeric_limits<double>::infinity();
    long at = 0;
    for (long lag = minLag; lag <= maxLag; ++lag) {
        const double v = score(lag);
        // The strict comparison keeps the earliest lag on ties.
        if (!std::isnan(v) && v > best) {
            best = v;
            at = lag;
        }
    }
    // An empty range, or one where every lag was rejected, leaves best at minus infinity.
    if (!std::isfinite(best))
        return peak;
    double refined = static_cast<double>(at);
    const double before = at > minLag ? score(at - 1) : std::nan("");
    const double after = at < maxLag ? score(at + 1) : std::nan("");
    // A neighbour outside the range or rejected leaves the lag a whole number.
    if (!std::isnan(before) && !std::isnan(after)) {
        const double curve = before - 2.0 * best + after;
        // A negative curve means a true maximum; the parabola's vertex is used. With before 1,
        // best 3 and after 2, curve is -3 and the lag moves +0.17 toward the larger neighbour.
        if (curve < 0.0)
            refined += std::clamp(0.5 * (before - after) / curve, -0.5, 0.5);
    }
    const auto [median, spread] = robustSpread(reference);
    peak.valid = spread > 0.0;
    peak.lag = refined;
    // The score counts robust spreads above the median of the reference values.
    peak.score = peak.valid ? (best - median) / spread : 0.0;
    return peak;
}

} // namespace

Peak envelopeMatch(const OnsetEnvelope &longer, const OnsetEnvelope &shorter, long minLag,
                   long maxLag, long minOverlap)
{
    // Envelopes with different band counts cannot be summed band by band.
    if (longer.frames == 0 || shorter.frames == 0 || longer.bands.size() != shorter.bands.size())
        return {};
    const auto nl = static_cast<long>(longer.frames);
    const auto ns = static_cast<long>(shorter.frames);
    // Sized from nl + ns, the length a linear correlation of the two needs so that positive and
    // negative lags do not overlap.
    Fft fft(Fft::goodSize(static_cast<std::size_t>(nl + ns)));
    Spectrum sum(fft.bins());
    int bands = 0;
    for (std::size_t b = 0; b < longer.bands.size(); ++b) {
        auto silent = [](const std::vector<float> &v) {
            return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
        };
        // A band silent on either side adds no evidence and is left out of the count.
        if (silent(longer.bands[b]) || silent(shorter.bands[b]))
            continue;
        ++bands;
        const Spectrum a = fft.forward(longer.bands[b].data(), longer.frames);
        const Spectrum c = fft.forward(shorter.bands[b].data(), shorter.frames);
        for (std::size_t k = 0; k < sum.size(); ++k)
            sum[k] += a[k] * std::conj(c[k]);
    }
    if (bands == 0)
        return {};
    const std::vector<double> raw = fft.inverse(sum);
    const double norm = 1.0 / static_cast<double>(fft.size());

    minLag = std::max(minLag, minOverlap - ns);
    // Only lags with at least minOverlap shared frames remain: with nl 1000, ns 300 and minOverlap
    // 300, lags 0 to 700.
    maxLag = std::min(maxLag, nl - minOverlap);
    if (maxLag - minLag < 4)
        return {};
    // Each lag's sum is scaled by its overlap, so lags that overlap little count no more
    // than their evidence.
    auto score = [&](long lag) {
        // With lag -100, ns 300 and nl 1000, the overlap is min(1000, 200) - max(0, -100) = 200.
        const long overlap = std::min(nl, lag + ns) - std::max(0L, lag);
        if (overlap < minOverlap)
            return std::nan("");
        return valueAt(raw, lag) * norm / std::sqrt(static_cast<double>(overlap) * bands);
    };
    // Every candidate lag's score is the reference from which the peak's median and spread are
    // measured.
    std::vector<double> all;
    all.reserve(static_cast<std::size_t>(maxLag - minLag + 1));
    for (long lag = minLag; lag <= maxLag; ++lag)
        all.push_back(score(lag));
    return bestOf(minLag, maxLag, score, all);
}

Peak phaseMatch(const std::vector<float> &longer, const std::vector<float> &shorter, double minLag,
                double maxLag)
{
    if (longer.empty() || shorter.empty())
        return {};
    Fft fft(Fft::goodSize(longer.size() + shorter.size()));
    const Spectrum a = fft.forward(longer.data(), longer.size());
    const Spectrum c = fft.forward(shorter.data(), shorter.size());
    Spectrum cross(fft.bins());
    const double binHz = static_cast<double>(kAnalysisRate) / static_cast<double>(fft.size());
    // With a 16384-point transform a bin is about 0.49 Hz, so bins 102 to 7782 are kept; the rest
    // stay zero.
    const auto low = static_cast<std::size_t>(kLowestHz / binHz);
    const auto high = std::min(cross.size() - 1, static_cast<std::size_t>(kHighestHz / binHz));
    double mean = 0.0;
    for (std::size_t k = low; k <= high; ++k) {
        cross[k] = a[k] * std::conj(c[k]);
        mean += std::abs(cross[k]);
    }
    mean /= static_cast<double>(high - low + 1);
    // No energy in the kept band leaves nothing to weigh.
    if (mean <= 0.0)
        return {};
    for (std::size_t k = low; k <= high; ++k)
        cross[k] /= std::abs(cross[k]) + 1e-3 * mean;
    const std::vector<double> r = fft.inverse(cross);

    const auto nl = static_cast<long>(longer.size());
    const auto ns = static_cast<long>(shorter.size());
    // Lags are limited to those where the two tracks overlap at all.
    const long first = std::max(static_cast<long>(std::floor(minLag)), -(ns - 1));
    const long last = std::min(static_cast<long>(std::ceil(maxLag)), nl - 1);
    if (last - first < 2)
        return {};
    auto score = [&](long lag) { return valueAt(r, lag); };
    std::vector<double> reference;
    const long inside = nl - ns;
    // The reference covers every lag where the shorter track lies wholly inside the longer, plus
    // the searched range, so a narrow search still measures a wide background.
    for (long lag = std::min(0L, first); lag <= std::max(inside, last); ++lag)
        reference.push_back(valueAt(r, lag));
    return bestOf(first, last, score, reference);
}

} // namespace finder
