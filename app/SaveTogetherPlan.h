// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "offsetmap/OffsetMap.h"
#include "sync/Differential.h"
#include "sync/PlaybackState.h"

#include <QString>
#include <optional>

// What the window decides before and while it saves the pair: plain rules, no widgets.
namespace SaveTogetherPlan {

// The file offered: beside the film, named after it with the translation's name added,
// as Matroska ("Night.avi" and "Night rus.mp3" give "Night + Night rus.mkv").
QString suggestedOutput(const QString &film, const QString &translation);

// Where the window places the translation now: the map it follows under Differential ON
// (one remembered differential, or an offset per stretch of a translation made for another
// cut), no offset under OFF, at the translation's speed.
OffsetMap windowPlacement(const PlaybackState &state, DifferentialChoice choice);

// Seconds left at the pace so far; nothing until there is a pace to tell.
std::optional<int> secondsLeft(double elapsedSeconds, double done);

} // namespace SaveTogetherPlan
