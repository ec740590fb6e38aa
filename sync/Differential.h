// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct PlaybackState;
class MediaPlayerControl;
class OffsetMap;

// The remembered differential and placing the translation by hand.

// The Differential menu's choice: Synchronization and the full-screen follow add the stored
// differential (On) or put the translation at the movie's own position (Off).
enum class DifferentialChoice { Off, On };

// Stores translation minus movie as the positions stand now and returns the stored value,
// left as it was while either player has no position. With cuts every stretch's offset
// moves by the same amount, so that the stretch the movie is in gets the one measured; in
// movie time the translation lacks, where it is silent, nothing is measured.
double rememberDifferential(PlaybackState &state, const MediaPlayerControl &movie,
                            const MediaPlayerControl &translation);

// Places the translation at the movie's position, plus the stored differential with On: the
// offset of the stretch the movie is in, or, in movie time the translation lacks, where the
// next stretch begins. An offset that would put the translation before its start or past
// its end is dropped for good, cuts and all, and the translation goes to the movie's own
// position. Nothing happens while the
// movie has no position or, with On, the translation's duration is not known.
void synchronize(PlaybackState &state, DifferentialChoice choice, const MediaPlayerControl &movie,
                 MediaPlayerControl &translation);

// What "Remembered differential" shows now: the offset of the stretch the movie is in
// (read only where the map has cuts).
double rememberedDifferentialNow(const PlaybackState &state, const MediaPlayerControl &movie);

// Differential = 0: no offset, no cuts, and the translation's own speed again.
void clearDifferential(PlaybackState &state);

// A map found from the sound (or kept in the Recent list), taken whole, as Remember would
// take an offset.
void takeFoundPlacement(PlaybackState &state, const OffsetMap &map);

// The translation player plays at the stored speed (resampled: the pitch stays true).
void playAtTranslationSpeed(const PlaybackState &state, MediaPlayerControl &translation);
