// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/TimeScale.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace finder {
namespace {

// The kernel spans 12 source samples on each side at full cut-off; when the sound is squeezed, its
// reach widens by 1 / cutoff.
constexpr int kHalfTaps = 12;
constexpr int kTableSteps = 128; // kernel samples per source sample

double sinc(double x)
{
    // At zero the ratio would be 0 / 0, so its limit, 1, is returned instead.
    if (std::abs(x) < 1e-9)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

} // namespace

std::vector<float> timeScaled(const std::vector<float> &source, double speed, std::size_t count)
{
    std::vector<float> result(count, 0.0f);
    // At speed 1 the source is copied as it is, and whatever the source lacks of `count` stays
    // zero.
    if (speed == 1.0) {
        std::copy_n(source.begin(), std::min(count, source.size()), result.begin());
        return result;
    }
    // Squeezing the sound raises its frequencies; the cut-off keeps them below Nyquist.
    const double cutoff = std::min(1.0, speed);
    // For example, speed 0.5 gives cutoff 0.5 and a reach of 24 source samples on each side.
    const double reach = kHalfTaps / cutoff;
    // The kernel is tabulated once; a tap reads it with linear interpolation.
    const auto tableSize = static_cast<std::size_t>(std::ceil(reach * kTableSteps)) + 2;
    // The table holds two entries past reach × kTableSteps, so that kernel[i + 1] stays in range
    // even for a tap at the very edge of the reach.
    std::vector<double> kernel(tableSize);
    for (std::size_t i = 0; i < tableSize; ++i) {
        const double d = static_cast<double>(i) / kTableSteps;
        // A Hann window falls to zero at the reach. The factor cutoff keeps the filter's gain near
        // 1 when the cut-off is lowered.
        kernel[i] = d >= reach ? 0.0
                               : cutoff * sinc(cutoff * d) *
                                     (0.5 + 0.5 * std::cos(std::numbers::pi * d / reach));
    }
    const auto size = static_cast<long>(source.size());
    for (std::size_t n = 0; n < count; ++n) {
        // Output sample n is taken from source position n / speed; at speed 2, sample 10 reads
        // around source sample 5.
        const double x = static_cast<double>(n) / speed;
        // Taps are clamped to the source. Past its end no tap remains, so the sum stays 0 and the
        // output is silence.
        const auto first = std::max(0L, static_cast<long>(std::ceil(x - reach)));
        const auto last = std::min(size - 1, static_cast<long>(std::floor(x + reach)));
        double sum = 0.0;
        for (long k = first; k <= last; ++k) {
            const double at = std::abs(x - static_cast<double>(k)) * kTableSteps;
            const auto i = static_cast<std::size_t>(at);
            const double frac = at - static_cast<double>(i);
            sum += source[static_cast<std::size_t>(k)] *
                   (kernel[i] + frac * (kernel[i + 1] - kernel[i]));
        }
        result[n] = static_cast<float>(sum);
    }
    return result;
}

} // namespace finder
