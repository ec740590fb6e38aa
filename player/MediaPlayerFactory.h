#pragma once

#include "player/MediaKind.h"
#include "player/MediaPlayerControl.h"

class QWidget;

// The program's real player, owned by parent.
MediaPlayerControl *createMediaPlayer(MediaKind kind, QWidget *parent);
