// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/CutEvidence.h"

#include "finder/AudioSource.h"
#include "finder/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace finder {
namespace {

// A placement a fraction of a sample off (a decoder's rounding) turns the phase of high
// frequencies; below 2 kHz it stays within an eighth of a turn.
constexpr double kLowestHz = 50.0;
constexpr double kHighestHz = 2000.0;
// Bins quieter than this (against the frame's loudest) carry no phase worth reading.
constexpr double kQuiet = 1e-12;

} // namespace

std::vector<double> frameAgreement(const std::vector<float> &a, const std::vector<float> &b)
{
    const std::size_t length = std::min(a.size(), b.size());
    if (length < kEvidenceFrame)
        return {};
    const std::size_t frames = (length - kEvidenceFrame) / kEvidenceHop + 1;
    std::vector<double> agreement(frames, 0.0);
    std::vector<float> window(kEvidenceFrame);
    for (std::size_t i = 0; i < kEvidenceFrame; ++i)
        window[i] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kEvidenceFrame));
    const double binHz = static_cast<double>(kAnalysisRate) / kEvidenceFrame;
    const auto low = static_cast<std::size_t>(std::ceil(kLowestHz / binHz));
    const auto high = static_cast<std::size_t>(kHighestHz / binHz);
    Fft fft(kEvidenceFrame);
    std::vector<float> fa(kEvidenceFrame), fb(kEvidenceFrame);
    for (std::size_t n = 0; n < frames; ++n) {
        const std::size_t at = n * kEvidenceHop;
        for (std::size_t i = 0; i < kEvidenceFrame; ++i) {
            fa[i] = a[at + i] * window[i];
            fb[i] = b[at + i] * window[i];
        }
        const auto sa = fft.forward(fa.data(), kEvidenceFrame);
        const auto sb = fft.forward(fb.data(), kEvidenceFrame);
        double sum = 0.0;
        for (std::size_t k = low; k <= high; ++k) {
            const std::complex<double> cross = sa[k] * std::conj(sb[k]);
            const double size = std::abs(cross);
            if (size > kQuiet)
                sum += cross.real() / size;
        }
        agreement[n] = sum / static_cast<double>(high - low + 1);
    }
    return agreement;
}

} // namespace finder
