// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace finder {

// Where a few seconds of film were heard in the translation, to about 10 ms: the offset is
// translation position minus speed times film position.
struct BlockMatch {
    double filmStart = 0.0;
    double filmEnd = 0.0;
    bool found = false;
    double offset = 0.0;
    double score = 0.0;

    double filmCentre() const { return 0.5 * (filmStart + filmEnd); }
};

} // namespace finder
