// SPDX-License-Identifier: GPL-3.0-or-later
#include "recent/RecentPairsStore.h"

#include "recent/RecentPairs.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {
// These are the keys of each array entry. Renaming any of them leaves entries already written
// unreadable under the new name.
const QString arrayName = QStringLiteral("RecentPairs");
const QString movieKey = QStringLiteral("movie");
const QString translationKey = QStringLiteral("translation");
const QString offsetKey = QStringLiteral("offset");
const QString speedKey = QStringLiteral("speed");
const QString differentialOnKey = QStringLiteral("differentialOn");
// Only for a map with cuts: "start end offset" per stretch, separated by ";". The offset
// beside it is the longest stretch's, which is what a Voxtandem that knows no cuts takes.
const QString cutsKey = QStringLiteral("cuts");
// The tracks chosen; absent for the files' own choices. Subtitles as "off", "track N" or
// "file PATH".
const QString movieSoundKey = QStringLiteral("movieSoundTrack");
const QString translationSoundKey = QStringLiteral("translationSoundTrack");
const QString subtitlesKey = QStringLiteral("movieSubtitles");

QString subtitlesText(const media::SubtitleChoice &choice)
{
    // PlayerDefault yields an empty string, which write() takes as the sign to leave the key out.
    switch (choice.kind) {
    case media::SubtitleChoice::Kind::PlayerDefault:
        break;
    case media::SubtitleChoice::Kind::Off:
        return QStringLiteral("off");
    case media::SubtitleChoice::Kind::Track:
        return QStringLiteral("track %1").arg(choice.track);
    case media::SubtitleChoice::Kind::File:
        return QStringLiteral("file ") + QString::fromStdString(choice.file);
    }
    return {};
}

// The player's own choice for anything else.
media::SubtitleChoice readSubtitles(const QString &text)
{
    media::SubtitleChoice choice;
    if (text == QLatin1String("off")) {
        choice.kind = media::SubtitleChoice::Kind::Off;
    } else if (text.startsWith(QLatin1String("track "))) {
        bool ok = false;
        // mid(6) drops "track ". "track 0", "track -1" or "track x" fall back to the player's
        // choice.
        const int track = text.mid(6).toInt(&ok);
        if (ok && track > 0) {
            choice.kind = media::SubtitleChoice::Kind::Track;
            choice.track = track;
        }
    } else if (text.startsWith(QLatin1String("file ")) && text.size() > 5) {
        choice.kind = media::SubtitleChoice::Kind::File;
        choice.file = text.mid(5).toStdString();
    }
    return choice;
}

int trackOf(const QVariant &value)
{
    bool ok = false;
    const int track = value.toInt(&ok);
    // An absent or non-numeric value, or a number below 1, reads as 0, the file's own choice.
    return ok && track > 0 ? track : 0;
}

// A hand-edited or damaged entry must not turn into a wild placement.
double finiteOr(const QVariant &value, double fallback)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : fallback;
}

QString number(double value)
{
    // Seventeen significant digits let a double read back as exactly the same value.
    return QString::number(value, 'g', 17);
}

QString cutsText(const OffsetMap &map)
{
    QStringList stretches;
    for (const OffsetSegment &s : map.segments())
        stretches << number(s.filmStart) + QLatin1Char(' ') + number(s.filmEnd) + QLatin1Char(' ') +
                         number(s.offset);
    // Stretches 0–600 at offset 2.5 and 600–1200 at -1 give "0 600 2.5;600 1200 -1".
    return stretches.join(QLatin1Char(';'));
}

// Nothing when any part of it is not three finite numbers: the plain offset then holds.
std::optional<std::vector<OffsetSegment>> readCuts(const QString &text)
{
    std::vector<OffsetSegment> segments;
    // Empty parts between semicolons are skipped. Any stretch with other than three numbers
    // rejects the whole text.
    for (const QString &stretch : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = stretch.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 3)
            return std::nullopt;
        double values[3];
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            values[i] = parts.at(i).toDouble(&ok);
            // Open ends are written as the huge numbers they are; infinity is not one.
            if (!ok || std::isnan(values[i]) || std::isinf(values[i]))
                return std::nullopt;
        }
        segments.push_back({values[0], values[1], values[2]});
    }
    // An absent key reads as an empty string and ends here as nothing, so the plain offset is
    // used.
    if (segments.empty())
        return std::nullopt;
    return segments;
}

double longestOffset(const OffsetMap &map)
{
    const auto &segments = map.segments();
    // This is the offset of the stretch that is widest in film time. On a tie, max_element keeps
    // the first.
    return std::max_element(segments.begin(), segments.end(),
                            [](const OffsetSegment &a, const OffsetSegment &b) {
                                return a.filmEnd - a.filmStart < b.filmEnd - b.filmStart;
                            })
        ->offset;
}
} // namespace

RecentPairsStore::RecentPairsStore() : m_settings(std::make_unique<QSettings>()) {}

RecentPairsStore::RecentPairsStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
}

QList<RecentPair> RecentPairsStore::pairs() const
{
    QList<RecentPair> result;
    const int count = m_settings->beginReadArray(arrayName);
    // At most maxCount entries are read whatever the stored count. Entries lacking a name still
    // use up an index but never enter the result.
    for (int i = 0; i < count && result.size() < RecentPairs::maxCount; ++i) {
        m_settings->setArrayIndex(i);
        RecentPair pair;
        pair.movieFileName = m_settings->value(movieKey).toString();
        pair.translationFileName = m_settings->value(translationKey).toString();
        const double offset = finiteOr(m_settings->value(offsetKey), 0.0);
        double speed = finiteOr(m_settings->value(speedKey), 1.0);
        // A zero, negative, absent or non-finite speed becomes 1. An absent or non-finite offset
        // has already become 0.
        speed = speed > 0.0 ? speed : 1.0;
        // Entries written before maps had cuts have none.
        const auto cuts = readCuts(m_settings->value(cutsKey).toString());
        // A readable cuts list wins over the plain offset. Otherwise one offset covers the whole
        // film.
        pair.map = cuts ? OffsetMap(*cuts, speed) : OffsetMap(offset, speed);
        pair.differentialOn = m_settings->value(differentialOnKey, false).toBool();
        pair.movieSoundTrack = trackOf(m_settings->value(movieSoundKey));
        pair.translationSoundTrack = trackOf(m_settings->value(translationSoundKey));
        pair.movieSubtitles = readSubtitles(m_settings->value(subtitlesKey).toString());
        if (!pair.movieFileName.isEmpty() && !pair.translationFileName.isEmpty())
            result.append(pair);
    }
    m_settings->endArray();
    return result;
}

void RecentPairsStore::remember(const RecentPair &pair)
{
    // Reads the stored list, then rewrites it whole with the pair in front.
    write(RecentPairs::withPair(pairs(), pair));
}

void RecentPairsStore::forget(const RecentPair &pair)
{
    write(RecentPairs::withoutPair(pairs(), pair));
}

void RecentPairsStore::clear()
{
    // An empty list removes the array and leaves a stored count of 0.
    write({});
}

void RecentPairsStore::write(const QList<RecentPair> &pairs)
{
    // The array's old entries beyond the new size would otherwise stay in the file.
    m_settings->remove(arrayName);
    m_settings->beginWriteArray(arrayName, static_cast<int>(pairs.size()));
    for (int i = 0; i < pairs.size(); ++i) {
        m_settings->setArrayIndex(i);
        const RecentPair &pair = pairs.at(i);
        m_settings->setValue(movieKey, pair.movieFileName);
        m_settings->setValue(translationKey, pair.translationFileName);
        // The longest stretch's offset is kept beside the cuts, so a reader that ignores cuts
        // still gets one usable offset.
        m_settings->setValue(offsetKey, longestOffset(pair.map));
        m_settings->setValue(speedKey, pair.map.speed());
        // Cuts, tracks and subtitles are written only when set, so their absence reads back as the
        // defaults in pairs().
        if (pair.map.hasCuts())
            m_settings->setValue(cutsKey, cutsText(pair.map));
        m_settings->setValue(differentialOnKey, pair.differentialOn);
        if (pair.movieSoundTrack > 0)
            m_settings->setValue(movieSoundKey, pair.movieSoundTrack);
        if (pair.translationSoundTrack > 0)
            m_settings->setValue(translationSoundKey, pair.translationSoundTrack);
        if (const QString subtitles = subtitlesText(pair.movieSubtitles); !subtitles.isEmpty())
            m_settings->setValue(subtitlesKey, subtitles);
    }
    m_settings->endArray();
}
