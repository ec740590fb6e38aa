// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/ChildProcess.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records what a PulseAudio sink plays, through parec on the sink's monitor, as mono float
// at SignalLayout::sampleRate. It also keeps when each block arrived on the steady clock, so
// that a moment of the recording can be set against the moment the benchmark did something.
class SinkRecorder {
public:
    SinkRecorder() = default;
    SinkRecorder(const SinkRecorder &) = delete;
    SinkRecorder &operator=(const SinkRecorder &) = delete;
    ~SinkRecorder();

    bool start(const std::string &sinkName);
    void stop();

    // Valid after stop().
    const std::vector<float> &samples() const { return samples_; }
    // Seconds on the steady clock (see steadyNow) when sample 0 was played into the sink.
    double firstSampleSteadyTime() const { return firstSampleTime_; }
    std::size_t samplesSoFar() const { return sampleCount_.load(); }

    static double steadyNow();
    // The machine's load over the last minute, as the kernel tells it.
    static std::string loadAverage();

private:
    void readLoop();

    ChildProcess parec_;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<float> samples_;
    std::atomic<std::size_t> sampleCount_{0};
    double firstSampleTime_ = 1e300;
};
