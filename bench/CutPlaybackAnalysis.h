// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/CutBoundaryResult.h"
#include "bench/FileCalibration.h"
#include "offsetmap/OffsetMap.h"

#include <vector>

// Reads a recording of a film played straight across the boundaries of a map with cuts,
// the translation following the map: for each boundary inside the stretch played, where the
// translation was heard after it against where the map puts it, and how silent it was
// through a scene it lacks. The film's own bursts date the recording in film time.
class CutPlaybackAnalysis {
public:
    CutPlaybackAnalysis(const FileCalibration &film, const FileCalibration &translation);

    // The film played from filmFrom to filmTo (seconds) without a jump.
    std::vector<CutBoundaryResult> analyse(const std::vector<float> &samples, const OffsetMap &map,
                                           double filmFrom, double filmTo) const;

private:
    const FileCalibration &film_;
    const FileCalibration &translation_;
};
