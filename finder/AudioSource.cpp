// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace finder {

void AudioSource::readThrough(const Sink &take)
{
    // Long enough that seeking costs nothing beside decoding.
    constexpr double kChunkSeconds = 30.0;
    const double length = duration();
    // A zero-length track reads nothing and never calls take.
    for (double at = 0.0; at < length; at += kChunkSeconds) {
        const double part = std::min(kChunkSeconds, length - at);
        // Both bounds are rounded from absolute times, so the chunks meet exactly with no sample
        // dropped or repeated; at 8000 Hz a full 30 s chunk is 240000 samples.
        const auto from = static_cast<std::size_t>(std::llround(at * kAnalysisRate));
        const auto to = static_cast<std::size_t>(std::llround((at + part) * kAnalysisRate));
        const std::vector<float> chunk = read(at, to - from);
        if (!take(chunk.data(), chunk.size()))
            return;
    }
}

} // namespace finder
