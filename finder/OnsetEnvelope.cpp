// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/OnsetEnvelope.h"

#include "finder/OnsetRises.h"

#include <algorithm>
#include <cmath>

namespace finder {
namespace {

// Scales a band to zero mean and unit variance, the variance taken as the mean square less the
// squared mean: {0, 2} has mean 1 and variance 4 / 2 - 1 = 1, and becomes {-1, 1}.
void standardise(std::vector<float> &band)
{
    if (band.empty())
        return;
    double sum = 0.0;
    double squares = 0.0;
    for (float v : band) {
        sum += v;
        squares += static_cast<double>(v) * v;
    }
    const double n = static_cast<double>(band.size());
    const double mean = sum / n;
    const double variance = squares / n - mean * mean;
    // A constant or silent band has no spread to divide by and is set to zero.
    if (variance <= 1e-12) {
        std::fill(band.begin(), band.end(), 0.0f);
        return;
    }
    const double scale = 1.0 / std::sqrt(variance);
    for (float &v : band)
        v = static_cast<float>((v - mean) * scale);
}

} // namespace

OnsetEnvelope onsetEnvelope(const std::vector<float> &samples)
{
    // Too short for one analysis frame: an envelope with no frames and no bands.
    if (samples.size() < OnsetRises::kFrame)
        return {};
    OnsetRises rises;
    rises.feed(samples.data(), samples.size());
    OnsetEnvelope envelope = rises.take();
    for (auto &band : envelope.bands)
        standardise(band);
    return envelope;
}

OnsetEnvelope envelopeSlice(const OnsetEnvelope &rises, double first, std::size_t frames,
                            double step)
{
    OnsetEnvelope slice;
    slice.frames = frames;
    slice.bands.assign(rises.bands.size(), std::vector<float>(frames, 0.0f));
    const auto last = static_cast<double>(rises.frames) - 1.0;
    for (std::size_t b = 0; b < rises.bands.size(); ++b) {
        const std::vector<float> &from = rises.bands[b];
        std::vector<float> &to = slice.bands[b];
        for (std::size_t j = 0; j < frames; ++j) {
            const double at = first + static_cast<double>(j) * step;
            // Positions outside the rises keep 0, and those zeros still count in the standardising
            // below.
            if (at < 0.0 || at > last)
                continue;
            // Linear interpolation between neighbouring frames: at 14.8 gives from[14] + 0.8 *
            // (from[15] - from[14]); at the last frame there is no next, so it is read as is.
            const auto i = static_cast<std::size_t>(at);
            const double frac = at - static_cast<double>(i);
            const float next = i + 1 < rises.frames ? from[i + 1] : from[i];
            to[j] = static_cast<float>(from[i] + frac * (next - from[i]));
        }
        standardise(to);
    }
    return slice;
}

} // namespace finder
