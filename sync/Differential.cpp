#include "sync/Differential.h"

#include "player/MediaPlayerControl.h"
#include "sync/PlaybackState.h"
#include "sync/TranslationPlace.h"

double rememberDifferential(PlaybackState &state, const MediaPlayerControl &movie,
                            const MediaPlayerControl &translation)
{
    const double moviePosition = movie.getPosition();
    const double translationPosition = translation.getPosition();
    state.rememberedDifferential = translationPosition - moviePosition;
    return state.rememberedDifferential;
}

void synchronize(PlaybackState &state, DifferentialChoice choice, const MediaPlayerControl &movie,
                 MediaPlayerControl &translation)
{
    if (!state.movieOpen || !state.translationOpen)
        return;

    if (choice == DifferentialChoice::On) {
        const double duration = translation.getDuration();
        // Each bound is checked against the movie as it is at that moment: playback goes
        // on between the reads.
        const bool beforeStart =
            translationPlace(movie.getPosition(), state.rememberedDifferential) < 0.0;
        const bool pastEnd =
            translationPlace(movie.getPosition(), state.rememberedDifferential) > duration;
        if (beforeStart || pastEnd)
            state.rememberedDifferential = 0.0;
        translation.setPosition(
            translationPlace(movie.getPosition(), state.rememberedDifferential));
    } else {
        translation.setPosition(translationPlace(movie.getPosition(), 0.0));
    }
}

void clearDifferential(PlaybackState &state)
{
    state.rememberedDifferential = 0.0;
}
