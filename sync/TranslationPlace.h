// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the translation is while the movie is at moviePosition, at this differential
// (translation minus speed x movie); the speed is translation seconds per movie second. The
// rules place by the map (OffsetMap), which holds a differential per stretch of the movie;
// this is the same reckoning for one offset read off the players.
constexpr double translationPlace(double moviePosition, double differential, double speed = 1.0)
{
    return speed * moviePosition + differential;
}
