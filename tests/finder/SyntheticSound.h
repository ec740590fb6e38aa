// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

// Sound made of short decaying tone bursts at random times, pitches and levels: onsets
// and a wide spectrum like a soundtrack's effects and music, defined at every instant so
// that the same sound can be heard later, sooner or faster on another track.
class BurstSound {
public:
    BurstSound(unsigned seed, double seconds, double perSecond = 5.0)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> at(0.0, seconds);
        std::uniform_real_distribution<double> pitch(std::log(120.0), std::log(3000.0));
        std::uniform_real_distribution<double> decay(0.03, 0.15);
        std::uniform_real_distribution<double> level(0.05, 0.3);
        m_bursts.resize(static_cast<std::size_t>(seconds * perSecond));
        for (Burst &b : m_bursts)
            b = {at(random), std::exp(pitch(random)), decay(random), level(random)};
        std::sort(m_bursts.begin(), m_bursts.end(),
                  [](const Burst &a, const Burst &b) { return a.start < b.start; });
    }

    // The sound at `t` seconds.
    double operator()(double t) const
    {
        double sum = 0.0;
        // Only bursts that started within their longest ring can still be heard.
        const auto first =
            std::lower_bound(m_bursts.begin(), m_bursts.end(), t - kLongestRing,
                             [](const Burst &b, double start) { return b.start < start; });
        for (auto it = first; it != m_bursts.end() && it->start <= t; ++it) {
            const Burst &b = *it;
            const double age = t - b.start;
            if (age < 0.0 || age > 5.0 * b.decay)
                continue;
            const double phase = 2.0 * std::numbers::pi * b.hz * age;
            sum += b.level * std::exp(-age / b.decay) * std::sin(phase);
        }
        return sum;
    }

private:
    static constexpr double kLongestRing = 0.75;
    struct Burst {
        double start, hz, decay, level;
    };
    std::vector<Burst> m_bursts;
};

// A track given as a function of time, sampled at the analysis rate.
class FunctionSource : public finder::AudioSource {
public:
    FunctionSource(std::function<double(double)> sound, double seconds)
        : m_sound(std::move(sound)), m_seconds(seconds)
    {
    }
    double duration() const override { return m_seconds; }
    std::vector<float> read(double start, std::size_t count) override
    {
        std::vector<float> samples(count, 0.0f);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = start + static_cast<double>(i) / finder::kAnalysisRate;
            if (t >= 0.0 && t < m_seconds)
                samples[i] = static_cast<float>(m_sound(t));
        }
        ++reads;
        return samples;
    }
    // As a file's source does, unless told it cannot: a second reader for another thread.
    std::unique_ptr<finder::AudioSource> another() const override
    {
        if (!canOpenAnother)
            return nullptr;
        return std::make_unique<FunctionSource>(m_sound, m_seconds);
    }
    int reads = 0;
    bool canOpenAnother = true;

private:
    std::function<double(double)> m_sound;
    double m_seconds;
};
