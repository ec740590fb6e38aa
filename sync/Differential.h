#pragma once

struct PlaybackState;
class MediaPlayerControl;
class QAction;

// The remembered differential and placing the translation by hand. The Differential menu's
// ON and OFF items carry the choice in their check marks.

// Stores translation minus movie as the positions stand now and returns the new value.
// A player without a position (-1) enters the difference as it is.
double rememberDifferential(PlaybackState &state, const MediaPlayerControl &movie,
                            const MediaPlayerControl &translation);

// Places the translation at the movie's position, plus the stored differential while ON is
// checked. An offset that would put the translation before its start or past its end is
// dropped for good and the translation goes to the movie's own position.
void synchronize(PlaybackState &state, const MediaPlayerControl &movie,
                 MediaPlayerControl &translation, const QAction &differentialOn,
                 const QAction &differentialOff);

void chooseDifferentialOn(QAction &differentialOn, QAction &differentialOff);
void chooseDifferentialOff(QAction &differentialOn, QAction &differentialOff);
void clearDifferential(PlaybackState &state);
