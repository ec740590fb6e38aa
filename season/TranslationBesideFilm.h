// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace season {

// Of the sound files in a film's folder and its sub-folders, the one that is its
// translation: its name starts with the film's name without the extension
// ("Film.2019.mkv" takes "Film.2019.rus.mka", "Rus Sound/Film.2019.mp3"). With several,
// the one tagged in the viewer's language (`language` as QLocale names it: "ru", "de_DE"),
// in its name or its sub-folder's, else the first by name. Empty when none is.
QString translationBesideFilm(const QString &film, const QStringList &soundFiles,
                              const QString &language);

} // namespace season
