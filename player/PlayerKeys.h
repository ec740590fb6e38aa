// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/MediaPlayerFactory.h"

#include <optional>

// What a key does in a player: the same keys in the film player with focus, in the
// translation player with focus and in full screen, with a few only where they make sense.
struct KeyCommand {
    enum What {
        TogglePlay,
        SeekBy,
        ChangeVolume,
        ToggleMute,
        LeaveFullScreen,
        ToggleFullScreen,
        NextSoundTrack,
        NextSubtitles,
        ToggleSubtitles,
    };
    What what;
    // Seconds for SeekBy, volume points for ChangeVolume.
    double amount = 0.0;

    bool operator==(const KeyCommand &) const = default;
};

// Nothing for a key the player leaves to its parent.
std::optional<KeyCommand> commandForKey(int key, bool fullScreen, MediaKind kind);
