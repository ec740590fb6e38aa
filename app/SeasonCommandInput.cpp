// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeasonCommandInput.h"

#include "app/CommandTracks.h"
#include "app/SeasonFileKinds.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>

namespace {

// Uses the error_code overload, so a path that is missing or cannot be read counts as not a folder
// instead of throwing.
bool isFolder(const std::string &path)
{
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// Resolves against the process's current folder after decoding the bytes with QFile::decodeName;
// cleanPath drops "." and ".." parts and doubled separators.
QString absolute(const std::string &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(path.c_str())));
}

// In JSON the side given as an empty path becomes null; in plain text the line starts with the
// film's path, or the translation's when no film is given, followed by the reason.
std::string aloneLine(const QString &film, const QString &translation, const std::string &why,
                      bool json)
{
    if (json) {
        auto field = [](const QString &path) {
            return path.isEmpty() ? std::string("null") : jsonString(printable(path));
        };
        return "{\"film\": " + field(film) + ", \"translation\": " + field(translation) +
               ", \"error\": " + jsonString(why) + "}\n";
    }
    return printable(film.isEmpty() ? translation : film) + ": " + why + "\n";
}

} // namespace

// An empty list gives false, so a command with no paths is never taken for a season.
bool allFolders(const std::vector<std::string> &paths)
{
    return !paths.empty() && std::all_of(paths.begin(), paths.end(), isFolder);
}

bool someFolders(const std::vector<std::string> &paths)
{
    return std::any_of(paths.begin(), paths.end(), isFolder);
}

// Checks the paths in their given order and returns the first one that does not exist.
std::string missingPath(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths) {
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored))
            return path;
    }
    return {};
}

SeasonInput readSeason(const std::string &filmsFolder, const std::string &translationsFolder)
{
    SeasonInput input;
    const season::SeasonFiles files = season::seasonFiles(
        absolute(filmsFolder),
        translationsFolder.empty() ? QString() : absolute(translationsFolder), seasonFileKinds());
    // On a problem the pairing stays default-constructed and only `error` is filled, naming the
    // folder that caused it.
    if (files.problem != season::SeasonFiles::Problem::None) {
        input.error =
            printable(files.problemFolder) + ": " + season::describe(files.problem).toStdString();
        return input;
    }
    input.pairing = season::pairSeason(files.films, files.translations);
    return input;
}

std::string printable(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Lines come in three runs: films alone, then translations alone, then second translations, each
// line counted.
int printFilesAlone(const season::SeasonPairing &pairing, bool json, std::ostream &out)
{
    int lines = 0;
    for (const QString &film : pairing.filmsAlone) {
        out << aloneLine(film, {}, "no translation", json);
        ++lines;
    }
    for (const QString &translation : pairing.translationsAlone) {
        out << aloneLine({}, translation, "no film", json);
        ++lines;
    }
    for (const auto &second : pairing.secondTranslations) {
        // In plain text a second translation's line starts with the translation, so the film is
        // named inside the reason; in JSON it has its own "film" field.
        out << aloneLine(json ? second.film : QString(), second.translation,
                         json ? std::string("a second translation for this film, left out")
                              : "a second translation for " + printable(second.film) + ", left out",
                         json);
        ++lines;
    }
    out.flush();
    return lines;
}
