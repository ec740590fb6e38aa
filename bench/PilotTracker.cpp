// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/PilotTracker.h"

#include "bench/SignalLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Three moving averages in series: a smooth low-pass of about 2 ms with deep side lobes, so
// the tone bursts next to the pilot do not leak into its level.
constexpr int averageLength = 30;

} // namespace

PilotTracker::PilotTracker(const float *samples, std::size_t count, double pace)
{
    // w is the pilot's step in radians per sample. Multiplying by pace follows a translation
    // resampled to play faster or slower, whose pilot is heard at pace times its frequency.
    const double w =
        2.0 * std::numbers::pi * SignalLayout::pilotFrequency * pace / SignalLayout::sampleRate;
    std::complex<double> phasor(1.0, 0.0);
    // Turning by -w each sample shifts the pilot to 0 Hz as a slowly varying complex value.
    // Doubling restores the amplitude, which mixing a real tone splits between two sidebands.
    const std::complex<double> step = std::polar(1.0, -w);
    std::vector<std::complex<double>> stage(count);
    for (std::size_t i = 0; i < count; ++i) {
        stage[i] = 2.0 * static_cast<double>(samples[i]) * phasor;
        phasor *= step;
        // Every 1024 samples the phasor is scaled back to length 1, so rounding in the repeated
        // products cannot make its magnitude drift.
        if ((i & 1023) == 0)
            phasor /= std::abs(phasor);
    }
    // Each pass keeps a running sum by adding the newest value and removing the one that left the
    // window. The first averageLength - 1 outputs still divide by the full length.
    for (int pass = 0; pass < 3; ++pass) {
        std::complex<double> sum(0.0, 0.0);
        std::vector<std::complex<double>> out(count);
        for (std::size_t i = 0; i < count; ++i) {
            sum += stage[i];
            if (i >= static_cast<std::size_t>(averageLength))
                sum -= stage[i - averageLength];
            out[i] = sum / static_cast<double>(averageLength);
        }
        stage.swap(out);
    }
    // Each pass delays by (30 - 1) / 2 = 14.5 samples, so three passes delay by 43.5. indexOf adds
    // this delay and timeOf subtracts it, so times refer to the recording.
    delay_ = 3.0 * (averageLength - 1) / 2.0 / SignalLayout::sampleRate;
    envelope_.reserve(count / decimation + 1);
    // Every fourth filtered value is kept: a count of 10 keeps indexes 0, 4 and 8.
    for (std::size_t i = 0; i < count; i += decimation)
        envelope_.emplace_back(stage[i]);
    // The pilot's level as heard: the median over the recording, which is mostly pilot.
    std::vector<float> levels;
    // One value in 16, one per 64 samples, is enough for the median. nth_element places the middle
    // value without a full sort. An empty recording leaves nominal_ at 0.
    for (std::size_t i = 0; i < envelope_.size(); i += 16)
        levels.push_back(std::abs(envelope_[i]));
    if (!levels.empty()) {
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        nominal_ = levels[levels.size() / 2];
    }
}

std::size_t PilotTracker::indexOf(double seconds) const
{
    const double index = (seconds + delay_) * SignalLayout::sampleRate / decimation;
    // The index is clamped to [0, size], so it can serve as an exclusive end. Times before the
    // start give 0, and times past the end give size.
    return static_cast<std::size_t>(std::clamp(index, 0.0, static_cast<double>(envelope_.size())));
}

double PilotTracker::timeOf(std::size_t index) const
{
    return static_cast<double>(index) * decimation / SignalLayout::sampleRate - delay_;
}

std::vector<PilotTracker::Gap> PilotTracker::gaps(double from, double to, double minLength) const
{
    std::vector<Gap> out;
    const auto end = indexOf(to);
    const float half = static_cast<float>(0.5 * nominal_);
    // A gap is a stretch below half the median level. It counts only if it somewhere falls below a
    // quarter, so shallow dips are passed over.
    const float deep = static_cast<float>(0.25 * nominal_);
    // Before the translation is first heard and after it was last heard it is not playing.
    std::size_t i = indexOf(from);
    while (i < end && std::abs(envelope_[i]) < half)
        ++i;
    for (; i < end; ++i) {
        if (std::abs(envelope_[i]) >= half)
            continue;
        std::size_t j = i;
        bool reachesDeep = false;
        while (j < end && std::abs(envelope_[j]) < half) {
            reachesDeep = reachesDeep || std::abs(envelope_[j]) < deep;
            ++j;
        }
        const double length = timeOf(j) - timeOf(i);
        // A stretch still below half when end is reached is not counted, because its end is not
        // seen.
        if (reachesDeep && length >= minLength && j < end)
            out.push_back({timeOf(i), length});
        i = j;
    }
    return out;
}

double PilotTracker::firstChange(double from, double to) const
{
    // lag is 2 ms in envelope steps, the distance across which phase is compared. Starting at lag
    // or later keeps i - lag in range.
    const auto lag = static_cast<std::size_t>(0.002 * SignalLayout::sampleRate / decimation);
    const float half = static_cast<float>(0.5 * nominal_);
    const auto end = indexOf(to);
    for (std::size_t i = std::max(indexOf(from), lag); i < end; ++i) {
        if (std::abs(envelope_[i]) < half) {
            // Heard again where the pilot comes back.
            while (i < envelope_.size() && std::abs(envelope_[i]) < half)
                ++i;
            return timeOf(i);
        }
        // The argument of the product with the conjugate is the phase turn over lag. More than 0.3
        // rad, where the earlier value was at full level, marks a jump. It is dated to the middle
        // of the lag.
        const float turn = std::abs(std::arg(envelope_[i] * std::conj(envelope_[i - lag])));
        if (turn > 0.3f && std::abs(envelope_[i - lag]) >= half)
            return timeOf(i - lag / 2);
    }
    return -1.0;
}

double PilotTracker::peakLevel(double from, double to) const
{
    float peak = 0.0f;
    for (std::size_t i = indexOf(from), end = indexOf(to); i < end; ++i)
        peak = std::max(peak, std::abs(envelope_[i]));
    // Dividing by nominal_ makes 1.0 the pilot's usual level. With no level measured, 0 is
    // returned.
    return nominal_ > 0.0 ? peak / nominal_ : 0.0;
}
