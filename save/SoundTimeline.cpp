// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/SoundTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace save {
namespace {

// Kernel half width at full band, in source samples, and its table's steps per sample.
constexpr int kHalfWidth = 16;
constexpr int kSteps = 256;
// A frame that starts this much later than the one before ended leaves a gap; less is the
// jitter of millisecond time stamps.
constexpr double kGapSeconds = 0.005;
// Kept band below the source's (or output's) Nyquist frequency, for the filter's slope.
constexpr double kBand = 0.95;

double blackman(double x) // x in [-1, 1]
{
    const double a = std::numbers::pi * (x + 1.0);
    return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
}

} // namespace

SoundTimeline::SoundTimeline(int rate, int channels, int outputRate, double pace)
    : m_rate(rate), m_channels(std::max(channels, 1)), m_outputRate(outputRate)
{
    m_cutoff =
        std::min(1.0, static_cast<double>(outputRate) / (rate * std::max(pace, 1.0))) * kBand;
    m_halfWidth = static_cast<int>(std::ceil(kHalfWidth / m_cutoff));
    m_kernelSteps = m_halfWidth * kSteps;
    m_kernel.resize(static_cast<std::size_t>(m_kernelSteps) + 2);
    for (int i = 0; i <= m_kernelSteps + 1; ++i) {
        const double x = static_cast<double>(i) / kSteps;
        const double sinc = x == 0.0 ? 1.0
                                     : std::sin(std::numbers::pi * m_cutoff * x) /
                                           (std::numbers::pi * m_cutoff * x);
        const double w = x >= m_halfWidth ? 0.0 : blackman(x / m_halfWidth);
        m_kernel[static_cast<std::size_t>(i)] = static_cast<float>(m_cutoff * sinc * w);
    }
}

int64_t SoundTimeline::heldFrames() const
{
    return static_cast<int64_t>((m_samples.size() - m_skip) / static_cast<std::size_t>(m_channels));
}

void SoundTimeline::append(double seconds, const float *samples, int64_t count)
{
    if (count <= 0)
        return;
    if (!m_started) {
        m_started = true;
        m_origin = seconds;
        m_first = 0;
    } else {
        const int64_t expected = m_first + heldFrames();
        const double late = seconds - (m_origin + static_cast<double>(expected) / m_rate);
        if (late > kGapSeconds) {
            const auto silent = static_cast<int64_t>(std::llround(late * m_rate));
            m_samples.insert(m_samples.end(), static_cast<std::size_t>(silent * m_channels), 0.0f);
        }
    }
    m_samples.insert(m_samples.end(), samples, samples + count * m_channels);
}

double SoundTimeline::end() const
{
    if (!m_started)
        return -std::numeric_limits<double>::infinity();
    return m_origin + static_cast<double>(m_first + heldFrames()) / m_rate;
}

double SoundTimeline::reach() const
{
    return static_cast<double>(m_halfWidth + 1) / m_rate;
}

void SoundTimeline::readInto(double start, double step, int64_t count, float gain, float *out,
                             int outChannels) const
{
    if (!m_started || count <= 0)
        return;
    const int64_t held = heldFrames();
    const float *data = m_samples.data() + m_skip;
    // Source channel for each output channel: mono to both, stereo as it is.
    auto sourceChannel = [&](int c) { return std::min(c, m_channels - 1); };
    const double samplesPerStep = step * m_rate;

    if (std::fabs(samplesPerStep - 1.0) < 1e-12) {
        // Same rate and pace: the nearest sample, off by at most half of one.
        const auto base = static_cast<int64_t>(std::llround((start - m_origin) * m_rate)) - m_first;
        for (int64_t j = 0; j < count; ++j) {
            const int64_t i = base + j;
            if (i < 0 || i >= held)
                continue;
            for (int c = 0; c < outChannels; ++c)
                out[j * outChannels + c] += gain * data[i * m_channels + sourceChannel(c)];
        }
        return;
    }

    float acc[8];
    const int channels = std::min(outChannels, 8);
    for (int64_t j = 0; j < count; ++j) {
        const double position = (start + static_cast<double>(j) * step - m_origin) * m_rate -
                                static_cast<double>(m_first);
        const auto centre = static_cast<int64_t>(std::floor(position));
        const int64_t from = centre - m_halfWidth + 1;
        const int64_t to = centre + m_halfWidth; // inclusive
        if (to < 0 || from >= held)
            continue;
        std::fill(acc, acc + 8, 0.0f);
        for (int64_t i = std::max<int64_t>(from, 0); i <= std::min(to, held - 1); ++i) {
            const double x = std::fabs(position - static_cast<double>(i)) * kSteps;
            const auto k = static_cast<std::size_t>(x);
            if (k >= static_cast<std::size_t>(m_kernelSteps))
                continue;
            const auto frac = static_cast<float>(x - static_cast<double>(k));
            const float w = m_kernel[k] + (m_kernel[k + 1] - m_kernel[k]) * frac;
            const float *frame = data + i * m_channels;
            for (int c = 0; c < m_channels && c < 8; ++c)
                acc[c] += w * frame[c];
        }
        for (int c = 0; c < channels; ++c)
            out[j * outChannels + c] += gain * acc[sourceChannel(c)];
    }
}

bool SoundTimeline::letGo(double seconds) const
{
    return m_started && m_first > 0 &&
           seconds - reach() < m_origin + static_cast<double>(m_first) / m_rate;
}

void SoundTimeline::dropBefore(double seconds)
{
    if (!m_started)
        return;
    const auto keepFrom =
        static_cast<int64_t>(std::floor((seconds - m_origin) * m_rate)) - m_halfWidth - 1;
    const int64_t drop = std::min(keepFrom - m_first, heldFrames());
    if (drop <= 0)
        return;
    m_first += drop;
    m_skip += static_cast<std::size_t>(drop * m_channels);
    // Moved down once the dropped part is the larger, so each sample moves about once.
    if (m_skip > m_samples.size() / 2) {
        m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(m_skip));
        m_skip = 0;
    }
}

} // namespace save
