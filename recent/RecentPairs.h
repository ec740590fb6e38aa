// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recent/RecentPair.h"

#include <QList>

// The order of the Recent list: newest first, each pair of files once, at most ten.
namespace RecentPairs {

constexpr qsizetype maxCount = 10;

// The list with `pair` in front; an older entry for the same two files gives way to it, and
// the oldest entries beyond the tenth fall off.
QList<RecentPair> withPair(const QList<RecentPair> &list, const RecentPair &pair);

// The list without the entry for the same two files as `pair`.
QList<RecentPair> withoutPair(const QList<RecentPair> &list, const RecentPair &pair);

// `pair` with the tracks the list remembers for the same two files wherever it tells none
// of its own (its players have not loaded them yet).
RecentPair withTracksKept(const RecentPair &pair, const QList<RecentPair> &list);

} // namespace RecentPairs
