#pragma once

#include "player/MediaPlayerControl.h"

class QWidget;

// The film player shows a picture with its controls beneath it; the translation player
// is sound only and shows just its controls.
enum class MediaKind { Video, AudioOnly };

// The program's real player, owned by parent.
MediaPlayerControl *createMediaPlayer(MediaKind kind, QWidget *parent);
