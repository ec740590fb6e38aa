// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

struct PlaybackState;
class MediaPlayerControl;

// Putting the translation back in place every one, two or three seconds. Whoever runs the
// ticks (the window's timer, the benchmark's) keeps whether Auto is on and the interval.

// The time between ticks for "Every 1/2/3 sec"; other values are taken as the nearest.
std::chrono::milliseconds autoInterval(int everySeconds);

// One tick: the movie's position plus the stored differential (the offset of the stretch the
// movie is in), whatever the Differential menu says and without a range check; nothing
// while the movie has no position.
void autoAdjust(const PlaybackState &state, const MediaPlayerControl &movie,
                MediaPlayerControl &translation);
