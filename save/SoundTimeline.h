// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace save {

// A stretch of decoded sound on its player's time line, read at any moment and pace: the
// source of both the film's sound in the mix and the translation, placed by samples.
//
// Samples come in as the decoder gives them, each frame with the second its first sample is
// heard; a frame that starts later than the one before ended leaves silence between them.
// Reading between samples interpolates with a windowed sinc that also keeps out what a
// faster pace would fold down (aliasing). A read at a whole sample of the same rate and pace
// copies the samples as they are.
class SoundTimeline {
public:
    // `pace` is the largest number of source seconds read per output second (a speed above
    // 1 reads faster); it sets how much the interpolation filters.
    SoundTimeline(int rate, int channels, int outputRate, double pace = 1.0);

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }

    // `count` frames of interleaved samples whose first is heard at `seconds`.
    void append(double seconds, const float *samples, int64_t count);
    // The moment up to which sound has come in; before any, -infinity.
    double end() const;
    // Seconds of source the interpolation reads on each side of a moment.
    double reach() const;
    // Whether reading at `seconds` needs nothing more than what has come in.
    bool covers(double seconds) const { return seconds + reach() <= end(); }

    // Adds `count` output frames of `outChannels` interleaved samples, times `gain`, read
    // from `start` seconds on at `step` seconds per frame, into `out`. Silence before the
    // first sample and after the last.
    void readInto(double start, double step, int64_t count, float gain, float *out,
                  int outChannels) const;
    // Whether reading at `seconds` needs sound that has been let go already.
    bool letGo(double seconds) const;
    // Forgets what lies before `seconds` (less the interpolation's reach).
    void dropBefore(double seconds);

private:
    int64_t heldFrames() const;

    int m_rate;
    int m_channels;
    int m_outputRate;
    // Cut-off as a share of the source's band, and the kernel's half width in samples.
    double m_cutoff = 1.0;
    int m_halfWidth = 0;
    // The kernel's weights for each of kPhases places between two samples, 2 x half width
    // taps each: a read is then one plain dot product.
    std::vector<float> m_bank;

    bool m_started = false;
    // The source's own sample grid: index 0 is heard at m_origin. m_first is the index of
    // the first frame held, stored from m_skip on in m_samples (interleaved).
    double m_origin = 0.0;
    int64_t m_first = 0;
    std::size_t m_skip = 0;
    std::vector<float> m_samples;
};

} // namespace save
