// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recent/RecentPair.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace season {

// A season's films and translations, paired: each pair as the Recent list keeps one, with
// nothing found for it yet.
struct SeasonPairing {
    // In the episodes' order.
    QList<RecentPair> pairs;
    // Films no translation was found for, and translations of no film, in natural order.
    QStringList filmsAlone;
    QStringList translationsAlone;
    // A translation for an episode that already has one: the pair keeps the first by name,
    // this one waits for the viewer to choose.
    struct SecondTranslation {
        QString film;
        QString translation;
        bool operator==(const SecondTranslation &) const = default;
    };
    QList<SecondTranslation> secondTranslations;
};

// Pairs by the episode in the names (S01E02, 1x02, Episode 12, Серия 12, a number ...),
// by season and episode when the names tell more than one season apart. When either side's
// names carry no episode at all, the two lists are paired in natural order (2 before 10).
// Files whose names carry none among others that do are paired when the translation's name
// starts with the film's name, and listed alone otherwise. Paths in, the same paths out.
SeasonPairing pairSeason(const QStringList &films, const QStringList &translations);

} // namespace season
