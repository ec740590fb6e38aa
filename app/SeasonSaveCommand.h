// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/SaveTogetherCommand.h"

#include <optional>
#include <ostream>

// `voxtandem --save-together FILMS_FOLDER TRANSLATIONS_FOLDER OUTPUT_FOLDER [options]`: every
// film of a season paired with its translation by the names, found from the sound and saved
// with it into OUTPUT_FOLDER under the film's name (.mkv), one pair after another, a line
// per pair as it ends (with --json one object per line, "film" and "translation" beside a
// single save's keys) and a line per file left without a partner. The options apply to
// every pair; --offset, which is one film's, is refused. Exit codes: 0 every film saved
// with its translation, 1 some had no match or no partner (the others are saved all the
// same), 2 an error (a folder, a file, a write; the other pairs still go on, unless the
// save is interrupted).
//
// Nothing when the files given are not folders: a single save then runs.
std::optional<int> runSeasonSaveIfFolders(const SaveTogetherArguments &arguments, std::ostream &out,
                                          std::ostream &err, bool progressOnTerminal);
