#pragma once

#include <QString>

// What the main window knows about the two files for its whole life; nothing is saved.
struct PlaybackState {
    QString movieFileName;
    QString translationFileName;
    // Once set, the open flags stay set: choosing another file replaces it in its player.
    bool movieOpen = false;
    bool translationOpen = false;
    // Translation position minus movie position, in seconds, as captured by Remember.
    double rememberedDifferential = 0.0;
};
