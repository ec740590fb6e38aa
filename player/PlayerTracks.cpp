// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PlayerTracks.h"

namespace {

// The search is linear and returns the first track with that number, or nullptr when no track has
// it.
const media::TrackFacts *find(const std::vector<media::TrackFacts> &tracks, int number)
{
    for (const media::TrackFacts &track : tracks) {
        if (track.number == number)
            return &track;
    }
    return nullptr;
}

// Two tracks count as the same only when every field compared here matches.
bool same(const media::TrackFacts &a, const media::TrackFacts &b)
{
    return a.number == b.number && a.language == b.language && a.title == b.title &&
           a.codec == b.codec && a.channels == b.channels && a.isDefault == b.isDefault &&
           a.externalFile == b.externalFile;
}

// The order matters, so the same tracks in a different order compare unequal.
bool same(const std::vector<media::TrackFacts> &a, const std::vector<media::TrackFacts> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

const media::TrackFacts *PlayerTracks::chosenSoundTrack() const
{
    return find(sound, chosenSound);
}

const media::TrackFacts *PlayerTracks::chosenSubtitleTrack() const
{
    return find(subtitles, chosenSubtitles);
}

// Both the chosen numbers and the full track lists are compared; trackListChanged() relies on this
// to skip updates when nothing has changed.
bool PlayerTracks::operator==(const PlayerTracks &other) const
{
    return chosenSound == other.chosenSound && chosenSubtitles == other.chosenSubtitles &&
           same(sound, other.sound) && same(subtitles, other.subtitles);
}

// Reads the core's track list as a list of maps. Only "audio" and "sub" entries are kept and
// others, such as video, are skipped; missing keys give 0, empty text or false. For example, {type
// "sub", id 2, selected true, external true, external-filename "film.srt"} adds subtitle track 2
// with that file and sets chosenSubtitles to 2. When nothing is selected, the chosen numbers keep
// their defaults.
PlayerTracks tracksFromMpv(const QVariant &trackList)
{
    PlayerTracks tracks;
    for (const QVariant &entry : trackList.toList()) {
        const QVariantMap track = entry.toMap();
        const QString type = track.value(QStringLiteral("type")).toString();
        const bool isSound = type == QLatin1String("audio");
        if (!isSound && type != QLatin1String("sub"))
            continue;
        media::TrackFacts facts;
        facts.number = track.value(QStringLiteral("id")).toInt();
        facts.language = track.value(QStringLiteral("lang")).toString().toStdString();
        facts.title = track.value(QStringLiteral("title")).toString().toStdString();
        facts.codec = track.value(QStringLiteral("codec")).toString().toStdString();
        facts.channels = track.value(QStringLiteral("demux-channels")).toString().toStdString();
        facts.isDefault = track.value(QStringLiteral("default")).toBool();
        if (track.value(QStringLiteral("external")).toBool())
            facts.externalFile =
                track.value(QStringLiteral("external-filename")).toString().toStdString();
        if (track.value(QStringLiteral("selected")).toBool())
            (isSound ? tracks.chosenSound : tracks.chosenSubtitles) = facts.number;
        (isSound ? tracks.sound : tracks.subtitles).push_back(facts);
    }
    return tracks;
}
