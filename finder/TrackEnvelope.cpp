// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/TrackEnvelope.h"

#include "finder/OnsetRises.h"

#include <cmath>

namespace finder {
namespace {

// Long enough that seeking costs nothing beside decoding, short enough that a cancel is
// heard within a fraction of a second.
constexpr double kChunkSeconds = 30.0;

} // namespace

OnsetEnvelope trackEnvelope(AudioSource &source, const std::function<bool(double read)> &going)
{
    OnsetRises rises;
    const double length = source.duration();
    rises.reserve(static_cast<std::size_t>(length * kEnvelopeRate) + 2);
    for (double at = 0.0; at < length; at += kChunkSeconds) {
        const double part = std::min(kChunkSeconds, length - at);
        const auto from = static_cast<std::size_t>(std::llround(at * kAnalysisRate));
        const auto to = static_cast<std::size_t>(std::llround((at + part) * kAnalysisRate));
        const std::vector<float> chunk = source.read(at, to - from);
        rises.feed(chunk.data(), chunk.size());
        if (going && !going(at + part))
            break;
    }
    return rises.take();
}

} // namespace finder
