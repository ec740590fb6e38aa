// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/HeardCopy.h"

#include "finder/AudioSource.h"
#include "finder/Correlation.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Every sample count and lag in this file is at this analysis rate, so dividing a lag by it gives
// seconds.
constexpr double kRate = finder::kAnalysisRate;
// The translation's copy is looked for this far either side of the film's own sound, and
// not closer than this, where the two peaks merge.
constexpr double kFarthest = 0.060;
constexpr double kMerged = 0.0025;
// A copy whose peak scores below this is reported as not found, though its lag and score are still
// filled in and printed.
constexpr double kMinScore = 9.0;
// Taps either side of the direct peak of the filter that takes the film out of what was
// heard: a millisecond covers both resamplers' colouring.
constexpr int kFilmTaps = 8;

// The stronger of the film's sound found before and after its direct peak in `heard`, from
// `nearest` seconds away out to kFarthest: the translation's copy of it.
HeardCopy copyBeside(const std::vector<float> &filmSound, const std::vector<float> &heard,
                     double directLag, double directScore, double nearest)
{
    // The two windows hold lags from `nearest` out to kFarthest on either side of the direct peak;
    // the gap around the direct peak keeps the film's own peak from being taken for its copy.
    const finder::Peak before = finder::phaseMatch(filmSound, heard, directLag - kFarthest * kRate,
                                                   directLag - nearest * kRate);
    const finder::Peak after = finder::phaseMatch(filmSound, heard, directLag + nearest * kRate,
                                                  directLag + kFarthest * kRate);
    // On equal scores the peak after the direct sound is the one chosen.
    const finder::Peak &copy = before.score > after.score ? before : after;
    HeardCopy result;
    result.found = copy.valid && copy.score >= kMinScore;
    // Signed: negative when the copy comes before the film's own sound, positive when it comes
    // after.
    result.ms = (copy.lag - directLag) / kRate * 1000.0;
    result.score = copy.score;
    result.filmScore = directScore;
    return result;
}

} // namespace

HeardCopy copyOffset(const std::vector<float> &filmSound, const std::vector<float> &listened,
                     double expectedLag)
{
    // The direct peak is looked for half a second either side of where the film's own sound is
    // expected.
    const finder::Peak direct = finder::phaseMatch(filmSound, listened, expectedLag - 0.5 * kRate,
                                                   expectedLag + 0.5 * kRate);
    // With the direct sound still in, nothing nearer than kMerged (2.5 ms) is looked at.
    return copyBeside(filmSound, listened, direct.lag, direct.score, kMerged);
}

HeardRest takeFilmOut(const std::vector<float> &filmSound, const std::vector<float> &listened,
                      double expectedLag)
{
    const finder::Peak direct = finder::phaseMatch(filmSound, listened, expectedLag - 0.5 * kRate,
                                                   expectedLag + 0.5 * kRate);
    constexpr int n = 2 * kFilmTaps + 1;
    // Tap j reads filmSound[base + i + j], so tap kFilmTaps lines up with the rounded direct lag.
    const long base = std::lround(direct.lag) - kFilmTaps;
    const auto count = static_cast<long>(listened.size());
    HeardRest rest;
    // The highest sample read is base + count + n - 2, so this keeps every read inside filmSound;
    // an invalid rest keeps db as NaN.
    if (!direct.valid || base < 0 || base + count + n > static_cast<long>(filmSound.size()))
        return rest;
    // Normal equations of the least-squares fit, summed in double: gram is the film's
    // autocorrelation over the taps, right its correlation with what was heard; the loop fills
    // only the upper triangle.
    std::array<double, n * n> gram{};
    std::array<double, n> right{};
    for (long i = 0; i < count; ++i) {
        const float *x = filmSound.data() + base + i;
        for (int j = 0; j < n; ++j) {
            right[j] += double(x[j]) * listened[i];
            for (int k = j; k < n; ++k)
                gram[j * n + k] += double(x[j]) * x[k];
        }
    }
    // Mirrors the upper triangle down and sums the diagonal, which is the film's energy under the
    // taps.
    double trace = 0.0;
    for (int j = 0; j < n; ++j) {
        trace += gram[j * n + j];
        for (int k = 0; k < j; ++k)
            gram[j * n + k] = gram[k * n + j];
    }
    // Silent film sound gives no filter to fit.
    if (trace <= 0.0)
        return rest;
    // A ridge of 1e-9 of the mean diagonal keeps the system solvable when the film's samples under
    // the taps depend on one another.
    for (int j = 0; j < n; ++j)
        gram[j * n + j] += 1e-9 * trace / n;
    // Gaussian elimination with partial pivoting.
    std::array<double, n> taps = right;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row) {
            if (std::abs(gram[row * n + col]) > std::abs(gram[pivot * n + col]))
                pivot = row;
        }
        for (int k = 0; k < n; ++k)
            std::swap(gram[col * n + k], gram[pivot * n + k]);
        std::swap(taps[col], taps[pivot]);
        for (int row = col + 1; row < n; ++row) {
            const double factor = gram[row * n + col] / gram[col * n + col];
            for (int k = col; k < n; ++k)
                gram[row * n + k] -= factor * gram[col * n + k];
            taps[row] -= factor * taps[col];
        }
    }
    // Back substitution leaves the fitted filter in taps.
    for (int col = n - 1; col >= 0; --col) {
        for (int k = col + 1; k < n; ++k)
            taps[col] -= gram[col * n + k] * taps[k];
        taps[col] /= gram[col * n + col];
    }
    // The filtered film is subtracted sample by sample; the energies of the fitted and left parts
    // give db.
    double filmPart = 0.0, restPart = 0.0;
    rest.samples.resize(listened.size());
    for (long i = 0; i < count; ++i) {
        const float *x = filmSound.data() + base + i;
        double fitted = 0.0;
        for (int j = 0; j < n; ++j)
            fitted += taps[j] * x[j];
        const double left = listened[i] - fitted;
        rest.samples[i] = static_cast<float>(left);
        filmPart += fitted * fitted;
        restPart += left * left;
    }
    // Samples are already filled here, but the rest stays invalid when the fit took out nothing.
    if (filmPart <= 0.0)
        return rest;
    rest.valid = true;
    rest.directLag = direct.lag;
    rest.filmScore = direct.score;
    // For example, a rest with a hundredth of the fitted part's energy gives -20 dB; the floor
    // keeps log10 finite when the fit is exact.
    rest.db = 10.0 * std::log10(std::max(restPart, 1e-30) / filmPart);
    return rest;
}

HeardCopy copyInRest(const std::vector<float> &filmSound, const HeardRest &rest)
{
    if (!rest.valid)
        return {};
    // Copies are looked for from 10 samples out, two beyond the filter's 8 taps, since anything
    // closer was taken out with the film.
    return copyBeside(filmSound, rest.samples, rest.directLag, rest.filmScore,
                      (kFilmTaps + 2) / kRate);
}

double beyondFilmDb(const std::vector<float> &filmSound, const std::vector<float> &listened,
                    double expectedLag)
{
    // NaN when the film's own sound could not be fitted.
    return takeFilmOut(filmSound, listened, expectedLag).db;
}
