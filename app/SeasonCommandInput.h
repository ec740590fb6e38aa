// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/SeasonPairing.h"

#include <ostream>
#include <string>
#include <vector>

// What the season's commands share: reading the folders they are given, and the lines for
// the files that found no partner.

// True when every path given is a folder: the command is then about a season.
bool allFolders(const std::vector<std::string> &paths);
// True when some are folders: the command is about a season unless the rest are wrong.
bool someFolders(const std::vector<std::string> &paths);
// What is wrong with folders given beside paths that are not: the first that does not
// exist, or "" when all do (then some are files, which a season does not take).
std::string missingPath(const std::vector<std::string> &paths);

struct SeasonInput {
    season::SeasonPairing pairing;
    // A folder that cannot be read, said plainly; empty when both were.
    std::string error;
};
// `translationsFolder` empty: the translations lie in the films' folder or below it.
SeasonInput readSeason(const std::string &filmsFolder, const std::string &translationsFolder);

// A path as the command line prints it.
std::string printable(const QString &path);

// A line per film without a translation, per translation without a film and per second
// translation of one episode; plain or one JSON object each, "film" and "translation"
// (null for the side that is missing) with "error" saying why. The number of lines.
int printFilesAlone(const season::SeasonPairing &pairing, bool json, std::ostream &out);
