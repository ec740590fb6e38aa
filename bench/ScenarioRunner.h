#pragma once

#include "bench/BenchOptions.h"
#include "bench/FileCalibration.h"
#include "bench/MediaGenerator.h"
#include "bench/ScenarioResult.h"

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
                                                       int followSeconds,
                                                       const std::string &label);
    // Auto every second while the tracks are already in step.
    ScenarioResult autoWhileInStep(const Track &film, const Track &translation, int seconds);

private:
    const BenchOptions &options_;
};
