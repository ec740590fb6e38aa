// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/BurstDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Multiplies the envelope by a unit phasor that turns backwards at the given frequency, so
// correlating samples with it gives the complex amplitude of that frequency, weighted the way a
// real burst rises and falls.
std::vector<std::complex<double>> shapedTone(const std::vector<double> &envelope, double frequency)
{
    std::vector<std::complex<double>> out(envelope.size());
    const double w = 2.0 * std::numbers::pi * frequency / SignalLayout::sampleRate;
    for (std::size_t k = 0; k < envelope.size(); ++k)
        out[k] = envelope[k] * std::polar(1.0, -w * static_cast<double>(k));
    return out;
}

} // namespace

BurstDetector::BurstDetector(const SignalLayout::Band &band, double pace)
    : band_{band.marker * pace, band.firstDigit * pace, band.digitStep * pace}, pace_(pace),
      length_(
          static_cast<int>(std::lround(SignalLayout::toneLength / pace * SignalLayout::sampleRate)))
{
    using namespace SignalLayout;
    envelope_.resize(static_cast<std::size_t>(length_));
    double sum = 0.0, sumSquares = 0.0;
    for (int k = 0; k < length_; ++k) {
        // t is the time within the tone as the file has it, so the ramps shrink along with the
        // tone.
        const double t = static_cast<double>(k) / sampleRate * pace;
        double gain = 1.0;
        // A raised-cosine ramp of toneRamp seconds at each end, with full gain between the two
        // ramps.
        if (t < toneRamp)
            gain = 0.5 - 0.5 * std::cos(std::numbers::pi * t / toneRamp);
        else if (t > toneLength - toneRamp)
            gain = 0.5 - 0.5 * std::cos(std::numbers::pi * (toneLength - t) / toneRamp);
        envelope_[static_cast<std::size_t>(k)] = gain;
        sum += gain;
        sumSquares += gain * gain;
    }
    marker_ = shapedTone(envelope_, band_.marker);
    for (int d = 0; d < codeBase; ++d)
        digits_.push_back(shapedTone(envelope_, digitFrequency(band_, d)));
    // For a clean tone of toneAmplitude, the cosine's half amplitude times the envelope's weight
    // gives the expected matched-filter peak and the expected sliding-sum peak; levels and
    // thresholds are measured against these.
    matchedNominal_ = toneAmplitude / 2.0 * sumSquares;
    slidingNominal_ = toneAmplitude / 2.0 * sum;
    // The envelope's overlap with itself shifted by half a tone, over its overlap unshifted: the
    // matched-filter value expected half a tone either side of a whole burst's peak.
    double halfway = 0.0;
    for (int k = 0; k + length_ / 2 < length_; ++k)
        halfway += envelope_[static_cast<std::size_t>(k)] *
                   envelope_[static_cast<std::size_t>(k + length_ / 2)];
    halfwayRatio_ = halfway / sumSquares;
}

double BurstDetector::matchedMagnitude(const float *at,
                                       const std::vector<std::complex<double>> &shape) const
{
    double re = 0.0, im = 0.0;
    for (std::size_t k = 0; k < shape.size(); ++k) {
        re += at[k] * shape[k].real();
        im += at[k] * shape[k].imag();
    }
    return std::hypot(re, im);
}

bool BurstDetector::refine(const float *samples, std::size_t count, long coarse, Burst &burst) const
{
    // The search covers 3 ms either side of the coarse peak; at 48000 samples per second that is
    // 144 samples.
    const long span = static_cast<long>(0.003 * SignalLayout::sampleRate);
    const long last = static_cast<long>(count) - length_ - 1;
    // Positions where the tone would not fit in the samples read as 0, so a search near either end
    // stays inside the buffer.
    auto magnitudeAt = [&](long n) {
        return (n < 0 || n > last) ? 0.0 : matchedMagnitude(samples + n, marker_);
    };
    long best = coarse;
    double bestValue = -1.0;
    // The search first steps in 8s to find roughly where the peak is, then checks every sample
    // within 8 of that point.
    for (long n = coarse - span; n <= coarse + span; n += 8) {
        const double v = magnitudeAt(n);
        if (v > bestValue) {
            bestValue = v;
            best = n;
        }
    }
    const long around = best;
    for (long n = around - 8; n <= around + 8; ++n) {
        const double v = magnitudeAt(n);
        if (v > bestValue) {
            bestValue = v;
            best = n;
        }
    }
    // A peak on the edge has no neighbour on one side to fit a curve through, so it is not taken.
    if (best <= 0 || best >= last)
        return false;
    const double left = magnitudeAt(best - 1), right = magnitudeAt(best + 1);
    const double curvature = left - 2.0 * bestValue + right;
    // The vertex of the parabola through the three values: with left 8, peak 10 and right 9 the
    // curvature is -3 and the fraction is 0.5·(8−9)/(−3) ≈ +0.17, toward the right.
    const double fraction = curvature < 0.0 ? 0.5 * (left - right) / curvature : 0.0;
    burst.time = (static_cast<double>(best) + fraction) / SignalLayout::sampleRate;
    burst.level = bestValue / matchedNominal_;
    // Bursts far weaker or stronger than a clean one at full level are taken for noise or overlap.
    if (burst.level < 0.3 || burst.level > 1.6)
        return false;
    for (const long side : {best - length_ / 2, best + length_ / 2}) {
        const double ratio = magnitudeAt(side) / bestValue;
        if (std::abs(ratio - halfwayRatio_) > 0.1)
            return false;
    }
    return true;
}

// Each digit is read at its own offset after the onset, scaled by pace; the first digit is the
// least significant. With a base of 16, digits 3, 0, 1, 0 give 3 + 1·256 = 259.
long BurstDetector::readCode(const float *samples, std::size_t count, long onset) const
{
    using namespace SignalLayout;
    long code = 0, scale = 1;
    for (int digit = 0; digit < codeDigits; ++digit) {
        const long at =
            onset + std::lround((codeToneStart + codeToneStep * digit) / pace_ * sampleRate);
        // A code that runs past the samples gives -1, and the burst is dropped.
        if (at < 0 || at + length_ >= static_cast<long>(count))
            return -1;
        double best = 0.0, second = 0.0;
        int value = -1;
        for (int d = 0; d < codeBase; ++d) {
            const double v = matchedMagnitude(samples + at, digits_[static_cast<std::size_t>(d)]);
            if (v > best) {
                second = best;
                best = v;
                value = d;
            } else if (v > second) {
                second = v;
            }
        }
        // The strongest frequency must reach 0.15 of a clean burst's level and be three times the
        // runner-up; otherwise the whole code is unread.
        if (best < 0.15 * matchedNominal_ || best < 3.0 * second)
            return -1;
        code += value * scale;
        scale *= codeBase;
    }
    return code;
}

std::vector<BurstDetector::Burst> BurstDetector::detect(const float *samples, std::size_t count,
                                                        double startTime) const
{
    std::vector<Burst> found;
    const auto n = static_cast<long>(count);
    // With fewer samples than two tone lengths, no burst is searched for.
    if (n < 2L * length_)
        return found;
    // Sliding sum of the signal turned down to 0 Hz at the marker frequency.
    const double w = 2.0 * std::numbers::pi * band_.marker / SignalLayout::sampleRate;
    std::vector<std::complex<double>> turned(count);
    std::complex<double> phasor(1.0, 0.0);
    const std::complex<double> step = std::polar(1.0, -w);
    for (long i = 0; i < n; ++i) {
        // Turning the signal so the marker sits at 0 Hz lets a plain running sum act as a filter
        // for it. The phasor is rescaled to length 1 every 1024 samples so rounding does not make
        // it grow or fade.
        turned[static_cast<std::size_t>(i)] = static_cast<double>(samples[i]) * phasor;
        phasor *= step;
        if ((i & 1023) == 0)
            phasor /= std::abs(phasor);
    }
    const long windows = n - length_;
    std::vector<float> sliding(static_cast<std::size_t>(windows));
    std::complex<double> sum(0.0, 0.0);
    for (long i = 0; i < length_; ++i)
        sum += turned[static_cast<std::size_t>(i)];
    // Each step adds the sample entering the window and removes the one leaving it, so every
    // window costs one addition whatever its length.
    for (long i = 0; i < windows; ++i) {
        sliding[static_cast<std::size_t>(i)] = static_cast<float>(std::abs(sum));
        sum += turned[static_cast<std::size_t>(i + length_)] - turned[static_cast<std::size_t>(i)];
    }
    const float threshold = static_cast<float>(0.3 * slidingNominal_);
    for (long i = 0; i < windows; ++i) {
        const float v = sliding[static_cast<std::size_t>(i)];
        if (v < threshold)
            continue;
        bool isPeak = true;
        // Within one tone length, a peak must be above every earlier value and at least equal to
        // every later one, so a flat top is taken only at its first sample.
        for (long j = std::max(0L, i - length_); j < std::min(windows, i + length_) && isPeak; ++j)
            isPeak = j < i ? sliding[static_cast<std::size_t>(j)] < v
                           : sliding[static_cast<std::size_t>(j)] <= v;
        if (!isPeak)
            continue;
        Burst burst;
        if (refine(samples, count, i, burst)) {
            // The code is read from the onset rounded to a whole sample; startTime is added only
            // afterwards, because readCode works in sample indices.
            const long onset = std::lround(burst.time * SignalLayout::sampleRate);
            burst.second = readCode(samples, count, onset);
            if (burst.second >= 0) {
                burst.time += startTime;
                found.push_back(burst);
            }
        }
        // After a candidate peak, the next tone length is skipped, so one burst is not taken
        // twice.
        i += length_;
    }
    return found;
}
