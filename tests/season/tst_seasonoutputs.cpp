// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/SeasonOutputs.h"

#include <QTest>

class SeasonOutputsTest : public QObject {
    Q_OBJECT
private slots:
    // A season saved never overwrites its own films or translations, nor one pair another.
    void namesEachSavedFileAfterItsFilm_data()
    {
        // The translation path is the film path with ".mp3" appended, for example
        // "/v/E01.mkv.mp3".
        QTest::addColumn<QStringList>("films"); // each paired with <film>.mp3 beside it
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("another folder")
            << QStringList{"/v/Show.S01E01.avi", "/v/Show.S01E02.avi"} << "/out"
            << QStringList{"/out/Show.S01E01.mkv", "/out/Show.S01E02.mkv"};
        // The first film's own name would be the saved file, so its entry is empty while the .avi
        // film still gets an .mkv.
        QTest::newRow("the films' own folder: an .mkv film is not overwritten")
            << QStringList{"/v/E01.mkv", "/v/E02.avi"} << "/v" << QStringList{"", "/v/E02.mkv"};
        // Both films map to /out/E01.mkv; the first keeps it and the second gets an empty entry.
        QTest::newRow("two films of one name: the second is not saved over the first")
            << QStringList{"/v/E01.avi", "/v/E01.mpg"} << "/out" << QStringList{"/out/E01.mkv", ""};
    }
    void namesEachSavedFileAfterItsFilm()
    {
        QFETCH(QStringList, films);
        QFETCH(QString, folder);
        QFETCH(QStringList, expected);
        QList<RecentPair> pairs;
        for (const QString &film : films)
            pairs.append(RecentPair{film, film + QStringLiteral(".mp3")});
        // One entry per pair, in the pairs' order, with an empty string for a pair that is not
        // saved.
        QCOMPARE(QStringList(season::savedFilesFor(pairs, folder)), expected);
    }
};

QTEST_APPLESS_MAIN(SeasonOutputsTest)
#include "tst_seasonoutputs.moc"
