// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/OnsetRises.h"

#include "finder/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace finder {
namespace {

// Samples from one frame's start to the next one's.
constexpr std::size_t kHop = kAnalysisRate / kEnvelopeRate;
// Band edges in FFT bins of 31.25 Hz: about half an octave each from 62 Hz to 4 kHz.
constexpr std::array<std::size_t, OnsetRises::kBands + 1> kEdges = {2,  3,  4,  6,  8,  11, 16,
                                                                    22, 32, 45, 64, 90, 129};
// Energy floor: well below any sound worth matching, so near-silence does not flicker.
constexpr double kFloor = 1e-7;

} // namespace

OnsetRises::OnsetRises()
{
    m_envelope.bands.assign(kBands, {});
    // A periodic Hann window, 0 at the first sample, tapering each frame so that its edges do not
    // spread energy across bins.
    for (std::size_t i = 0; i < kFrame; ++i)
        m_window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFrame));
}

void OnsetRises::reserve(std::size_t frames)
{
    for (auto &band : m_envelope.bands)
        band.reserve(frames);
}

void OnsetRises::feed(const float *samples, std::size_t count)
{
    m_pending.insert(m_pending.end(), samples, samples + count);
    std::size_t at = 0;
    // Each frame that fits whole is analysed; `at` ends at the first start not yet complete, so
    // samples from there stay pending and a frame spanning two feeds is computed once the rest
    // arrives.
    for (; at + kFrame <= m_pending.size(); at += kHop)
        frameAt(m_pending.data() + at);
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(at));
}

void OnsetRises::frameAt(const float *at)
{
    for (std::size_t i = 0; i < kFrame; ++i)
        m_frame[i] = at[i] * m_window[i];
    const std::complex<double> *spectrum = m_fft.forwardInPlace(m_frame.data(), kFrame);
    const bool first = m_envelope.frames == 0;
    for (std::size_t b = 0; b < kBands; ++b) {
        double energy = 0.0;
        // Bins from kEdges[b] up to but not including kEdges[b + 1]: the last edge, 129, is the
        // bin count of a 256-point transform, so the top band ends at the last bin.
        for (std::size_t k = kEdges[b]; k < kEdges[b + 1]; ++k)
            energy += std::norm(spectrum[k]);
        const double level = std::log(energy + kFloor);
        m_envelope.bands[b].push_back(
            first ? 0.0f : static_cast<float>(std::max(0.0, level - m_previous[b])));
        m_previous[b] = level;
    }
    ++m_envelope.frames;
}

} // namespace finder
