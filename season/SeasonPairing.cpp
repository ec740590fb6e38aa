// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/SeasonPairing.h"

#include "season/EpisodeIdentity.h"
#include "season/NaturalOrder.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>

namespace season {

namespace {

// A file's path with the episode read from its name, or nothing when the name gives none.
struct Named {
    QString path;
    std::optional<EpisodeIdentity> identity;
};

QString fileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// dot > 0 keeps a name that starts with a dot whole; "Pilot.mkv" gives "Pilot".
QString baseName(const QString &path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

bool byName(const QString &a, const QString &b)
{
    return naturalLess(fileName(a), fileName(b));
}

// Sorted by file name so that, among files of one key, the first in natural order becomes the
// primary one.
QList<Named> named(QStringList paths)
{
    std::stable_sort(paths.begin(), paths.end(), byName);
    QList<Named> result;
    for (const QString &path : paths)
        result.append(Named{path, episodeIdentity(path)});
    return result;
}

bool anyIdentified(const QList<Named> &files)
{
    return std::any_of(files.begin(), files.end(),
                       [](const Named &file) { return file.identity.has_value(); });
}

RecentPair pairOf(const QString &film, const QString &translation)
{
    RecentPair pair;
    pair.movieFileName = film;
    pair.translationFileName = translation;
    return pair;
}

// The i-th film goes with the i-th translation; the longer side's extra files are left alone.
SeasonPairing inNaturalOrder(const QList<Named> &films, const QList<Named> &translations)
{
    SeasonPairing result;
    const qsizetype both = std::min(films.size(), translations.size());
    for (qsizetype i = 0; i < both; ++i)
        result.pairs.append(pairOf(films.at(i).path, translations.at(i).path));
    for (qsizetype i = both; i < films.size(); ++i)
        result.filmsAlone.append(films.at(i).path);
    for (qsizetype i = both; i < translations.size(); ++i)
        result.translationsAlone.append(translations.at(i).path);
    return result;
}

} // namespace

SeasonPairing pairSeason(const QStringList &filmPaths, const QStringList &translationPaths)
{
    const QList<Named> films = named(filmPaths);
    const QList<Named> translations = named(translationPaths);
    // Keys are matched only when both sides have at least one numbered name; otherwise pairing
    // falls back to order alone.
    if (!anyIdentified(films) || !anyIdentified(translations))
        return inNaturalOrder(films, translations);

    // One season on both sides, or names that give none: the episode alone is the key, so
    // "Show.S01E02.mkv" finds "02.mp3".
    QSet<int> seasons;
    for (const QList<Named> *side : {&films, &translations}) {
        for (const Named &file : *side) {
            if (file.identity && file.identity->season != 0)
                seasons.insert(file.identity->season);
        }
    }
    // Example: films S01E01..S01E10 and translations "01.mp3".. give seasons {1}, so both sides
    // key as (0, n). With S01 and S02 present, the season is part of the key, and a translation
    // without a season matches only films without one.
    const bool bySeason = seasons.size() > 1;
    auto keyOf = [bySeason](const EpisodeIdentity &identity) {
        return std::pair<int, int>(bySeason ? identity.season : 0, identity.episode);
    };

    // The first translation of a key is paired; later ones of that key are kept in secondOf.
    QMap<std::pair<int, int>, QString> translationOf;
    SeasonPairing result;
    QStringList translationsAlone;
    QStringList unmarkedTranslations;
    QMap<std::pair<int, int>, QStringList> secondOf;
    for (const Named &translation : translations) {
        if (!translation.identity) {
            unmarkedTranslations.append(translation.path);
            continue;
        }
        const auto key = keyOf(*translation.identity);
        if (translationOf.contains(key))
            secondOf[key].append(translation.path);
        else
            translationOf.insert(key, translation.path);
    }

    QList<std::pair<std::pair<int, int>, RecentPair>> keyed;
    QSet<std::pair<int, int>> taken;
    QStringList unmarkedFilms;
    for (const Named &film : films) {
        if (!film.identity) {
            unmarkedFilms.append(film.path);
            continue;
        }
        const auto key = keyOf(*film.identity);
        // Only the first film of a key, in name order, is paired.
        if (!translationOf.contains(key) || taken.contains(key)) {
            // A second film of one episode (another release) keeps the viewer's choice open.
            result.filmsAlone.append(film.path);
            continue;
        }
        taken.insert(key);
        keyed.append({key, pairOf(film.path, translationOf.value(key))});
        // Other translations of the same episode are offered alongside the paired film.
        for (const QString &second : secondOf.value(key))
            result.secondTranslations.append({film.path, second});
    }
    // Keyed pairs run in key order, season then episode, whatever their names.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : keyed)
        result.pairs.append(entry.second);
    // QMap walks keys in order; an unpaired translation is followed by the other translations of
    // its episode.
    for (auto it = translationOf.cbegin(); it != translationOf.cend(); ++it) {
        if (!taken.contains(it.key())) {
            result.translationsAlone.append(it.value());
            result.translationsAlone.append(secondOf.value(it.key()));
        }
    }

    // A film without a number ("Pilot.mkv") still finds "Pilot.rus.mp3".
    for (const QString &film : std::as_const(unmarkedFilms)) {
        // Prefix match without case: "Pilot" also takes any name starting with "Pilot"; the first
        // in name order wins and is removed so it pairs once.
        const QString base = baseName(film);
        const auto match = std::find_if(
            unmarkedTranslations.begin(), unmarkedTranslations.end(),
            [&](const QString &t) { return fileName(t).startsWith(base, Qt::CaseInsensitive); });
        if (match == unmarkedTranslations.end()) {
            result.filmsAlone.append(film);
            continue;
        }
        // Pairs found this way follow all keyed pairs.
        result.pairs.append(pairOf(film, *match));
        unmarkedTranslations.erase(match);
    }
    result.translationsAlone.append(unmarkedTranslations);
    // The alone lists were filled in separate passes, so they are sorted by name again.
    std::stable_sort(result.filmsAlone.begin(), result.filmsAlone.end(), byName);
    std::stable_sort(result.translationsAlone.begin(), result.translationsAlone.end(), byName);
    return result;
}

} // namespace season
