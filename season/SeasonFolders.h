// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace season {

// Which files are films and which are sounds, by their extensions ("avi", "mp3"; any case),
// as the open dialogs list them. A name that is both counts as a film.
struct FileKinds {
    QStringList filmSuffixes;
    QStringList soundSuffixes;
    bool isFilm(const QString &path) const;
    bool isSound(const QString &path) const;
    // What the translation player takes, another release's video included.
    bool isTranslation(const QString &path) const;
};

// A season's files as they lie in its folders.
struct SeasonFiles {
    // Absolute paths: the films in the films' folder itself, the sounds in the translations'
    // folder and its sub-folders ("Rus Sound/", "Audio/"); in a translations' folder of its
    // own, another release's videos count as translations too.
    QStringList films;
    QStringList translations;
    // What kept a folder from being read, and which folder it was.
    enum class Problem { None, Missing, NotAFolder, Unreadable };
    Problem problem = Problem::None;
    QString problemFolder;
};

// The problem in English words, as the command line tells it.
QString describe(SeasonFiles::Problem problem);

// `translationsFolder` empty or the films' own: the translations are looked for in the
// films' folder and its sub-folders.
SeasonFiles seasonFiles(const QString &filmsFolder, const QString &translationsFolder,
                        const FileKinds &kinds);

// The sounds in a folder and its sub-folders, one level down; with `videosToo`, every file
// the translation player takes.
QStringList soundsUnder(const QString &folder, const FileKinds &kinds, bool videosToo = false);

} // namespace season
