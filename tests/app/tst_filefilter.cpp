// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileFilter.h"
#include "app/QtOpenFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <clocale>

class FileFilterTest : public QObject {
    Q_OBJECT
private slots:
    void convertsEveryEntry_data()
    {
        QTest::addColumn<QString>("fileTypes");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::addColumn<QStringList>("descriptions");

        QTest::newRow("movie") << movieFileTypes()
                               << QStringList{
                                      "All files(*.*) (*)",
                                      "Movie Files (*.avi *.dat *.mpg *.mpeg *.mov *.vob)",
                                      "AVI (*.avi)",
                                      "DAT (*.dat)",
                                      "MOV (*.mov)",
                                      "MPG, MPEG (*.mpg *.mpeg)",
                                      "VOB (*.vob)",
                                  }
                               << QStringList{"All files(*.*)", "Movie Files", "AVI", "DAT",
                                              "MOV", "MPG, MPEG", "VOB"};
        QTest::newRow("translation")
            << translationFileTypes()
            << QStringList{"All files(*.*) (*)", "Music Files (*.mp2 *.mp3 *.wav)", "MP2 (*.mp2)",
                           "MP3 (*.mp3)", "WAV (*.wav)"}
            << QStringList{"All files(*.*)", "Music Files", "MP2", "MP3", "WAV"};
    }

    void convertsEveryEntry()
    {
        QFETCH(QString, fileTypes);
        QFETCH(QStringList, nameFilters);
        QFETCH(QStringList, descriptions);
        QCOMPARE(toQtNameFilters(fileTypes), nameFilters);
        QCOMPARE(fileTypeDescriptions(fileTypes), descriptions);
    }

    // The season and the film's neighbours are told apart by these, so a type the dialog
    // offers twice or in capitals is one extension, and "All files" none.
    void namesEachExtensionOnce()
    {
        QCOMPARE(fileSuffixes(QStringLiteral("All files(*.*)|*.*|Movies|*.AVI; *.mpg;*.mpeg|"
                                             "AVI|*.avi|MPG|*.mpg|Any|*")),
                 (QStringList{"avi", "mpg", "mpeg"}));
    }

    void listsTheLiteralTypeLists()
    {
        QCOMPARE(
            movieFileTypes(),
            QStringLiteral("All files(*.*)|*.*|Movie Files|*.avi;*.dat;*.mpg;*.mpeg;*.mov;"
                           "*.vob|AVI|*.avi|DAT|*.dat|MOV|*.mov|MPG, MPEG|*.mpg;*.mpeg|VOB|*.vob"));
        QCOMPARE(translationFileTypes(),
                 QStringLiteral("All files(*.*)|*.*|Music Files|*.mp2;*.mp3;*.wav|MP2|*.mp2|MP3|"
                                "*.mp3|WAV|*.wav"));
    }

    // What the real dialog offers in a folder for each entry: extensions in any case, and
    // "All files" including a name without a dot.
    void dialogShowsTheMatchingFiles_data()
    {
        QTest::addColumn<QString>("fileTypes");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("movie files, upper-case DVD name")
            << movieFileTypes() << 2 << QStringList{"VTS_01_1.VOB", "clip.Mpeg", "film.avi"};
        QTest::newRow("all files, name without a dot")
            << movieFileTypes() << 1
            << QStringList{"README",    "VTS_01_1.VOB", "clip.Mpeg", "film.avi",
                           "notes.txt", "song.MP3",     "voice.wav"};
        QTest::newRow("VOB only") << movieFileTypes() << 7 << QStringList{"VTS_01_1.VOB"};
        QTest::newRow("music files")
            << translationFileTypes() << 2 << QStringList{"song.MP3", "voice.wav"};
    }

    void dialogShowsTheMatchingFiles()
    {
        QFETCH(QString, fileTypes);
        QFETCH(int, filterIndex);
        QFETCH(QStringList, shown);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const char *name : {"VTS_01_1.VOB", "film.avi", "clip.Mpeg", "notes.txt", "README",
                                 "song.MP3", "voice.wav"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QWidget owner;
        QtOpenFileDialog openDialog(&owner);
        openDialog.setFilter(fileTypes);
        openDialog.setFilterIndex(filterIndex);
        openDialog.prepare();
        QFileDialog &dialog = openDialog.dialog();
        dialog.setDirectory(folder.path());
        QCOMPARE(dialog.selectedNameFilter(), fileTypeDescriptions(fileTypes).at(filterIndex - 1));

        QTRY_COMPARE(offeredFiles(dialog), shown);
    }

    // One dialog for the whole run: it opens again in the folder of the file chosen last,
    // with that name filled in, and a cancel is a failure only while CancelError is set.
    void dialogKeepsItsLastChoice()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString chosen = folder.filePath(QStringLiteral("VTS_01_1.VOB"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QWidget owner;
        QtOpenFileDialog openDialog(&owner);
        openDialog.setCancelError(true);
        openDialog.setFilter(movieFileTypes());
        openDialog.setFilterIndex(2);
        openDialog.dialog().setDirectory(QDir::tempPath());

        answerWhenShown(openDialog.dialog(), [&](QFileDialog &dialog) {
            dialog.setDirectory(folder.path());
            dialog.selectFile(chosen);
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        QVERIFY(openDialog.showOpen());
        QCOMPARE(openDialog.fileName(), chosen);

        QString folderOnReopen;
        QStringList nameOnReopen;
        QString filterOnReopen;
        answerWhenShown(openDialog.dialog(), [&](QFileDialog &dialog) {
            folderOnReopen = dialog.directory().absolutePath();
            nameOnReopen = dialog.selectedFiles();
            filterOnReopen = dialog.selectedNameFilter();
            dialog.reject();
        });
        openDialog.setFilter(translationFileTypes());
        openDialog.setFilterIndex(2);
        QVERIFY(!openDialog.showOpen());
        QCOMPARE(folderOnReopen, QDir(folder.path()).absolutePath());
        QCOMPARE(nameOnReopen, QStringList{chosen});
        QCOMPARE(filterOnReopen, QStringLiteral("Music Files"));
        QCOMPARE(openDialog.fileName(), chosen);
        QVERIFY(!openDialog.dialog().isVisible());
    }

private:
    // Acts on the dialog once its modal loop runs.
    template <typename Action> static void answerWhenShown(QFileDialog &dialog, Action action)
    {
        QTimer::singleShot(0, &dialog, [&dialog, action]() mutable {
            if (!dialog.isVisible()) {
                answerWhenShown(dialog, action);
                return;
            }
            action(dialog);
        });
    }

    // The files the dialog's list offers for choosing, sorted by name.
    static QStringList offeredFiles(QFileDialog &dialog)
    {
        auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
        if (!view)
            return {QStringLiteral("<no list view>")};
        QAbstractItemModel *model = view->model();
        const QModelIndex root = view->rootIndex();
        QStringList names;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            if (model->flags(index).testFlag(Qt::ItemIsEnabled))
                names.append(index.data().toString());
        }
        names.sort(Qt::CaseSensitive);
        return names;
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    FileFilterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filefilter.moc"
