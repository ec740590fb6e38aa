// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PairTracks.h"

#include "media/TrackRules.h"
#include "player/MediaPlayerControl.h"
#include "recent/RecentPair.h"

#include <QCoreApplication>

namespace {

QString heard(const MediaPlayerControl &player)
{
    const PlayerTracks tracks = player.tracks();
    // With no sound track chosen, the line says the file's own sound is heard.
    const media::TrackFacts *sound = tracks.chosenSoundTrack();
    return sound ? QString::fromStdString(media::trackLabel(*sound))
                 : QCoreApplication::translate("PairTracks", "the file's own");
}

} // namespace

media::MediaSource playedSource(const QString &path, const MediaPlayerControl &player)
{
    // The chosen sound track and the film player's current subtitle choice are what finding,
    // saving and Recent remember for this file.
    media::MediaSource source(path.toStdString(), player.tracks().chosenSound);
    source.subtitles = player.subtitles();
    return source;
}

QString pairTracksText(const MediaPlayerControl &movie, const MediaPlayerControl &translation)
{
    // Two lines, film first and translation second, joined by a newline.
    return QCoreApplication::translate("PairTracks", "Film: %1").arg(heard(movie)) +
           QLatin1Char('\n') +
           QCoreApplication::translate("PairTracks", "Translation: %1").arg(heard(translation));
}

void restoreTracks(const RecentPair &pair, MediaPlayerControl &movie,
                   MediaPlayerControl &translation)
{
    // A remembered track of 0 or less means none was recorded, so the player's own choice stays.
    // Subtitles are asked for only when the entry holds something other than the player's default.
    if (pair.movieSoundTrack > 0)
        movie.chooseSoundTrack(pair.movieSoundTrack);
    if (pair.translationSoundTrack > 0)
        translation.chooseSoundTrack(pair.translationSoundTrack);
    if (pair.movieSubtitles.kind != media::SubtitleChoice::Kind::PlayerDefault)
        movie.chooseSubtitles(pair.movieSubtitles);
}
