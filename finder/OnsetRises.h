// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/Fft.h"
#include "finder/OnsetEnvelope.h"

#include <array>
#include <cstddef>
#include <vector>

namespace finder {

// The raw rises of an onset envelope, computed over sound fed in pieces: a whole track can
// be read through in chunks and still give one continuous envelope, frame n starting at
// sample n * (kAnalysisRate / kEnvelopeRate) of everything fed.
class OnsetRises {
public:
    OnsetRises();

    // Room for this many frames in all, so that a long track grows no copies.
    void reserve(std::size_t frames);
    void feed(const float *samples, std::size_t count);
    // The frames so far, one rise per band, not standardised.
    const OnsetEnvelope &envelope() const { return m_envelope; }
    OnsetEnvelope take() { return std::move(m_envelope); }

    static constexpr std::size_t kFrame = 256; // 32 ms
    static constexpr std::size_t kBands = 12;

private:
    void frameAt(const float *at);

    OnsetEnvelope m_envelope;
    Fft m_fft{kFrame};
    std::array<float, kFrame> m_window{};
    std::array<float, kFrame> m_frame{};
    std::array<double, kBands> m_previous{};
    // Samples fed but not yet past: the next frame starts at the first.
    std::vector<float> m_pending;
};

} // namespace finder
