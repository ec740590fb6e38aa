// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace save {
namespace {

// How much of the way back to unity the gain goes in one block: most of it within a
// tenth of a second at 48 kHz and 1024-sample blocks.
constexpr double kRecovery = 0.25;

double peakOf(const std::vector<float> &block)
{
    double peak = 0.0;
    for (float v : block)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

} // namespace

PeakLimiter::PeakLimiter(int channels, double ceiling)
    : m_channels(std::max(channels, 1)), m_ceiling(ceiling)
{
}

std::vector<float> PeakLimiter::push(std::vector<float> block)
{
    const double peak = peakOf(block);
    const double needed = peak > m_ceiling ? m_ceiling / peak : 1.0;
    std::vector<float> out = m_holding ? release(needed) : std::vector<float>{};
    m_held = std::move(block);
    m_holding = true;
    return out;
}

std::vector<float> PeakLimiter::finish()
{
    if (!m_holding)
        return {};
    m_holding = false;
    return release(1.0);
}

// The held block goes out with the gain moving from where it stands to what both it and the
// next block need: down as fast as the next block's peak asks, up slowly.
std::vector<float> PeakLimiter::release(double nextGain)
{
    const double peak = peakOf(m_held);
    const double heldNeeds = peak > m_ceiling ? m_ceiling / peak : 1.0;
    const double start = std::min(m_gain, heldNeeds);
    double target = std::min(heldNeeds, nextGain);
    if (target > start)
        target = start + (target - start) * kRecovery;
    const std::size_t frames = m_held.size() / static_cast<std::size_t>(m_channels);
    std::vector<float> out(m_held.size());
    for (std::size_t i = 0; i < frames; ++i) {
        const double gain =
            frames > 1 ? start + (target - start) * static_cast<double>(i) / (frames - 1) : target;
        for (int c = 0; c < m_channels; ++c) {
            const std::size_t at = i * static_cast<std::size_t>(m_channels) + c;
            out[at] = static_cast<float>(m_held[at] * std::min(gain, heldNeeds));
        }
    }
    m_gain = target;
    return out;
}

} // namespace save
