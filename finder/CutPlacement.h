// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace finder {

// Where one run of the film ends and the next begins, in frames of the stretch looked at:
// the first run holds frames [0, end), the next frames [start, n); between them lies film
// time the translation lacks.
struct CutPlace {
    std::size_t end = 0;
    std::size_t start = 0;
};

// `before[i]` and `after[i]` say how well frame i of the film agrees with the translation
// placed by the first run's offset and by the next one's (see frameAgreement()). The cut
// goes where the sound changes over from the one to the other: the place that sums most
// agreement, with at least `minGap` frames between the runs (the film time the translation
// lacks, which the jump between the two offsets tells), and each frame of gap beyond that
// costing `gapCost`, so that only sound that agrees with neither run widens it. Where
// several places tie (a pause in the film), the middle one.
CutPlace placeCut(const std::vector<double> &before, const std::vector<double> &after,
                  std::size_t minGap, double gapCost);

} // namespace finder
