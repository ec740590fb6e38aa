// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/command/CommandRun.h"
#include "tests/support/season/SeasonMaker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {
// Splits on newlines, skipping empty ones. A line that is not JSON is warned about and still
// appended as an empty object, so counts of lines stay true to the output.
QList<QJsonObject> jsonLines(const QString &out)
{
    QList<QJsonObject> objects;
    for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
        QJsonParseError error;
        objects.append(QJsonDocument::fromJson(line.toUtf8(), &error).object());
        if (error.error != QJsonParseError::NoError)
            qWarning("not a line of JSON: %s", qPrintable(line));
    }
    return objects;
}

// The line of the film (or, for a translation alone, of the translation) by its name.
QJsonObject lineOf(const QList<QJsonObject> &lines, const QString &name)
{
    // Matching on '/' + name keeps a short name such as 07.mp3 from matching the tail of a longer
    // file name. When no line matches, an empty object is returned.
    for (const QJsonObject &line : lines) {
        const QString film = line.value("film").toString();
        const QString which = film.isEmpty() ? line.value("translation").toString() : film;
        if (which.endsWith('/' + name))
            return line;
    }
    return {};
}

QStringList filesUnder(const QString &folder)
{
    QStringList names;
    // Walks subfolders and includes hidden files, so a dot-named leftover would appear. The names
    // are relative to the folder and sorted, so lists can be compared directly.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}
} // namespace

// `voxtandem --find-offset` and `--save-together` given a season's folders, as a user runs
// them: the real program, without a display, on a generated season.
class SeasonCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // ffmpeg and espeak-ng must both be found on the path.
        for (const char *tool : {"ffmpeg", "espeak-ng"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
        QVERIFY(dir.isValid());
        // Episode 3's translation is another episode's sound; episode 4 has none; a
        // translation of episode 7 has no film.
        SeasonMaker maker(path("Show"));
        // Episode 2's speed of 24 / 25 is the 0.96 checked later, and its offset is −0.8. The last
        // field is true only for episode 3. The 30.0 matches the roughly 30 s a saved pair
        // reports.
        QVERIFY2(maker.make({{"Show.S01E01.720p.avi", "Rus Sound/01", 1.5, 1.0, false},
                             {"Show.S01E02.720p.avi", "Rus Sound/02", -0.8, 24.0 / 25.0, false},
                             {"Show.S01E03.720p.avi", "Rus Sound/03", 1.5, 1.0, true},
                             {"Show.S01E04.720p.avi", "", 0.0, 1.0, false}},
                            30.0),
                 qPrintable(maker.lastError()));
        // A copy of episode 1's translation under a number that no film has.
        QVERIFY(QFile::copy(path("Show/Rus Sound/01.mp3"), path("Show/Rus Sound/07.mp3")));

        // A season that pairs whole, and one with a film that is not a film.
        for (const char *name : {"Whole", "Whole/Sound", "Broken"})
            QVERIFY(QDir().mkpath(path(name)));
        // Whole holds two films with their sounds in a subfolder. Broken holds the episode 2 pair
        // and an episode 1 sound whose film is written below.
        for (const auto &[from, to] :
             QList<std::pair<QString, QString>>{{"Show/Show.S01E01.720p.avi", "Whole/E01.avi"},
                                                {"Show/Rus Sound/01.mp3", "Whole/Sound/E01.mp3"},
                                                {"Show/Show.S01E02.720p.avi", "Whole/E02.avi"},
                                                {"Show/Rus Sound/02.mp3", "Whole/Sound/E02.mp3"},
                                                {"Show/Show.S01E02.720p.avi", "Broken/E02.avi"},
                                                {"Show/Rus Sound/02.mp3", "Broken/E02.mp3"},
                                                {"Show/Rus Sound/01.mp3", "Broken/E01.mp3"}})
            QVERIFY(QFile::copy(path(from), path(to)));
        // A text file carrying a film's name, for the unreadable-film rows.
        QFile notAFilm(path("Broken/E01.avi"));
        QVERIFY(notAFilm.open(QIODevice::WriteOnly));
        notAFilm.write("not a film\n");
        notAFilm.close();
        // A folder with nothing in it, for the no films row.
        QVERIFY(QDir().mkpath(path("Empty")));
    }

    // Every pair found as it is alone, the files without a partner each on a line.
    void findsEveryPairOfASeason()
    {
        const CommandRun run =
            voxtandem({"--find-offset", path("Show"), path("Show/Rus Sound"), "--json"});
        // Exit code 1 with nothing on stderr. There are five lines: four films, the last with no
        // translation, plus 07.mp3 with no film.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        const QList<QJsonObject> lines = jsonLines(run.out);
        QCOMPARE(lines.size(), 5);

        const QJsonObject first = lineOf(lines, "Show.S01E01.720p.avi");
        QCOMPARE(first.value("translation").toString(), path("Show/Rus Sound/01.mp3"));
        QVERIFY(first.value("match").toBool());
        // The found offset must lie within 0.05 of the 1.5 used to make episode 1.
        QVERIFY2(std::abs(first.value("offset").toDouble() - 1.5) < 0.05, qPrintable(run.out));
        QCOMPARE(first.value("segments").toArray().size(), 1);
        const QJsonObject second = lineOf(lines, "Show.S01E02.720p.avi");
        QVERIFY2(std::abs(second.value("speed").toDouble() - 0.96) < 0.001, qPrintable(run.out));
        // The default of true means a missing line would also fail the comparison with false.
        QCOMPARE(lineOf(lines, "Show.S01E03.720p.avi").value("match").toBool(true), false);
        const QJsonObject alone = lineOf(lines, "Show.S01E04.720p.avi");
        QVERIFY(alone.value("translation").isNull());
        QCOMPARE(alone.value("error").toString(), "no translation");
        const QJsonObject noFilm = lineOf(lines, "07.mp3");
        QVERIFY(noFilm.value("film").isNull());
        QCOMPARE(noFilm.value("error").toString(), "no film");

        // The same as a single find of that pair prints.
        const CommandRun single = voxtandem({"--find-offset", path("Show/Show.S01E02.720p.avi"),
                                             path("Show/Rus Sound/02.mp3"), "--json"});
        // Leaving out the two names, the season's line for episode 2 must equal, field for field,
        // the single find's first line.
        QCOMPARE(single.exitCode, 0);
        QJsonObject withoutNames = second;
        withoutNames.remove("film");
        withoutNames.remove("translation");
        QCOMPARE(withoutNames, jsonLines(single.out).value(0));
    }

    // One folder that holds both; a line per pair, the names first.
    void findsInOneFolderAsLines()
    {
        // Given one folder, the command finds the films and their sounds under it.
        const CommandRun run = voxtandem({"--find-offset", path("Whole")});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4); // a line per pair and its one segment
        QVERIFY2(lines.at(0).startsWith(path("Whole/E01.avi") + " + " +
                                        path("Whole/Sound/E01.mp3") + ": offset "),
                 qPrintable(run.out));
        QVERIFY2(lines.at(2).startsWith(path("Whole/E02.avi") + " + "), qPrintable(run.out));
    }

    // A pair with no match is not saved, the others are; a killed save's leftover goes.
    void savesEveryFoundPair()
    {
        const QString out = path("Saved");
        QVERIFY(QDir().mkpath(out));
        // A dot-named partial beside where episode 1's output goes. The file list below holds no
        // such entry, so the run must remove it.
        QFile leftover(out + "/.Show.S01E01.720p.mkv.partial");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write(QByteArray(4096, 'x'));
        leftover.close();

        const CommandRun run =
            voxtandem({"--save-together", path("Show"), path("Show/Rus Sound"), out, "--json"});
        // Exit code 1 because episode 3's pair does not match.
        QCOMPARE(run.exitCode, 1);
        const QList<QJsonObject> lines = jsonLines(run.out);
        QCOMPARE(lines.size(), 5);
        const QJsonObject first = lineOf(lines, "Show.S01E01.720p.avi");
        QCOMPARE(first.value("output").toString(), out + "/Show.S01E01.720p.mkv");
        // The saved length must lie within 0.5 s of the 30 s the season was made with.
        QVERIFY(std::abs(first.value("seconds").toDouble() - 30.0) < 0.5);
        QVERIFY(lineOf(lines, "Show.S01E03.720p.avi").value("output").isNull());
        // Only episodes 1 and 2 are saved. Episode 3 is not matched and episode 4 has no
        // translation.
        QCOMPARE(filesUnder(out), (QStringList{"Show.S01E01.720p.mkv", "Show.S01E02.720p.mkv"}));

        // Every pair saved: 0, and a line per pair as it ends.
        const CommandRun whole =
            voxtandem({"--save-together", path("Whole"), path("Whole/Sound"), path("WholeSaved")});
        // Without --json, each saved pair prints one line that names its output.
        QCOMPARE(whole.exitCode, 0);
        const QStringList saved = whole.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(saved.size(), 2);
        QVERIFY2(saved.at(0).contains(": saved " + path("WholeSaved/E01.mkv")),
                 qPrintable(whole.out));
        QCOMPARE(filesUnder(path("WholeSaved")), (QStringList{"E01.mkv", "E02.mkv"}));
    }

    void badFolders_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a line printed, or empty
        QTest::addColumn<QString>("err");
        // DIR stands for the temporary folder and is replaced in badFolders. An empty out always
        // passes, since every string contains it.
        QTest::newRow("no such folder")
            << QStringList{"--find-offset", "DIR/Gone", "DIR/Show"} << 2 << ""
            << "voxtandem: DIR/Gone: no such file or folder";
        QTest::newRow("a folder and a file")
            << QStringList{"--find-offset", "DIR/Show", "DIR/Whole/E01.avi"} << 2 << ""
            << "voxtandem: --find-offset takes two files or a season's folders";
        QTest::newRow("no films") << QStringList{"--find-offset", "DIR/Empty", "DIR/Empty"} << 1
                                  << ""
                                  << "voxtandem: DIR/Empty: no films";
        QTest::newRow("a film that cannot be read: the rest goes on")
            << QStringList{"--find-offset", "DIR/Broken"} << 2
            << "DIR/Broken/E02.avi + DIR/Broken/E02.mp3: offset"
            << "";
        // The readable pair is saved and exit code 2 is still given.
        QTest::newRow("a film that cannot be read, saved")
            << QStringList{"--save-together", "DIR/Broken", "DIR/Broken", "DIR/BrokenSaved"} << 2
            << "DIR/Broken/E02.avi + DIR/Broken/E02.mp3: saved DIR/BrokenSaved/E02.mkv"
            << "";
        QTest::newRow("one offset for a season")
            << QStringList{"--save-together", "DIR/Whole", "DIR/Whole", "DIR/Out", "--offset", "2"}
            << 2 << ""
            << "voxtandem: --offset is one film's";
    }
    void badFolders()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // The check must come before the replacement, because after it no argument reads
        // DIR/Broken.
        const bool broken = arguments.contains("DIR/Broken");
        arguments.replaceInStrings("DIR", dir.path());
        out.replace("DIR", dir.path());
        err.replace("DIR", dir.path());
        const CommandRun run = voxtandem(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
        // Only the start of stderr is compared, so text after the expected message does not
        // matter.
        QVERIFY2(err.isEmpty() || run.err.startsWith(err), qPrintable(run.err));
        // The unreadable film's own line, beside the other pair's.
        if (broken)
            QVERIFY2(run.out.contains(path("Broken/E01.avi") + " + " + path("Broken/E01.mp3") +
                                      ": error: "),
                     qPrintable(run.out));
    }

private:
    QString path(const QString &name) const { return dir.filePath(name); }
    CommandRun voxtandem(const QStringList &arguments)
    {
        // The real program runs as its own process, given up to two minutes.
        return runWithoutDisplay(QStringLiteral(VOXTANDEM_BINARY), arguments, 120000);
    }

    // Shared by every test. Saved, WholeSaved and BrokenSaved are written into it by the tests
    // that run on it.
    QTemporaryDir dir;
};

// The program under test runs as a separate process, so no widgets are needed here.
QTEST_GUILESS_MAIN(SeasonCommandTest)
#include "tst_seasoncommand.moc"
