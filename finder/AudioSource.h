// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace finder {

// Every comparison of two tracks runs on mono sound at this rate: enough for the music,
// effects and voices that a film and its translation share, and cheap to correlate.
inline constexpr int kAnalysisRate = 8000;

// Why a file's sound could not be read, in kinds a window can say in its viewer's own
// language.
enum class ReadProblem {
    Other, // FFmpeg's own words in the error's reason, when it gave any
    NotThere,
    PermissionDenied,
    InputOutput,
    NoSoundTrack,
    CannotDecode,
};

// A file that cannot be read, has no sound or fails to decode: said plainly in English, and
// in the parts a window says in its viewer's language.
class AudioError : public std::runtime_error {
public:
    explicit AudioError(const std::string &english, ReadProblem problem = ReadProblem::Other,
                        std::string path = {}, std::string reason = {})
        : std::runtime_error(english), problem(problem), path(std::move(path)),
          reason(std::move(reason))
    {
    }

    ReadProblem problem;
    // The file, when known.
    std::string path;
    std::string reason;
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
