// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

// Follows the translation's quiet pilot tone through a recording. A stretch where the pilot
// fades away is a gap in what is heard; a jump of its phase without a gap shows the moment
// the translation went on from another place.
class PilotTracker {
public:
    struct Gap {
        double start = 0.0; // seconds, in the recording's timeline
        double length = 0.0;
    };

    // pace: the translation is heard this many times its own speed, resampled.
    PilotTracker(const float *samples, std::size_t count, double pace = 1.0);

    // Gaps of at least minLength that lie inside [from, to], once the pilot has been heard.
    std::vector<Gap> gaps(double from, double to, double minLength = 0.001) const;
    // The first moment after from where the pilot jumps in phase or, if it stops, comes back;
    // negative if nothing changes before to.
    double firstChange(double from, double to) const;
    double nominalLevel() const { return nominal_; }
    // The pilot's loudest moment inside [from, to], over its level as heard while it plays:
    // how much of the translation leaks through a stretch where it is to be silent.
    double peakLevel(double from, double to) const;

private:
    std::size_t indexOf(double seconds) const;
    double timeOf(std::size_t index) const;

    static constexpr int decimation = 4;
    std::vector<std::complex<float>> envelope_; // one value per `decimation` samples
    double nominal_ = 0.0;
    double delay_ = 0.0; // of the smoothing, in seconds
};
