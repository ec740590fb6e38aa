// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QTest>

// Registering the enum lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(CommandLine::Action)

// `voxtandem [FILM [TRANSLATION]]`, --help and --version as the start-up reads them.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("translation");
        using A = CommandLine::Action;
        // Film and translation default to empty, which is what Help, Version and Error rows
        // expect; the paths are turned into QString from UTF-8.
        const auto row = [](const char *name, QStringList arguments, A action,
                            const char *film = "", const char *translation = "") {
            QTest::newRow(name) << arguments << action << QString::fromUtf8(film)
                                << QString::fromUtf8(translation);
        };
        row("nothing: the empty window", {}, A::OpenWindow);
        row("a film", {"/films/a.mkv"}, A::OpenWindow, "/films/a.mkv");
        row("film and translation", {"/films/a.mkv", "/dubs/a.mp3"}, A::OpenWindow, "/films/a.mkv",
            "/dubs/a.mp3");
        // Relative paths are resolved against the working folder given to parseCommandLine, so
        // "../dubs/a b.mp3" from /home/user/films becomes /home/user/dubs/a b.mp3.
        row("relative paths from the working folder", {"a.mkv", "../dubs/a b.mp3"}, A::OpenWindow,
            "/home/user/films/a.mkv", "/home/user/dubs/a b.mp3");
        // A file URL is turned into a local path with its percent escapes undone.
        row("a file URL", {"file:///films/%C3%A9t%C3%A9%20one.mkv"}, A::OpenWindow,
            "/films/\xc3\xa9t\xc3\xa9 one.mkv");
        row("an empty film leaves the film player", {"", "/dubs/a.mp3"}, A::OpenWindow, "",
            "/dubs/a.mp3");
        // After "--" every argument is a file, even one that looks like an option, and it is
        // resolved like any relative path.
        row("a file named like an option after --", {"--", "-x.mkv", "--help"}, A::OpenWindow,
            "/home/user/films/-x.mkv", "/home/user/films/--help");
        row("a lone dash is a file", {"-"}, A::OpenWindow, "/home/user/films/-");
        row("--help", {"--help"}, A::Help);
        row("-h among files", {"/films/a.mkv", "-h"}, A::Help);
        row("--version", {"--version"}, A::Version);
        row("-v", {"-v"}, A::Version);
        // Help wins even over an unknown option before it, while an unknown option without help is
        // an error.
        row("help wins over an unknown option before it", {"--bogus", "--help"}, A::Help);
        row("an unknown option", {"--bogus", "/films/a.mkv"}, A::Error);
        row("--json without --find-offset", {"--json"}, A::Error);
        row("three files", {"a.mkv", "a.mp3", "b.mp3"}, A::Error);
    }

    void readsTheLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, film);
        QFETCH(QString, translation);
        // The working folder is passed in, so the expected absolute paths do not depend on where
        // the test runs.
        const CommandLine line = parseCommandLine(arguments, QStringLiteral("/home/user/films"));
        QCOMPARE(line.action, action);
        // For error rows only a non-empty message is required; the paths are not compared.
        if (action == CommandLine::Action::Error) {
            QVERIFY(!line.error.isEmpty());
            return;
        }
        QCOMPARE(line.film, film);
        QCOMPARE(line.translation, translation);
    }

    void helpNamesEveryWayToStart()
    {
        const QString help = commandLineHelp();
        // Every way to start must appear in the help text, and QVERIFY2 names the part that is
        // missing.
        for (const char *part : {"voxtandem [FILM [TRANSLATION]]", "--find-offset FILM TRANSLATION",
                                 "--find-offset FILMS_FOLDER [TRANSLATIONS_FOLDER]",
                                 "--save-together FILMS_FOLDER TRANSLATIONS_FOLDER OUTPUT_FOLDER",
                                 "--json", "--help", "--version"})
            QVERIFY2(help.contains(QString::fromLatin1(part)), part);
        QVERIFY(versionLine().startsWith(QStringLiteral("voxtandem ")));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
