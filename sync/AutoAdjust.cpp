#include "sync/AutoAdjust.h"

#include "player/MediaPlayerControl.h"
#include "sync/PlaybackState.h"

#include <QAction>
#include <QTimer>

void chooseAutoOn(QAction &autoOn, QAction &autoOff, QTimer &autoTimer)
{
    autoOn.setChecked(true);
    autoOff.setChecked(false);
    autoTimer.start();
}

void chooseAutoOff(QAction &autoOn, QAction &autoOff, QTimer &autoTimer)
{
    autoOff.setChecked(true);
    autoOn.setChecked(false);
    autoTimer.stop();
}

void chooseAutoInterval(int seconds, QAction &every1, QAction &every2, QAction &every3,
                        QTimer &autoTimer)
{
    every1.setChecked(seconds == 1);
    every2.setChecked(seconds == 2);
    every3.setChecked(seconds == 3);
    // QTimer::setInterval restarts a running timer with the new interval and leaves a
    // stopped one stopped.
    autoTimer.setInterval(seconds * 1000);
}

void autoAdjust(const PlaybackState &state, const MediaPlayerControl &movie,
                MediaPlayerControl &translation)
{
    if (state.movieOpen && state.translationOpen)
        translation.setPosition(movie.getPosition() + state.rememberedDifferential);
}
