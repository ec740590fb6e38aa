// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MediaPlayerFactory.h"

#include "player/MpvPlayer.h"

MediaPlayerControl *createMediaPlayer(MediaKind kind, QWidget *parent)
{
    // Both kinds are built by MpvPlayer, which is handed the kind.
    return new MpvPlayer(kind, parent);
}
