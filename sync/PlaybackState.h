// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "offsetmap/OffsetMap.h"

#include <QString>

// What the main window knows about the two files for its whole life; nothing is saved.
struct PlaybackState {
    QString movieFileName;
    QString translationFileName;
    // Once set, the open flags stay set: choosing another file replaces it in its player.
    bool movieOpen = false;
    bool translationOpen = false;
    // Where the translation belongs at each moment of the movie, which every rule places
    // it by: speed x movie + the offset of the stretch the movie is in. One offset for the
    // whole movie unless a translation made for another cut was found to need one per
    // stretch. The speed is translation seconds per movie second, for a translation made
    // for a release that runs at another speed (PAL's 25 frames for a 24-frame film); the
    // translation then plays at it. At load and after Differential = 0: offset 0, speed 1.
    OffsetMap offsetMap;

    // Translation position minus speed times movie position, in seconds, as captured by
    // Remember (with speed 1 plainly translation minus movie): the offset of the stretch
    // the movie is in at moviePosition.
    double rememberedDifferential(double moviePosition) const
    {
        return offsetMap.offsetAt(moviePosition);
    }
    double translationSpeed() const { return offsetMap.speed(); }
};
