// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/AutoAdjust.h"

#include "player/MediaPlayerControl.h"
#include "sync/PlaybackState.h"
#include "sync/PlayerReadings.h"

#include <algorithm>

std::chrono::milliseconds autoInterval(int everySeconds)
{
    // 0 or less gives one second, 5 gives three.
    return std::chrono::seconds(std::clamp(everySeconds, 1, 3));
}

void autoAdjust(const PlaybackState &state, const MediaPlayerControl &movie,
                MediaPlayerControl &translation)
{
    // Both players must be open, else the tick does nothing.
    if (!state.movieOpen || !state.translationOpen)
        return;
    const double moviePosition = movie.getPosition();
    // cueAt adds the offset of the stretch the movie is in; the result is not checked against the
    // translation's length.
    if (hasPosition(moviePosition))
        translation.setPosition(state.offsetMap.cueAt(moviePosition).place);
}
