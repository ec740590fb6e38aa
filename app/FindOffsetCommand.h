// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>

// `voxtandem --find-offset FILM TRANSLATION [--json]`: finds the offset and speed of a
// translation against its film from their sound, and the film's segments when the
// translation was made for another cut, and prints them, without a window or a
// display. Exit codes: 0 found, 1 no match, 2 an error (told on `err`).
//
// Returns nothing when the arguments do not ask for it, so the window starts instead.
std::optional<int> runFindOffsetCommand(int argc, const char *const *argv, std::ostream &out,
                                        std::ostream &err);

// The lines that describe the command in the program's help.
std::string findOffsetHelp();

namespace finder {
struct FindResult;
}
// A result as --find-offset prints it: the plain lines, or the JSON object on one line.
std::string findResultText(const finder::FindResult &result);
std::string findResultJson(const finder::FindResult &result);
