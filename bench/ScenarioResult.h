// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/PlacementAnalysis.h"

#include <string>

// One line of the report.
struct ScenarioResult {
    enum class Kind {
        Placement,  // placements that have to seek: every accuracy target applies
        AutoInStep, // Auto ticks while already in step: no dropout at all
        Reference,  // the single mpv process, to check the instrument
    };
    std::string scenario;
    std::string film;
    std::string translation;
    Kind kind = Kind::Placement;
    PlacementAnalysis::Result measured;
    std::string note;
};
