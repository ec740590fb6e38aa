// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/CommandTracks.h"
#include "app/FindOffsetCommand.h"
#include "app/SaveTogetherCommand.h"
#include "app/SeasonFindCommand.h"

#include <QDir>
#include <QUrl>

namespace {

// A "file:" argument that parses as a local-file URL becomes its local path; any other argument is
// used as typed. absoluteFilePath leaves an absolute path unchanged and joins a relative one to
// workingFolder, and cleanPath then drops "." and ".." segments: "../films/a.mkv" from "/home/u/x"
// gives "/home/u/films/a.mkv".
QString absolutePath(const QString &argument, const QString &workingFolder)
{
    QString path = argument;
    if (argument.startsWith(QLatin1String("file:"))) {
        const QUrl url(argument);
        if (url.isLocalFile())
            path = url.toLocalFile();
    }
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
}

// An Error result that carries only the message; film and translation stay empty.
CommandLine error(const QString &text)
{
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = text;
    return result;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, const QString &workingFolder)
{
    QStringList files;
    bool optionsEnded = false;
    QString unknownOption;
    for (const QString &argument : arguments) {
        // Only an argument that begins with '-' and is longer than one character counts as an
        // option. A lone "-" is a file name, and so is every argument after "--".
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
                // Returns at once, dropping the files gathered so far and any unknown option
                // recorded before it.
                CommandLine help;
                help.action = CommandLine::Action::Help;
                return help;
            } else if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
                CommandLine version;
                version.action = CommandLine::Action::Version;
                return version;
            } else if (unknownOption.isEmpty()) {
                // Help and version still win when they come later on the line.
                unknownOption = argument;
            }
            // An option never reaches the file list, whether or not it was known.
            continue;
        }
        files.append(argument);
    }
    // Checked only after the whole line is read, so a later -h or -v still wins. Only the first
    // unknown option is named: "-x -y" reports "-x".
    if (!unknownOption.isEmpty())
        return error(QStringLiteral("unknown option %1").arg(unknownOption));
    // Three or more files, such as "a b c", are an error rather than some of them being dropped.
    if (files.size() > 2)
        return error(QStringLiteral("at most two files: a film and its translation"));

    CommandLine result;
    // An argument given as "" leaves its path empty, as if it were not given: "" "dub.mp3" opens
    // only the translation, still in the Translating player.
    if (!files.isEmpty() && !files.at(0).isEmpty())
        result.film = absolutePath(files.at(0), workingFolder);
    if (files.size() > 1 && !files.at(1).isEmpty())
        result.translation = absolutePath(files.at(1), workingFolder);
    return result;
}

QString commandLineHelp()
{
    // The usage text is followed by the help of each command and of the track options, with "--"
    // last.
    return QStringLiteral(
               "Usage: voxtandem [FILM [TRANSLATION]]\n"
               "       voxtandem FILMS_FOLDER [TRANSLATIONS_FOLDER]\n"
               "       voxtandem --find-offset FILM TRANSLATION [--film-track N|LANG]\n"
               "                 [--translation-track N|LANG] [--json]\n"
               "       voxtandem --save-together FILM TRANSLATION OUTPUT.mkv [--offset SECONDS]\n"
               "                 [--speed RATIO] [--film-volume N] [--translation-volume N]\n"
               "                 [--language CODE] [--film-track N|LANG]\n"
               "                 [--translation-track N|LANG] [--aac] [--json]\n"
               "       voxtandem --find-offset FILMS_FOLDER [TRANSLATIONS_FOLDER] [--json]\n"
               "       voxtandem --save-together FILMS_FOLDER TRANSLATIONS_FOLDER OUTPUT_FOLDER\n"
               "                 [options as above, but --offset]\n"
               "\n"
               "Plays a film with the translation of its soundtrack from a separate audio\n"
               "file, keeping the translation at the film's position plus a stored offset.\n"
               "\n"
               "Arguments:\n"
               "  FILM                            The film, opened in the large player as\n"
               "                                  the Movie box's Browse button opens it.\n"
               "  TRANSLATION                     The translation (.mp3, .mka, .ac3 ..., or\n"
               "                                  another release's video, heard only),\n"
               "                                  opened in the Translating player.\n"
               "  FILMS_FOLDER                    A season: its films paired with the\n"
               "                                  translations in TRANSLATIONS_FOLDER, or\n"
               "                                  beside them, listed, found and played one\n"
               "                                  after another.\n"
               "\n"
               "Options:\n"
               "  -h, --help                      Show this help and exit.\n"
               "  -v, --version                   Show the version and exit.\n") +
           QString::fromStdString(findOffsetHelp()) + QString::fromStdString(saveTogetherHelp()) +
           QString::fromStdString(trackOptionsHelp()) +
           QString::fromStdString(seasonCommandsHelp()) +
           QStringLiteral("  --                              End of options: what follows are "
                          "files.\n");
}

QString versionLine()
{
    // VOXTANDEM_VERSION must be a string literal, because it is joined to "voxtandem " by
    // adjacent-literal concatenation inside QStringLiteral.
    return QStringLiteral("voxtandem " VOXTANDEM_VERSION);
}
