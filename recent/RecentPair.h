// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaSource.h"
#include "offsetmap/OffsetMap.h"

#include <QString>

// A film and its translation as the viewer last had them in step: the translation's place
// is speed × film position + the offset of the stretch the film is in (one offset for the
// whole film unless the translation was made for another cut), and whether
// "Synchronization" and the full-screen follow used the offset (Differential ON).
struct RecentPair {
    QString movieFileName;
    QString translationFileName;
    // Offsets in seconds, translation minus speed × film, as Remember stores them; the speed
    // is how fast the translation runs against the film, 1 unless a speed was found for it.
    OffsetMap map{};
    bool differentialOn = false;
    // The tracks heard and seen: each file's sound track (0: the file's own choice) and the
    // film's subtitles.
    int movieSoundTrack = 0;
    int translationSoundTrack = 0;
    media::SubtitleChoice movieSubtitles{};

    // The same two files, whatever was remembered for them.
    bool isSamePair(const RecentPair &other) const
    {
        return movieFileName == other.movieFileName &&
               translationFileName == other.translationFileName;
    }
    bool operator==(const RecentPair &) const = default;
};
