// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/OnsetEnvelope.h"

#include "finder/AudioSource.h"
#include "finder/Fft.h"

#include <array>
#include <cmath>
#include <numbers>

namespace finder {
namespace {

constexpr std::size_t kFrame = 256; // 32 ms
constexpr std::size_t kHop = kAnalysisRate / kEnvelopeRate;
// Band edges in FFT bins of 31.25 Hz: about half an octave each from 62 Hz to 4 kHz.
constexpr std::array<std::size_t, 13> kEdges = {2, 3, 4, 6, 8, 11, 16, 22, 32, 45, 64, 90, 129};
constexpr std::size_t kBands = kEdges.size() - 1;
// Energy floor: well below any sound worth matching, so near-silence does not flicker.
constexpr double kFloor = 1e-7;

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
    OnsetEnvelope envelope;
    if (samples.size() < kFrame)
        return envelope;
    envelope.frames = (samples.size() - kFrame) / kHop + 1;
    envelope.bands.assign(kBands, std::vector<float>(envelope.frames, 0.0f));

    std::array<float, kFrame> window{};
    for (std::size_t i = 0; i < kFrame; ++i)
        window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFrame));

    Fft fft(kFrame);
    std::array<float, kFrame> frame{};
    std::array<double, kBands> previous{};
    for (std::size_t n = 0; n < envelope.frames; ++n) {
        const float *at = samples.data() + n * kHop;
        for (std::size_t i = 0; i < kFrame; ++i)
            frame[i] = at[i] * window[i];
        const auto spectrum = fft.forward(frame.data(), kFrame);
        for (std::size_t b = 0; b < kBands; ++b) {
            double energy = 0.0;
            for (std::size_t k = kEdges[b]; k < kEdges[b + 1]; ++k)
                energy += std::norm(spectrum[k]);
            const double level = std::log(energy + kFloor);
            if (n > 0)
                envelope.bands[b][n] = static_cast<float>(std::max(0.0, level - previous[b]));
            previous[b] = level;
        }
    }
    for (auto &band : envelope.bands)
        standardise(band);
    return envelope;
}

} // namespace finder
