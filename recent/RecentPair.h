// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A film and its translation as the viewer last had them in step: the translation's place
// is speed × film position + offset, and whether "Synchronization" and the full-screen
// follow used the offset (Differential ON).
struct RecentPair {
    QString movieFileName;
    QString translationFileName;
    // Seconds, translation minus film, as Remember stores it.
    double offset = 0.0;
    // How fast the translation runs against the film; 1 unless a speed was found for it.
    double speed = 1.0;
    bool differentialOn = false;

    // The same two files, whatever was remembered for them.
    bool isSamePair(const RecentPair &other) const
    {
        return movieFileName == other.movieFileName &&
               translationFileName == other.translationFileName;
    }
    bool operator==(const RecentPair &) const = default;
};
