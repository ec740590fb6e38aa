// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct PlaybackState;
class MediaPlayerControl;

// The remembered differential and placing the translation by hand.

// The Differential menu's choice: Synchronization and the full-screen follow add the stored
// differential (On) or put the translation at the movie's own position (Off).
enum class DifferentialChoice { Off, On };

// Stores translation minus movie as the positions stand now and returns the stored value,
// left as it was while either player has no position.
double rememberDifferential(PlaybackState &state, const MediaPlayerControl &movie,
                            const MediaPlayerControl &translation);

// Places the translation at the movie's position, plus the stored differential with On.
// An offset that would put the translation before its start or past its end is dropped
// for good and the translation goes to the movie's own position. Nothing happens while the
// movie has no position or, with On, the translation's duration is not known.
void synchronize(PlaybackState &state, DifferentialChoice choice, const MediaPlayerControl &movie,
                 MediaPlayerControl &translation);

// Differential = 0: no offset, and the translation's own speed again.
void clearDifferential(PlaybackState &state);

// An offset and speed found from the sound, taken as Remember would take an offset.
void takeFoundPlacement(PlaybackState &state, double differential, double speed);

// The translation player plays at the stored speed (resampled: the pitch stays true).
void playAtTranslationSpeed(const PlaybackState &state, MediaPlayerControl &translation);
