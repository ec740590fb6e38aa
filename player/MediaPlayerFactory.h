// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/MediaKind.h"
#include "player/MediaPlayerControl.h"

class QWidget;

// The program's real player, owned by parent.
MediaPlayerControl *createMediaPlayer(MediaKind kind, QWidget *parent);
