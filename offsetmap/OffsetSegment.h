// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stretch of the film over which the translation keeps one offset: from filmStart up to,
// not including, filmEnd (seconds of film), the translation belongs at
// speed x film position + offset.
struct OffsetSegment {
    double filmStart = 0.0;
    double filmEnd = 0.0;
    double offset = 0.0;

    bool holds(double film) const { return film >= filmStart && film < filmEnd; }
    bool operator==(const OffsetSegment &) const = default;
};
