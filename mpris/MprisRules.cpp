// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/MprisRules.h"

#include <QDBusObjectPath>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace MprisRules {

qint64 toMicroseconds(double seconds)
{
    // Non-finite or non-positive seconds give 0, so NaN or infinity never reaches llround and no
    // negative length or position is published; otherwise it rounds to the nearest µs, e.g.
    // 1.2345678 s gives 1234568.
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return 0;
    return static_cast<qint64>(std::llround(seconds * 1e6));
}

double toSeconds(qint64 microseconds)
{
    // No clamping here: a negative offset gives negative seconds, which seekTarget then bounds at
    // 0.
    return static_cast<double>(microseconds) / 1e6;
}

QString playbackStatus(MprisState::Status status)
{
    switch (status) {
    case MprisState::Status::Playing:
        return QStringLiteral("Playing");
    case MprisState::Status::Paused:
        return QStringLiteral("Paused");
    case MprisState::Status::Stopped:
        // Stopped breaks out to the shared return below.
        break;
    }
    return QStringLiteral("Stopped");
}

QString trackId(const MprisState &state)
{
    // An empty file name alone means no film; filmNumber is then ignored.
    if (state.filmFileName.isEmpty())
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    // The path comes from filmNumber, not the file, so reopening the same file yields a new id,
    // e.g. film 7 gives /org/voxtandem/film/7.
    return QStringLiteral("/org/voxtandem/film/%1").arg(state.filmNumber);
}

QVariantMap metadata(const MprisState &state)
{
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId(state)))}};
    if (state.filmFileName.isEmpty())
        return map;
    map.insert(QStringLiteral("xesam:title"), state.title);
    map.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(state.filmFileName).toString());
    // A length of 0 means unknown, so the key is left out rather than sent as 0.
    if (state.length > 0.0)
        map.insert(QStringLiteral("mpris:length"), toMicroseconds(state.length));
    return map;
}

QVariantMap changedProperties(const MprisState &before, const MprisState &after)
{
    QVariantMap changed;
    if (before.status != after.status)
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatus(after.status));
    // Any field metadata() reads changing resends the whole map.
    if (before.filmNumber != after.filmNumber || before.filmFileName != after.filmFileName ||
        before.title != after.title || before.length != after.length)
        changed.insert(QStringLiteral("Metadata"), metadata(after));
    if (before.canPlay != after.canPlay)
        changed.insert(QStringLiteral("CanPlay"), after.canPlay);
    if (before.canGoNext != after.canGoNext)
        changed.insert(QStringLiteral("CanGoNext"), after.canGoNext);
    if (before.canGoPrevious != after.canGoPrevious)
        changed.insert(QStringLiteral("CanGoPrevious"), after.canGoPrevious);
    if (before.canPause != after.canPause)
        changed.insert(QStringLiteral("CanPause"), after.canPause);
    if (before.canSeek != after.canSeek)
        changed.insert(QStringLiteral("CanSeek"), after.canSeek);
    return changed;
}

std::optional<double> seekTarget(const MprisState &state, double position, qint64 offset)
{
    if (!state.canSeek)
        return std::nullopt;
    // A negative position counts as 0 before the offset is added, and the sum is held at 0 or
    // later: position 10 s with offset -15000000 µs gives 0.
    double target = std::max(0.0, std::max(0.0, position) + toSeconds(offset));
    if (state.length > 0.0)
        target = std::min(target, state.length);
    return target;
}

std::optional<double> setPositionTarget(const MprisState &state, const QString &trackIdAsked,
                                        qint64 position)
{
    // The id asked must match the current film's, so a request for a film since replaced is
    // dropped.
    if (!state.canSeek || trackIdAsked != trackId(state) || position < 0)
        return std::nullopt;
    const double target = toSeconds(position);
    // Unlike seekTarget, a target past the end is refused rather than clamped; exactly the length
    // is accepted.
    if (state.length > 0.0 && target > state.length)
        return std::nullopt;
    return target;
}

} // namespace MprisRules
