// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/TrackFacts.h"

#include <QVariant>
#include <vector>

// The sound and subtitle tracks a player offers, as its core counts them (subtitle files
// added beside the film's own tracks come last), and the one of each kind chosen.
struct PlayerTracks {
    std::vector<media::TrackFacts> sound;
    std::vector<media::TrackFacts> subtitles;
    int chosenSound = 0;     // 0: none
    int chosenSubtitles = 0; // 0: none shown

    const media::TrackFacts *chosenSoundTrack() const;
    const media::TrackFacts *chosenSubtitleTrack() const;
    bool operator==(const PlayerTracks &) const;
};

// The tracks out of mpv's "track-list" (a list of maps with "id", "type", "lang", "title",
// "codec", "demux-channels", "default", "external", "external-filename", "selected").
PlayerTracks tracksFromMpv(const QVariant &trackList);
