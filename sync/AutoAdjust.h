#pragma once

struct PlaybackState;
class MediaPlayerControl;
class QAction;
class QTimer;

// Putting the translation back in place every one, two or three seconds. Whether it runs
// is whether the timer is active, and the interval is the timer's interval; the Auto
// menu's check marks show both.

void chooseAutoOn(QAction &autoOn, QAction &autoOff, QTimer &autoTimer);
void chooseAutoOff(QAction &autoOn, QAction &autoOff, QTimer &autoTimer);

// seconds is 1, 2 or 3, the item clicked among every1, every2, every3. The interval takes
// effect at once while the timer runs and waits for the next start while it is stopped.
void chooseAutoInterval(int seconds, QAction &every1, QAction &every2, QAction &every3,
                        QTimer &autoTimer);

// One tick: the movie's position plus the stored differential, whatever the Differential
// menu says and without a range check.
void autoAdjust(const PlaybackState &state, const MediaPlayerControl &movie,
                MediaPlayerControl &translation);
