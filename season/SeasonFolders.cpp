// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/SeasonFolders.h"

#include <QDir>
#include <QFileInfo>

namespace season {

namespace {

// QFileInfo::suffix is the text after the last dot ("a.tar.gz" gives "gz"); a name without one
// matches no kind.
bool hasSuffix(const QString &path, const QStringList &suffixes)
{
    const QString suffix = QFileInfo(path).suffix();
    return !suffix.isEmpty() && suffixes.contains(suffix, Qt::CaseInsensitive);
}

// Hidden files are listed here, and filesIn() then drops the names that start with a dot.
constexpr auto kFiles = QDir::Files | QDir::Readable | QDir::Hidden;

// Absolute paths of the folder's own files in name order; sub-folders are not entered.
QStringList filesIn(const QDir &folder)
{
    QStringList paths;
    for (const QFileInfo &file : folder.entryInfoList(kFiles, QDir::Name)) {
        // Hidden files are a save's leftovers and the desktop's own, not a season's.
        if (!file.fileName().startsWith(QLatin1Char('.')))
            paths.append(file.absoluteFilePath());
    }
    return paths;
}

// The checks run in this order and the first failing one is returned; a folder must be executable
// as well as readable to be listed.
SeasonFiles::Problem problemOf(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return SeasonFiles::Problem::Missing;
    if (!info.isDir())
        return SeasonFiles::Problem::NotAFolder;
    if (!info.isReadable() || !info.isExecutable())
        return SeasonFiles::Problem::Unreadable;
    return SeasonFiles::Problem::None;
}

} // namespace

// None has no words and gives an empty string.
QString describe(SeasonFiles::Problem problem)
{
    switch (problem) {
    case SeasonFiles::Problem::None:
        break;
    case SeasonFiles::Problem::Missing:
        return QStringLiteral("no such folder");
    case SeasonFiles::Problem::NotAFolder:
        return QStringLiteral("not a folder");
    case SeasonFiles::Problem::Unreadable:
        return QStringLiteral("the folder cannot be read");
    }
    return {};
}

bool FileKinds::isFilm(const QString &path) const
{
    return hasSuffix(path, filmSuffixes);
}

// A suffix found in both lists makes a film, not a sound.
bool FileKinds::isSound(const QString &path) const
{
    return !isFilm(path) && hasSuffix(path, soundSuffixes);
}

// Unlike isSound, films are not excluded, so a video of another release counts.
bool FileKinds::isTranslation(const QString &path) const
{
    return hasSuffix(path, soundSuffixes);
}

// The folder's own files come first, then each readable sub-folder's files in name order; deeper
// folders are not read.
QStringList soundsUnder(const QString &folder, const FileKinds &kinds, bool videosToo)
{
    const QDir dir(folder);
    QStringList sounds;
    QStringList candidates = filesIn(dir);
    for (const QFileInfo &sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name))
        candidates.append(filesIn(QDir(sub.absoluteFilePath())));
    for (const QString &path : std::as_const(candidates)) {
        if (videosToo ? kinds.isTranslation(path) : kinds.isSound(path))
            sounds.append(path);
    }
    return sounds;
}

SeasonFiles seasonFiles(const QString &filmsFolder, const QString &translationsFolder,
                        const FileKinds &kinds)
{
    SeasonFiles files;
    // An empty translations' folder means the films' folder.
    const QString soundsFolder = translationsFolder.isEmpty() ? filmsFolder : translationsFolder;
    // The films' folder is checked first; on the first problem the lists stay empty and that
    // folder is named.
    for (const QString &folder : {filmsFolder, soundsFolder}) {
        files.problem = problemOf(folder);
        if (files.problem != SeasonFiles::Problem::None) {
            files.problemFolder = folder;
            return files;
        }
    }
    for (const QString &path : filesIn(QDir(filmsFolder))) {
        if (kinds.isFilm(path))
            files.films.append(path);
    }
    // Canonical paths make "Season/../Season" and a link to it count as the films' folder, where
    // videos are films and not translations.
    const bool folderOfTheirOwn =
        QDir(soundsFolder).canonicalPath() != QDir(filmsFolder).canonicalPath();
    files.translations = soundsUnder(soundsFolder, kinds, folderOfTheirOwn);
    return files;
}

} // namespace season
