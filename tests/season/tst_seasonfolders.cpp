// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/SeasonFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The first list is taken for films and the second for sounds, as the expectations below show; mkv
// sits in both lists so the test can check which one wins.
const season::FileKinds kKinds{{"avi", "mkv"}, {"mp3", "mka", "mkv"}};

// Creates the parent folders from everything before the last slash, then an empty file; returns
// false when the file cannot be opened for writing.
bool touch(const QString &path)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Turns absolute paths into paths relative to root, keeping their order, so expectations do not
// depend on where the temporary folder lives.
QStringList relative(const QString &root, const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QDir(root).relativeFilePath(path));
    return names;
}
} // namespace

class SeasonFoldersTest : public QObject {
    Q_OBJECT
private slots:
    void findsFilmsAndTheirSounds()
    {
        // The folder and everything created in it are removed when the test ends.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        // The tree mixes extension case, a non-media file, a hidden partial download, a sound two
        // levels down and a video inside the sound folder.
        for (const char *name : {"Show/E01.avi", "Show/E02.MKV", "Show/notes.txt", "Show/E01.mp3",
                                 "Show/Rus Sound/E01.mp3", "Show/Rus Sound/E02.MKA",
                                 "Show/Rus Sound/.E03.mka.partial", "Show/Rus Sound/Deeper/E09.mp3",
                                 "Show/Rus Sound/Clip.avi", "Other/02.mp3", "Other/03.mkv"})
            QVERIFY(touch(root + QLatin1Char('/') + QLatin1String(name)));

        // One folder: the films in it, the sounds in it and one level down; a type both lists
        // name is a film.
        const season::SeasonFiles one = season::seasonFiles(root + "/Show", {}, kKinds);
        // A readable folder reports no problem.
        QCOMPARE(one.problem, season::SeasonFiles::Problem::None);
        // notes.txt is left out, and E02.MKV is kept although its extension is upper-case.
        QCOMPARE(relative(root, one.films), (QStringList{"Show/E01.avi", "Show/E02.MKV"}));
        // The film folder's own sound comes first; .E03.mka.partial, Deeper/E09.mp3 and the
        // Clip.avi video under Rus Sound are not listed.
        QCOMPARE(relative(root, one.translations),
                 (QStringList{"Show/E01.mp3", "Show/Rus Sound/E01.mp3", "Show/Rus Sound/E02.MKA"}));

        // A translations' folder of its own: another release's video is a translation there.
        const season::SeasonFiles two =
            season::seasonFiles(root + "/Show", root + "/Other", kKinds);
        // Here Other/03.mkv counts as a translation, and nothing from Show/Rus Sound appears once
        // a translations folder is given.
        QCOMPARE(relative(root, two.translations), (QStringList{"Other/02.mp3", "Other/03.mkv"}));
    }

    // Each row names the films folder, the translations folder (empty for none), the expected
    // problem and the folder it is reported for, all relative to the temporary folder.
    void tellsWhichFolderCannotBeRead_data()
    {
        QTest::addColumn<QString>("films");
        QTest::addColumn<QString>("translations");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no films' folder")
            << "missing"
            << "" << int(season::SeasonFiles::Problem::Missing) << "missing";
        // film.avi is created by the test as a file, so it exists but is not a folder.
        QTest::newRow("a file for a folder")
            << "film.avi"
            << "" << int(season::SeasonFiles::Problem::NotAFolder) << "film.avi";
        // "." is the temporary folder itself, which can be read, so the fault lies with the
        // translations folder.
        QTest::newRow("no translations' folder")
            << "."
            << "gone" << int(season::SeasonFiles::Problem::Missing) << "gone";
    }
    void tellsWhichFolderCannotBeRead()
    {
        QFETCH(QString, films);
        QFETCH(QString, translations);
        QFETCH(int, problem);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath("film.avi")));
        // An empty name stays empty so "no translations folder" is not turned into the temporary
        // folder; cleanPath turns "dir/." into "dir" so the reported folder compares equal.
        auto inDir = [&](const QString &name) {
            return name.isEmpty() ? name : QDir::cleanPath(dir.filePath(name));
        };
        const season::SeasonFiles files =
            season::seasonFiles(inDir(films), inDir(translations), kKinds);
        QCOMPARE(int(files.problem), problem);
        QCOMPARE(files.problemFolder, inDir(folder));
        // Whatever the problem, both lists come back empty.
        QVERIFY(files.films.isEmpty() && files.translations.isEmpty());
    }
};

QTEST_APPLESS_MAIN(SeasonFoldersTest)
#include "tst_seasonfolders.moc"
