// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program, other than --find-offset (FindOffsetCommand):
//   voxtandem [FILM [TRANSLATION]]   the window, with the files opened as Browse opens them
//   voxtandem FOLDER [FOLDER]        the window, with a season opened (the same two paths)
//   voxtandem --help | --version     a text on standard output, no window
struct CommandLine {
    enum class Action { OpenWindow, Help, Version, Error };
    Action action = Action::OpenWindow;
    // Absolute paths, or empty when not given.
    QString film;
    QString translation;
    // What was wrong, for Action::Error.
    QString error;
};

// `arguments` without the program's name. A relative path is taken from `workingFolder`;
// a file:// URL (as some launchers pass) stands for its local file. "--" ends the options,
// so a file named "-x" can be opened.
CommandLine parseCommandLine(const QStringList &arguments, const QString &workingFolder);

// The help text: usage, the arguments, every option, --find-offset's included.
QString commandLineHelp();
// "voxtandem VERSION".
QString versionLine();
