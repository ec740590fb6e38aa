// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace finder {

// Every comparison of two tracks runs on mono sound at this rate: enough for the music,
// effects and voices that a film and its translation share, and cheap to correlate.
inline constexpr int kAnalysisRate = 8000;

// A file that cannot be read, has no sound or fails to decode.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A sound track read at kAnalysisRate from any point, in the player's own time line
// (0 is where a player shows 0).
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Seconds.
    virtual double duration() const = 0;
    // `count` samples starting at `start` seconds; silence wherever the track has none.
    // Throws AudioError when the track cannot be decoded.
    virtual std::vector<float> read(double start, std::size_t count) = 0;
    // The whole track from 0 on, in pieces of any size, handed to `take` in order; reading
    // stops when it returns false. By default a read() of half a minute after another; a
    // source that can decode straight through does so without seeking.
    using Sink = std::function<bool(const float *samples, std::size_t count)>;
    virtual void readThrough(const Sink &take);
    // Another reader of the same track, to be read on another thread while this one is;
    // nullptr where the source cannot make one. Throws AudioError as opening it would.
    virtual std::unique_ptr<AudioSource> another() const { return nullptr; }
};

} // namespace finder
