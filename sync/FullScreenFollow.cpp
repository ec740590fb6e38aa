// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/FullScreenFollow.h"

#include "player/MediaPlayerControl.h"
#include "sync/PlaybackState.h"
#include "sync/PlayerReadings.h"
#include "sync/TranslationPlace.h"

namespace {
bool isFullScreen(const MediaPlayerControl &movie)
{
    return movie.getDisplaySize() == MediaPlayerControl::FullScreen;
}
} // namespace

void followMoviePlayState(int newState, const PlaybackState &state, const MediaPlayerControl &movie,
                          MediaPlayerControl &translation)
{
    if (!isFullScreen(movie))
        return;
    if (!state.translationOpen)
        return;
    // Stopped or any other state falls through, leaving the translation as it is.
    if (newState == MediaPlayerControl::Playing)
        translation.play();
    else if (newState == MediaPlayerControl::Paused)
        translation.pause();
}

void followMoviePosition(const PlaybackState &state, DifferentialChoice choice,
                         const MediaPlayerControl &movie, MediaPlayerControl &translation)
{
    // The size check lives only here; followMovedMovie places in any display size.
    if (isFullScreen(movie))
        followMovedMovie(state, choice, movie, translation);
}

void followMovedMovie(const PlaybackState &state, DifferentialChoice choice,
                      const MediaPlayerControl &movie, MediaPlayerControl &translation)
{
    // No open-movie check: a movie without a position stops at hasPosition below.
    if (!state.translationOpen)
        return;
    const double moviePosition = movie.getPosition();
    if (!hasPosition(moviePosition))
        return;
    // On takes the map's cue, with the stretch's offset; Off takes translationPlace with a zero
    // offset at the stored speed. Unlike synchronize, neither result is checked against the
    // translation's duration.
    translation.setPosition(choice == DifferentialChoice::On
                                ? state.offsetMap.cueAt(moviePosition).place
                                : translationPlace(moviePosition, 0.0, state.translationSpeed()));
}
