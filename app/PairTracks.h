// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSource.h"

#include <QString>

class MediaPlayerControl;
struct RecentPair;

// The file a player has open and the tracks chosen in it now, as finding, saving and Recent
// read them: the sound heard (0 while the player has not told), and the film's subtitles.
media::MediaSource playedSource(const QString &path, const MediaPlayerControl &player);

// "Film: 2 — rus — Dub — AC3 5.1\nTranslation: 1 — AAC 2.0", in the viewer's language: the
// sound tracks the pair is heard with.
QString pairTracksText(const MediaPlayerControl &movie, const MediaPlayerControl &translation);

// The tracks a Recent entry remembers, asked of the players that have just opened its files.
void restoreTracks(const RecentPair &pair, MediaPlayerControl &movie,
                   MediaPlayerControl &translation);
