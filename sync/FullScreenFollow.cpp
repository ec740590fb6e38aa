#include "sync/FullScreenFollow.h"

#include "player/MediaPlayerControl.h"
#include "sync/PlaybackState.h"

#include <QAction>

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
    if (newState == MediaPlayerControl::Playing)
        translation.play();
    else if (newState == MediaPlayerControl::Paused)
        translation.pause();
}

void followMoviePosition(const PlaybackState &state, const QAction &differentialOn,
                         const MediaPlayerControl &movie, MediaPlayerControl &translation)
{
    if (!isFullScreen(movie))
        return;
    if (!state.translationOpen)
        return;
    if (differentialOn.isChecked())
        translation.setPosition(state.rememberedDifferential + movie.getPosition());
    else
        translation.setPosition(movie.getPosition());
}
