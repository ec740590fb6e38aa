// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the translation does at one moment of the film: sound from `place` on, or, through
// film time it lacks, stay silent and wait at `place`, where it sounds again once the film
// reaches the next stretch.
struct TranslationCue {
    double place = 0.0;
    bool silent = false;

    bool operator==(const TranslationCue &) const = default;
};
