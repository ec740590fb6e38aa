// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/AudioSource.h"
#include "finder/OnsetEnvelope.h"

#include <atomic>
#include <functional>
#include <future>

namespace finder {

// A track read through into its onset envelope (see trackEnvelope) on a thread of its own,
// from the moment it is made. The source is the thread's alone until the reading has been
// taken or the object is gone; going away stops the reading and waits for the thread.
class EnvelopeReading {
public:
    explicit EnvelopeReading(AudioSource &source);
    ~EnvelopeReading();
    EnvelopeReading(const EnvelopeReading &) = delete;
    EnvelopeReading &operator=(const EnvelopeReading &) = delete;

    // Seconds of the track read so far.
    double secondsRead() const { return m_read.load(); }
    // The whole envelope, once read; `waiting` is called every 100 ms until then and may
    // throw to give up. Rethrows what ended the reading (an AudioError).
    OnsetEnvelope take(const std::function<void()> &waiting);

private:
    std::atomic<double> m_read{0.0};
    std::atomic<bool> m_stop{false};
    std::future<OnsetEnvelope> m_envelope;
};

} // namespace finder
