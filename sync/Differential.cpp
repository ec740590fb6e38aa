#include "sync/Differential.h"

#include "player/MediaPlayerControl.h"
#include "sync/PlaybackState.h"

#include <QAction>

double rememberDifferential(PlaybackState &state, const MediaPlayerControl &movie,
                            const MediaPlayerControl &translation)
{
    const double moviePosition = movie.getPosition();
    const double translationPosition = translation.getPosition();
    state.rememberedDifferential = translationPosition - moviePosition;
    return state.rememberedDifferential;
}

void synchronize(PlaybackState &state, const MediaPlayerControl &movie,
                 MediaPlayerControl &translation, const QAction &differentialOn,
                 const QAction &differentialOff)
{
    if (!state.movieOpen || !state.translationOpen)
        return;

    if (differentialOn.isChecked()) {
        const double duration = translation.getDuration();
        // Each bound is checked against the movie as it is at that moment: playback goes
        // on between the reads.
        const bool beforeStart = movie.getPosition() + state.rememberedDifferential < 0.0;
        const bool pastEnd = movie.getPosition() + state.rememberedDifferential > duration;
        if (beforeStart || pastEnd)
            state.rememberedDifferential = 0.0;
        translation.setPosition(movie.getPosition() + state.rememberedDifferential);
    } else if (differentialOff.isChecked()) {
        translation.setPosition(movie.getPosition());
    }
}

void chooseDifferentialOn(QAction &differentialOn, QAction &differentialOff)
{
    differentialOn.setChecked(true);
    differentialOff.setChecked(false);
}

void chooseDifferentialOff(QAction &differentialOn, QAction &differentialOff)
{
    differentialOff.setChecked(true);
    differentialOn.setChecked(false);
}

void clearDifferential(PlaybackState &state)
{
    state.rememberedDifferential = 0.0;
}
