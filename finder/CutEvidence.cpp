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

constexpr double kLowestHz = 50.0;
constexpr double kHighestHz = 3800.0;
// Bins quieter than this carry no phase worth reading.
constexpr double kQuiet = 1e-12;
// The lag left between the two, in samples either way, and the steps it is measured in: a
// placement a fraction of a millisecond off already turns the phase of the higher
// frequencies half round.
constexpr double kMaxLag = 12.0;
constexpr double kLagStep = 0.05;
// A frame of film quieter than this (RMS, full scale 1) is silent; a frame of translation
// louder than this is not. Sound where the film is silent counts against a placement.
constexpr double kSilentFilm = 1e-4;
constexpr double kAudible = 1e-3;

double rmsOf(const std::vector<float> &samples, std::size_t at)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < kEvidenceFrame; ++i)
        sum += static_cast<double>(samples[at + i]) * samples[at + i];
    return std::sqrt(sum / kEvidenceFrame);
}

} // namespace

std::vector<double> frameAgreement(const std::vector<float> &film,
                                   const std::vector<float> &translation)
{
    const std::vector<float> &a = film;
    const std::vector<float> &b = translation;
    const std::size_t length = std::min(a.size(), b.size());
    if (length < kEvidenceFrame)
        return {};
    const std::size_t frames = (length - kEvidenceFrame) / kEvidenceHop + 1;
    std::vector<float> window(kEvidenceFrame);
    for (std::size_t i = 0; i < kEvidenceFrame; ++i)
        window[i] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kEvidenceFrame));
    const double binHz = static_cast<double>(kAnalysisRate) / kEvidenceFrame;
    const auto low = static_cast<std::size_t>(std::ceil(kLowestHz / binHz));
    const auto high = static_cast<std::size_t>(kHighestHz / binHz);
    const std::size_t bins = high - low + 1;

    // Each frame's cross spectrum with every frequency weighed alike (PHAT).
    std::vector<std::complex<float>> phases(frames * bins);
    std::vector<std::complex<double>> sum(bins);
    Fft fft(kEvidenceFrame);
    std::vector<float> fa(kEvidenceFrame), fb(kEvidenceFrame);
    for (std::size_t n = 0; n < frames; ++n) {
        const std::size_t at = n * kEvidenceHop;
        for (std::size_t i = 0; i < kEvidenceFrame; ++i) {
            fa[i] = a[at + i] * window[i];
            fb[i] = b[at + i] * window[i];
        }
        const auto sa = fft.forward(fa.data(), kEvidenceFrame);
        const std::complex<double> *sb = fft.forwardInPlace(fb.data(), kEvidenceFrame);
        for (std::size_t k = 0; k < bins; ++k) {
            const std::complex<double> cross = sa[low + k] * std::conj(sb[low + k]);
            const double size = std::sqrt(std::norm(cross));
            const std::complex<double> phase = size > kQuiet ? cross / size : 0.0;
            phases[n * bins + k] = std::complex<float>(phase);
            sum[k] += phase;
        }
    }

    // The lag left over all frames together, taken out of each frame's phases.
    auto turn = [&](std::size_t k, double lag) {
        const double w = 2.0 * std::numbers::pi * static_cast<double>(low + k) / kEvidenceFrame;
        return std::polar(1.0, -w * lag);
    };
    double bestLag = 0.0;
    double best = -1e300;
    for (double lag = -kMaxLag; lag <= kMaxLag; lag += kLagStep) {
        double total = 0.0;
        for (std::size_t k = 0; k < bins; ++k)
            total += (sum[k] * turn(k, lag)).real();
        if (total > best) {
            best = total;
            bestLag = lag;
        }
    }
    std::vector<std::complex<double>> turns(bins);
    for (std::size_t k = 0; k < bins; ++k)
        turns[k] = turn(k, bestLag);
    std::vector<double> agreement(frames, 0.0);
    for (std::size_t n = 0; n < frames; ++n) {
        if (rmsOf(a, n * kEvidenceHop) < kSilentFilm) {
            agreement[n] = rmsOf(b, n * kEvidenceHop) > kAudible ? kSoundInSilence : 0.0;
            continue;
        }
        double total = 0.0;
        for (std::size_t k = 0; k < bins; ++k)
            total += (std::complex<double>(phases[n * bins + k]) * turns[k]).real();
        agreement[n] = total / static_cast<double>(bins);
    }
    return agreement;
}

} // namespace finder
