// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mpris/MprisState.h"

// The program as the media controls drive it. Commands that cannot be carried out now are
// simply not done.
class MprisTarget {
public:
    virtual ~MprisTarget() = default;

    virtual MprisState state() const = 0;
    // The film's position in seconds; negative when it has none.
    virtual double position() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Moves the film to `seconds`, within its length.
    virtual void moveTo(double seconds) = 0;
    // To a season's next or previous pair; a program without one does nothing.
    virtual void next() {}
    virtual void previous() {}
    virtual void raise() = 0;
    virtual void quit() = 0;
};
