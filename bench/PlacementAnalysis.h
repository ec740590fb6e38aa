// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/BurstDetector.h"
#include "bench/FileCalibration.h"

#include <string>
#include <vector>

// Reads a recording of film and translation played together: where each track was heard,
// against where the translation was asked to be, and the gaps in the translation.
class PlacementAnalysis {
public:
    // The translation was asked to sit at film position + offset from `at` on. Times are
    // seconds on the steady clock.
    struct Placement {
        double at = 0.0;
        double offset = 0.0;
        // A start rather than a move: the translation is due there from the first sound
        // on, and what is heard before its own correction counts too.
        bool dueAtOnce = false;
    };
    // What the two players read at one moment (steady clock).
    struct Reading {
        double at = 0.0;
        double film = 0.0;
        double translation = 0.0;
    };

    struct Result {
        std::vector<double> errorsMs;             // translation heard minus where it should be
        std::vector<double> gapsMs;               // translation dropouts while it should play
        std::vector<double> gapsAfterPlacementMs; // the subset within 1.5 s of a placement
        std::vector<double> heardAfterMs;         // placement call to the change being heard
        double driftMsPerMinute = 0.0;            // over the longest stretch without placements
        double driftSpanSeconds = 0.0;
        // Per translation burst: how far the translation player's reading was from what
        // was heard, minus the same for the film player. Zero when both readings tell the
        // truth, whatever the recording's own dating; the placement error is this plus how
        // far the readings themselves were from the offset asked for.
        std::vector<double> readingSkewMs;
        int filmBursts = 0;
        int translationBursts = 0;
    };

    // One burst of a track as heard: when in the recording, and which moment of its file.
    struct Heard {
        double time = 0.0;     // recording seconds
        double position = 0.0; // the file's own timeline
    };

    PlacementAnalysis(const FileCalibration &film, const FileCalibration &translation);

    // Every burst of one band heard in the recording, placed in its file; a code read wrong
    // (a burst that agrees with no other heard near it) is left out. pace: the track is heard
    // this many times its own speed, resampled; whileCorrecting: also up to 2 % off it, where
    // the player makes up a small error by a change of speed.
    static std::vector<Heard> heard(const std::vector<float> &samples,
                                    const SignalLayout::Band &band, const FileCalibration &file,
                                    double pace = 1.0, bool whileCorrecting = false);

    // samples[0] was played at firstSampleTime (steady clock); measure until endTime.
    Result analyse(const std::vector<float> &samples, double firstSampleTime,
                   const std::vector<Placement> &placements, double endTime,
                   const std::vector<Reading> &readings = {}) const;

private:
    const FileCalibration &film_;
    const FileCalibration &translation_;
};
