// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/TestSignalSynthesizer.h"

#include <cmath>
#include <numbers>

namespace {

// t counts from the tone's own start, so each tone's sine begins at phase 0. The raised-cosine
// gain rises from 0 to 1 over the first 2 ms and falls back over the last 2 ms, so no tone starts
// or ends with a step.
double rampedTone(double t, double frequency)
{
    using namespace SignalLayout;
    if (t < 0.0 || t >= toneLength)
        return 0.0;
    double gain = 1.0;
    if (t < toneRamp)
        gain = 0.5 - 0.5 * std::cos(std::numbers::pi * t / toneRamp);
    else if (t > toneLength - toneRamp)
        gain = 0.5 - 0.5 * std::cos(std::numbers::pi * (toneLength - t) / toneRamp);
    return gain * std::sin(2.0 * std::numbers::pi * frequency * t);
}

} // namespace

// This is direct form I. It keeps the last two inputs and outputs inside the struct, so a copied
// Biquad filters independently of the one it was copied from.
double TestSignalSynthesizer::Biquad::process(double x)
{
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

// The band-pass is centred at the geometric mean of the band edges, about 12845 Hz, with Q =
// centre / bandwidth, about 3.2. The coefficients are normalised by a0, and both stages are the
// same filter, which steepens the skirts.
TestSignalSynthesizer::TestSignalSynthesizer(const Options &options) : options_(options)
{
    using namespace SignalLayout;
    const double centre = std::sqrt(noiseLow * noiseHigh);
    const double q = centre / (noiseHigh - noiseLow);
    for (int i = 0; i < 2; ++i) {
        const double w = 2.0 * std::numbers::pi * centre / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        noiseFilter_.push_back(
            Biquad{alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0});
    }
    // Measure the filter's output level once so the noise comes out at the wanted RMS.
    double sum = 0.0;
    // The probe uses two seconds of noise, a copy of the filter and its own generator, so
    // measuring leaves the state of noiseFilter_ and random_ untouched.
    const int probe = sampleRate * 2;
    auto filter = noiseFilter_;
    std::mt19937 random(1);
    std::normal_distribution<double> white(0.0, 1.0);
    for (int i = 0; i < probe; ++i) {
        double v = white(random);
        for (auto &stage : filter)
            v = stage.process(v);
        sum += v * v;
    }
    noiseGain_ = noiseRms / std::sqrt(sum / probe);
}

// Digit 0 is the least significant. For example, at 300.43 s, t = 0.18 falls in digit 2's window
// [0.18, 0.22); 300 / 16 / 16 = 1, so that tone is firstDigit + 120 Hz. After the last tone ends
// at t = 0.28, the rest of the second is silent.
double TestSignalSynthesizer::burstAt(double secondsIntoFile) const
{
    using namespace SignalLayout;
    const double whole = std::floor(secondsIntoFile);
    const double t = secondsIntoFile - whole - burstStart;
    if (t < 0.0)
        return 0.0;
    const auto second = static_cast<long>(whole);
    if (t < toneLength)
        return rampedTone(t, options_.band.marker);
    for (int digit = 0; digit < codeDigits; ++digit) {
        const double start = codeToneStart + codeToneStep * digit;
        if (t >= start && t < start + toneLength) {
            long value = second;
            for (int i = 0; i < digit; ++i)
                value /= codeBase;
            return rampedTone(t - start,
                              digitFrequency(options_.band, static_cast<int>(value % codeBase)));
        }
    }
    return 0.0;
}

// The generator and both filter stages advance on every call, so the noise sequence depends only
// on how many samples came before.
double TestSignalSynthesizer::noiseSample()
{
    double v = white_(random_);
    for (auto &stage : noiseFilter_)
        v = stage.process(v);
    return v * noiseGain_;
}

// sampleIndex_ carries across calls, so consecutive calls continue one timeline. Time is derived
// from the index, not summed, so it never drifts. Noise is added in [0, 20) s, left out in [20,
// 40) s, and so on.
std::vector<float> TestSignalSynthesizer::next(int count)
{
    using namespace SignalLayout;
    std::vector<float> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i, ++sampleIndex_) {
        const double t = static_cast<double>(sampleIndex_) / sampleRate;
        double v = toneAmplitude * burstAt(t);
        if (options_.pilot)
            v += pilotAmplitude * std::sin(2.0 * std::numbers::pi * pilotFrequency * t);
        if (options_.noiseStretches) {
            const double noise = noiseSample(); // keep the filter running through quiet
            if (std::fmod(t, 2.0 * noiseStretch) < noiseStretch)
                v += noise;
        }
        out[static_cast<size_t>(i)] = static_cast<float>(v);
    }
    return out;
}
