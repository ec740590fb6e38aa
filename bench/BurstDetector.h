// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/SignalLayout.h"

#include <complex>
#include <cstddef>
#include <vector>

// Finds the tone bursts of one band in mono PCM at SignalLayout::sampleRate. The marker is
// found with a sliding sum of the demodulated signal, then placed to a fraction of a sample
// by the peak of the matched filter (the exact burst shape), and the four code tones after it
// are read by which of the sixteen code frequencies carries the most energy.
class BurstDetector {
public:
    struct Burst {
        double time = 0.0;  // seconds, in the timeline of the samples given
        long second = -1;   // the second of its file that the burst marks
        double level = 0.0; // matched-filter peak over that of a clean burst at full level
    };

    // pace: the file is heard this many times its own speed, resampled as the translation
    // player plays a speed found from the sound (every tone higher, every length shorter).
    explicit BurstDetector(const SignalLayout::Band &band, double pace = 1.0);

    // startTime is the time of samples[0].
    std::vector<Burst> detect(const float *samples, std::size_t count, double startTime) const;

private:
    double matchedMagnitude(const float *at, const std::vector<std::complex<double>> &shape) const;
    bool refine(const float *samples, std::size_t count, long coarse, Burst &burst) const;
    long readCode(const float *samples, std::size_t count, long onset) const;

    SignalLayout::Band band_;
    double pace_;
    int length_;
    std::vector<double> envelope_;
    std::vector<std::complex<double>> marker_;
    std::vector<std::vector<std::complex<double>>> digits_;
    double matchedNominal_ = 0.0;
    double slidingNominal_ = 0.0;
    // The matched filter half a tone away from its peak, over the peak: a burst cut short by
    // a seek or a gap has another shape and is not taken.
    double halfwayRatio_ = 0.0;
};
