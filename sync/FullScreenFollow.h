// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/Differential.h"

struct PlaybackState;
class MediaPlayerControl;

// While the movie fills the screen the user drives it with the player's own keys, out of
// reach of the window's buttons, so the translation follows the movie's notifications.
// Outside full screen both do nothing.

// Playing or paused carries over to the translation; a stopped movie leaves it alone.
void followMoviePlayState(int newState, const PlaybackState &state, const MediaPlayerControl &movie,
                          MediaPlayerControl &translation);

// The movie jumped: place the translation again, with the stored differential for On.
// No range check here; nothing while the movie has no position.
void followMoviePosition(const PlaybackState &state, DifferentialChoice choice,
                         const MediaPlayerControl &movie, MediaPlayerControl &translation);

// The same placement in any display size, for a movie moved from outside the window (the
// desktop's media controls), where the window's buttons are as far away as in full screen.
void followMovedMovie(const PlaybackState &state, DifferentialChoice choice,
                      const MediaPlayerControl &movie, MediaPlayerControl &translation);
