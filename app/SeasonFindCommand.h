// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// `voxtandem --find-offset FILMS_FOLDER [TRANSLATIONS_FOLDER] [--json]`: every film of a
// season paired with its translation by the names and found from the sound, one pair after
// another, a result per pair as it ends (with --json one object per line, "film" and
// "translation" beside a single find's keys), and a line per file left without a partner.
// Exit codes: 0 every film found with its translation, 1 some had no match or no partner,
// 2 a folder or a file could not be read (the other pairs are found all the same).
//
// Nothing when the files given are not folders: a single find then runs.
std::optional<int> runSeasonFindIfFolders(const std::vector<std::string> &files, bool json,
                                          std::ostream &out, std::ostream &err);

// The lines that describe --find-offset and --save-together over a season's folders.
std::string seasonCommandsHelp();
