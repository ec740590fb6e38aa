// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/FileCalibration.h"
#include "bench/SignalLayout.h"

#include <optional>
#include <vector>

// How long after a start was asked for (a click of Play, a resume, a command to mpv) one
// track's first sound reached the sink. A track's first sound is seldom a burst (the film is
// silent between them), so it is taken from the first burst heard after the start, less
// the file time between where the player stood and that burst: from its first sound on the
// track plays steadily.
class ClickToSound {
public:
    struct Start {
        double at = 0.0;       // steady clock, when the start was asked for
        double position = 0.0; // where the player stood, in the file's timeline
    };

    // The first burst heard after a start: when (steady clock) and which place of the file.
    // at - position is when the track's position 0 would have been heard: two tracks'
    // difference of it is the offset heard between them, told by the recording alone.
    struct Heard {
        double at = 0.0;
        double position = 0.0;
    };

    ClickToSound(const SignalLayout::Band &band, const FileCalibration &file);

    // Per start, the first burst heard after it; nothing where none was heard within
    // `within` seconds.
    std::vector<std::optional<Heard>> firstBursts(const std::vector<float> &samples,
                                                  double firstSampleTime,
                                                  const std::vector<Start> &starts,
                                                  double within = 3.0) const;

    // samples[0] was played at firstSampleTime (steady clock). Per start, seconds from the
    // ask to the track's first sound; NaN where it was not heard within `within` seconds.
    std::vector<double> firstSounds(const std::vector<float> &samples, double firstSampleTime,
                                    const std::vector<Start> &starts, double within = 3.0) const;

private:
    SignalLayout::Band band_;
    const FileCalibration &file_;
};
