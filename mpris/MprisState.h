// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the desktop's media controls are told about the program: the film's play state,
// the film itself, and which commands would do something now.
struct MprisState {
    enum class Status { Stopped, Paused, Playing };

    Status status = Status::Stopped;
    // Changes whenever another film is opened, even one of the same name.
    int filmNumber = 0;
    QString title;
    QString filmFileName;
    // Seconds; 0 while unknown.
    double length = 0.0;
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;
    // A season's next or previous pair to go to.
    bool canGoNext = false;
    bool canGoPrevious = false;

    bool operator==(const MprisState &) const = default;
};
