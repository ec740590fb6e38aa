// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/Differential.h"

#include "player/MediaPlayerControl.h"
#include "sync/PlaybackState.h"
#include "sync/PlayerReadings.h"
#include "sync/TranslationPlace.h"

double rememberDifferential(PlaybackState &state, const MediaPlayerControl &movie,
                            const MediaPlayerControl &translation)
{
    const double moviePosition = movie.getPosition();
    const double translationPosition = translation.getPosition();
    if (hasPosition(moviePosition) && hasPosition(translationPosition))
        state.rememberedDifferential = translationPosition - state.translationSpeed * moviePosition;
    return state.rememberedDifferential;
}

void synchronize(PlaybackState &state, DifferentialChoice choice, const MediaPlayerControl &movie,
                 MediaPlayerControl &translation)
{
    if (!state.movieOpen || !state.translationOpen)
        return;

    if (choice == DifferentialChoice::On) {
        const double duration = translation.getDuration();
        if (!hasDuration(duration))
            return;
        // Each bound is checked against the movie as it is at that moment: playback goes
        // on between the reads.
        const double forStart = movie.getPosition();
        if (!hasPosition(forStart))
            return;
        const bool beforeStart =
            translationPlace(forStart, state.rememberedDifferential, state.translationSpeed) < 0.0;
        const double forEnd = movie.getPosition();
        if (!hasPosition(forEnd))
            return;
        const bool pastEnd = translationPlace(forEnd, state.rememberedDifferential,
                                              state.translationSpeed) > duration;
        const double moviePosition = movie.getPosition();
        if (!hasPosition(moviePosition))
            return;
        if (beforeStart || pastEnd)
            state.rememberedDifferential = 0.0;
        translation.setPosition(
            translationPlace(moviePosition, state.rememberedDifferential, state.translationSpeed));
    } else {
        const double moviePosition = movie.getPosition();
        if (hasPosition(moviePosition))
            translation.setPosition(translationPlace(moviePosition, 0.0, state.translationSpeed));
    }
}

void clearDifferential(PlaybackState &state)
{
    state.rememberedDifferential = 0.0;
    state.translationSpeed = 1.0;
}

void takeFoundPlacement(PlaybackState &state, double differential, double speed)
{
    state.rememberedDifferential = differential;
    state.translationSpeed = speed;
}

void playAtTranslationSpeed(const PlaybackState &state, MediaPlayerControl &translation)
{
    translation.setSpeed(state.translationSpeed);
}
