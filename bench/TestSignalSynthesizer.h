// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/SignalLayout.h"

#include <cstdint>
#include <random>
#include <vector>

// Renders a benchmark soundtrack sample by sample, from the start of the file onwards.
class TestSignalSynthesizer {
public:
    struct Options {
        SignalLayout::Band band;
        bool pilot = false; // the translation's continuous bed
        bool noiseStretches = false;
    };

    explicit TestSignalSynthesizer(const Options &options);

    // The next count samples, mono, in [-1, 1].
    std::vector<float> next(int count);

private:
    double burstAt(double secondsIntoFile) const;
    double noiseSample();

    Options options_;
    std::int64_t sampleIndex_ = 0;
    std::mt19937 random_{20240611};
    std::normal_distribution<double> white_{0.0, 1.0};
    // Two band-pass biquads in series shape the noise.
    struct Biquad {
        double b0, b1, b2, a1, a2;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double process(double x);
    };
    std::vector<Biquad> noiseFilter_;
    double noiseGain_ = 1.0;
};
