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
    if (!hasPosition(moviePosition) || !hasPosition(translationPosition))
        return state.rememberedDifferential(moviePosition);
    // With cuts every stretch moves by the same amount: a correction by ear keeps them.
    state.offsetMap = state.offsetMap.rememberedAt(
        moviePosition, translationPosition - state.translationSpeed() * moviePosition);
    return state.rememberedDifferential(moviePosition);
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
        const bool beforeStart = state.offsetMap.cueAt(forStart).place < 0.0;
        const double forEnd = movie.getPosition();
        if (!hasPosition(forEnd))
            return;
        const bool pastEnd = state.offsetMap.cueAt(forEnd).place > duration;
        const double moviePosition = movie.getPosition();
        if (!hasPosition(moviePosition))
            return;
        // Cuts and all: a map that puts the translation outside itself is not this pair's.
        if (beforeStart || pastEnd)
            state.offsetMap = OffsetMap(0.0, state.translationSpeed());
        translation.setPosition(state.offsetMap.cueAt(moviePosition).place);
    } else {
        const double moviePosition = movie.getPosition();
        if (hasPosition(moviePosition))
            translation.setPosition(translationPlace(moviePosition, 0.0, state.translationSpeed()));
    }
}

double rememberedDifferentialNow(const PlaybackState &state, const MediaPlayerControl &movie)
{
    // One offset for the whole movie needs no position, and asks for none.
    return state.rememberedDifferential(state.offsetMap.hasCuts() ? movie.getPosition() : 0.0);
}

void clearDifferential(PlaybackState &state)
{
    state.offsetMap = OffsetMap();
}

void takeFoundPlacement(PlaybackState &state, const OffsetMap &map)
{
    state.offsetMap = map;
}

void playAtTranslationSpeed(const PlaybackState &state, MediaPlayerControl &translation)
{
    translation.setSpeed(state.translationSpeed());
}
