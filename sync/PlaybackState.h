// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the main window knows about the two files for its whole life; nothing is saved.
struct PlaybackState {
    QString movieFileName;
    QString translationFileName;
    // Once set, the open flags stay set: choosing another file replaces it in its player.
    bool movieOpen = false;
    bool translationOpen = false;
    // Translation position minus speed times movie position, in seconds, as captured by
    // Remember: with speed 1 plainly translation minus movie.
    double rememberedDifferential = 0.0;
    // Translation seconds per movie second, for a translation made for a release that runs
    // at another speed (PAL's 25 frames for a 24-frame film). The translation then plays at
    // this speed, and every rule places it at speed x movie + differential. 1 unless a
    // found speed was taken; Differential = 0 sets it back to 1.
    double translationSpeed = 1.0;
};
