// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// `voxtandem --save-together FILM TRANSLATION OUTPUT.mkv [options]`: writes the film with
// its translation into one file without a window or a display. Exit codes: 0 saved, 1 no
// match found (when the placement is found from the sound), 2 an error (told on `err`).
struct SaveTogetherArguments {
    std::string film;
    std::string translation;
    std::string output;
    // Given placement; without an offset it is found from the sound, at the speed when one
    // is given. An offset without a speed is at speed 1.
    std::optional<double> offset;
    std::optional<double> speed;
    // 0..100.
    double filmVolume = 100.0;
    double translationVolume = 100.0;
    // Empty: the chosen translation track's language, else the viewer's.
    std::string language;
    // As given with --film-track and --translation-track: a number or a language code.
    std::optional<std::string> filmTrack;
    std::optional<std::string> translationTrack;
    bool aac = false;
    bool json = false;
    // What was wrong; empty when the arguments hold.
    std::string error;
};

// The arguments after the program's name, when they ask for --save-together.
std::optional<SaveTogetherArguments> parseSaveTogether(const std::vector<std::string> &arguments);

// Runs it when the arguments ask for it; nothing otherwise, so the window starts instead.
// Progress goes to `err` when `progressOnTerminal`.
std::optional<int> runSaveTogetherCommand(int argc, const char *const *argv, std::ostream &out,
                                          std::ostream &err, bool progressOnTerminal);

// The lines that describe the command in the program's help.
std::string saveTogetherHelp();
