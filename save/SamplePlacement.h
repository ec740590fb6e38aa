// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "offsetmap/OffsetMap.h"

#include <cstdint>
#include <vector>

namespace save {

// Output samples [begin, end) of an encoded track take the translation from
// `translationStart` seconds on (its player's time line), `step` seconds further for each
// sample. Samples no run covers are silence.
struct SourceRun {
    int64_t begin = 0;
    int64_t end = 0;
    double translationStart = 0.0;
    double step = 0.0;

    bool operator==(const SourceRun &) const = default;
};

// Where each translation sample goes, by samples: output sample n of a track whose first
// sample is heard at film second `heardStart` (what the encoder and container add, see
// EncodedTiming) plays film second heardStart + n / rate, and there the translation that
// the map puts at that film moment. Runs for samples [first, first + count), in order.
std::vector<SourceRun> placeRuns(const OffsetMap &map, double heardStart, int rate, int64_t first,
                                 int64_t count);

} // namespace save
