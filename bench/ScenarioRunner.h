// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/BenchOptions.h"
#include "bench/CutBoundaryResult.h"
#include "bench/FileCalibration.h"
#include "bench/MediaGenerator.h"
#include "bench/Report.h"
#include "bench/ScenarioResult.h"
#include "offsetmap/OffsetMap.h"

#include <vector>

class PlayerPair;

// Plays the scenarios through the window's players and rules while recording the sink.
class ScenarioRunner {
public:
    struct Track {
        MediaGenerator::Media media;
        FileCalibration calibration;
    };

    explicit ScenarioRunner(const BenchOptions &options);

    // Remember with the tracks roughly in step, move the translation away, Synchronization,
    // play; then, if followSeconds > 0, move the film in full screen and play on.
    std::vector<ScenarioResult> rememberAndSynchronize(const Track &film, const Track &translation,
                                                       double roughOffset, int playSeconds,
                                                       int followSeconds, const std::string &label);
    // Auto every second while the tracks are already in step.
    ScenarioResult autoWhileInStep(const Track &film, const Track &translation, int seconds);

    // Play with both at their start, then Stop and Play again: each start heard in step.
    std::vector<ScenarioResult> playFromStart(const Track &film, const Track &translation,
                                              int playSeconds);
    // Brought in step by Synchronization, then paused and resumed `cycles` times, from the
    // window's buttons or as the film in full screen that the translation follows: the
    // offset heard before the first pause and after the last resume.
    std::vector<ScenarioResult> pauseCycles(const Track &film, const Track &translation, int cycles,
                                            bool fullScreen, int playSeconds);

    // Click to sound, each start after the sound server has stood idle: a pair opened
    // afresh and Play, then Pause and Play, then Stop and Play, `cycles` times. One entry per
    // kind of start, in that order.
    // filmStandsAt: where the film player stood before its first Play, for the reference.
    std::vector<Report::Starts> clickToSound(const Track &film, const Track &translation,
                                             int cycles, double &filmStandsAt);

    // A translation made for another cut of the film, and the stretch of film played across
    // its boundaries.
    struct CutCase {
        std::string name;
        OffsetMap map;
        double filmFrom = 0.0;
        double filmTo = 0.0;
    };
    // The map used as found ("Use it", Differential ON) while the film plays from a few
    // seconds before filmFrom straight on to filmTo: each boundary as heard.
    std::vector<CutBoundaryResult> playAcrossCuts(const Track &film, const Track &translation,
                                                  const CutCase &cutCase);

private:
    const BenchOptions &options_;
};
