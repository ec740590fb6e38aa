// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/SoundTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace save {
namespace {

// Kernel half width at full band, in source samples, and the places between two samples it
// is laid out for: a read is off by at most half of 1/2048 of a sample (11 ns at 44.1 kHz).
constexpr int kHalfWidth = 16;
constexpr int kPhases = 2048;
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
    const int taps = 2 * m_halfWidth;
    m_bank.resize(static_cast<std::size_t>(kPhases + 1) * static_cast<std::size_t>(taps));
    for (int phase = 0; phase <= kPhases; ++phase) {
        const double fraction = static_cast<double>(phase) / kPhases;
        for (int t = 0; t < taps; ++t) {
            // Tap t reads the sample this far before the place read.
            const double x = fraction + m_halfWidth - 1 - t;
            const double a = std::numbers::pi * m_cutoff * x;
            const double sinc = x == 0.0 ? 1.0 : std::sin(a) / a;
            const double w = std::fabs(x) >= m_halfWidth ? 0.0 : blackman(x / m_halfWidth);
            m_bank[static_cast<std::size_t>(phase * taps + t)] =
                static_cast<float>(m_cutoff * sinc * w);
        }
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

    const int taps = 2 * m_halfWidth;
    for (int64_t j = 0; j < count; ++j) {
        const double position = (start + static_cast<double>(j) * step - m_origin) * m_rate -
                                static_cast<double>(m_first);
        const double floor = std::floor(position);
        const auto phase = static_cast<int>(std::lround((position - floor) * kPhases));
        const auto centre = static_cast<int64_t>(floor);
        const int64_t first = centre - m_halfWidth + 1;
        const int from = static_cast<int>(std::clamp<int64_t>(-first, 0, taps));
        const int to = static_cast<int>(std::clamp<int64_t>(held - first, 0, taps));
        if (from >= to)
            continue;
        const float *w = m_bank.data() + static_cast<std::ptrdiff_t>(phase) * taps;
        const float *x = data + first * m_channels;
        float *o = out + j * outChannels;
        if (m_channels == 1) {
            // Four sums side by side: the additions need not wait on each other.
            float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            int t = from;
            for (; t + 4 <= to; t += 4) {
                s0 += w[t] * x[t];
                s1 += w[t + 1] * x[t + 1];
                s2 += w[t + 2] * x[t + 2];
                s3 += w[t + 3] * x[t + 3];
            }
            for (; t < to; ++t)
                s0 += w[t] * x[t];
            const float v = gain * ((s0 + s1) + (s2 + s3));
            for (int c = 0; c < outChannels; ++c)
                o[c] += v;
        } else {
            float left = 0, right = 0;
            for (int t = from; t < to; ++t) {
                left += w[t] * x[2 * t];
                right += w[t] * x[2 * t + 1];
            }
            o[0] += gain * left;
            if (outChannels > 1)
                o[1] += gain * right;
        }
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
