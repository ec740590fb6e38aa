// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/TrackEnvelope.h"

#include "finder/OnsetRises.h"

#include <cmath>

namespace finder {

OnsetEnvelope trackEnvelope(AudioSource &source, const std::function<bool(double read)> &going)
{
    // How often the reading tells how far it is: often enough that a cancel is heard within
    // a fraction of a second.
    constexpr std::size_t kTellEvery = 10 * kAnalysisRate;
    OnsetRises rises;
    rises.reserve(static_cast<std::size_t>(source.duration() * kEnvelopeRate) + 2);
    std::size_t fed = 0;
    std::size_t told = 0;
    source.readThrough([&](const float *samples, std::size_t count) {
        rises.feed(samples, count);
        fed += count;
        if (fed - told < kTellEvery)
            return true;
        told = fed;
        return !going || going(static_cast<double>(fed) / kAnalysisRate);
    });
    return rises.take();
}

} // namespace finder
