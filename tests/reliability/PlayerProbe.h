// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/MediaPlayerControl.h"

#include <QString>

class QWidget;

// What a viewer sees of a player, read from its widgets.
namespace PlayerProbe {

// The text over the player's own area ("Cannot play this file"); empty when none shows.
QString messageOf(MediaPlayerControl *player);
// The short notice in the player's controls ("No sound output"); empty when none shows.
QString noticeOf(MediaPlayerControl *player);
// True when the screen shows something other than black where the film's picture is.
bool showsPicture(MediaPlayerControl *player);
// True when the position read goes on by at least `seconds` within `within` ms.
bool advances(MediaPlayerControl *player, double seconds, int within);

} // namespace PlayerProbe
