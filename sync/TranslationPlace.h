// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the translation belongs while the movie is at moviePosition, with the stored
// differential (translation minus speed x movie) added; the speed is translation seconds
// per movie second. Every rule that places the translation goes through here.
constexpr double translationPlace(double moviePosition, double differential, double speed = 1.0)
{
    return speed * moviePosition + differential;
}
