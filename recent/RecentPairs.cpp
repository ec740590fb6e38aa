// SPDX-License-Identifier: GPL-3.0-or-later
#include "recent/RecentPairs.h"

namespace RecentPairs {

QList<RecentPair> withPair(const QList<RecentPair> &list, const RecentPair &pair)
{
    // The new pair comes first, so at most nine older entries follow. An older entry for the same
    // files is skipped, not moved.
    QList<RecentPair> result{pair};
    for (const RecentPair &entry : list) {
        if (result.size() >= maxCount)
            break;
        if (!entry.isSamePair(pair))
            result.append(entry);
    }
    return result;
}

QList<RecentPair> withoutPair(const QList<RecentPair> &list, const RecentPair &pair)
{
    QList<RecentPair> result;
    for (const RecentPair &entry : list)
        if (!entry.isSamePair(pair))
            result.append(entry);
    return result;
}

RecentPair withTracksKept(const RecentPair &pair, const QList<RecentPair> &list)
{
    RecentPair kept = pair;
    // Only the first stored entry for the same two files is used. Each field the pair leaves unset
    // (0 or PlayerDefault) is filled from it, and the others stay as given.
    for (const RecentPair &stored : list) {
        if (!stored.isSamePair(pair))
            continue;
        if (kept.movieSoundTrack == 0)
            kept.movieSoundTrack = stored.movieSoundTrack;
        if (kept.translationSoundTrack == 0)
            kept.translationSoundTrack = stored.translationSoundTrack;
        if (kept.movieSubtitles.kind == media::SubtitleChoice::Kind::PlayerDefault)
            kept.movieSubtitles = stored.movieSubtitles;
        break;
    }
    return kept;
}

} // namespace RecentPairs
