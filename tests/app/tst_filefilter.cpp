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

// Checks the program's file-type strings against what Qt's file dialog needs. Those strings
// alternate a description and a semicolon-separated pattern list, all joined by '|'. The test
// turns them into name filters, descriptions and suffixes, and then checks that the real
// QFileDialog behind QtOpenFileDialog lists and remembers files.
class FileFilterTest : public QObject {
    Q_OBJECT
private slots:
    // Every entry must come out, in order; for example, "AVI|*.avi" becomes "AVI (*.avi)" with the
    // description "AVI", while "All files(*.*)|*.*" becomes "All files(*.*) (*)", so names without
    // a dot also match.
    void convertsEveryEntry_data()
    {
        QTest::addColumn<QString>("fileTypes");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::addColumn<QStringList>("descriptions");

        QTest::newRow("movie") << movieFileTypes()
                               << QStringList{
                                      "All files(*.*) (*)",
                                      "Movie Files (*.avi *.dat *.mpg *.mpeg *.mov *.vob *.mkv "
                                      "*.mp4 *.m4v *.webm *.ts *.m2ts *.mts *.wmv *.flv *.ogv)",
                                      "AVI (*.avi)",
                                      "DAT (*.dat)",
                                      "MOV (*.mov)",
                                      "MPG, MPEG (*.mpg *.mpeg)",
                                      "VOB (*.vob)",
                                      "MKV (*.mkv)",
                                      "MP4, M4V (*.mp4 *.m4v)",
                                      "WebM (*.webm)",
                                      "TS, M2TS, MTS (*.ts *.m2ts *.mts)",
                                      "WMV (*.wmv)",
                                      "FLV (*.flv)",
                                      "OGV (*.ogv)",
                                  }
                               << QStringList{"All files(*.*)", "Movie Files", "AVI", "DAT",
                                              "MOV", "MPG, MPEG", "VOB", "MKV", "MP4, M4V",
                                              "WebM", "TS, M2TS, MTS", "WMV", "FLV", "OGV"};
        QTest::newRow("translation")
            << translationFileTypes()
            << QStringList{"All files(*.*) (*)",
                           "Music Files (*.mp2 *.mp3 *.wav *.mka *.ac3 *.eac3 *.dts *.aac *.m4a "
                           "*.flac *.ogg *.oga *.opus *.wma *.mkv *.mp4 *.m4v *.avi *.vob *.mpg "
                           "*.mpeg *.ts *.m2ts *.webm)",
                           "MP2 (*.mp2)",
                           "MP3 (*.mp3)",
                           "WAV (*.wav)",
                           "MKA (*.mka)",
                           "AC3, EAC3 (*.ac3 *.eac3)",
                           "DTS (*.dts)",
                           "AAC, M4A (*.aac *.m4a)",
                           "FLAC (*.flac)",
                           "OGG, OPUS (*.ogg *.oga *.opus)",
                           "WMA (*.wma)",
                           "Video files (*.mkv *.mp4 *.m4v *.avi *.vob *.mpg *.mpeg *.ts *.m2ts "
                           "*.webm)"}
            << QStringList{"All files(*.*)", "Music Files", "MP2",      "MP3",  "WAV",       "MKA",
                           "AC3, EAC3",      "DTS",         "AAC, M4A", "FLAC", "OGG, OPUS", "WMA",
                           "Video files"};
    }

    void convertsEveryEntry()
    {
        QFETCH(QString, fileTypes);
        QFETCH(QStringList, nameFilters);
        QFETCH(QStringList, descriptions);
        // The two lists pair up by position; the dialog test relies on this when it looks up the
        // description for a filter index.
        QCOMPARE(toQtNameFilters(fileTypes), nameFilters);
        QCOMPARE(fileTypeDescriptions(fileTypes), descriptions);
    }

    // The season and the film's neighbours are told apart by these, so a type the dialog
    // offers twice or in capitals is one extension, and "All files" none.
    void namesEachExtensionOnce()
    {
        // Traced: "*.AVI; *.mpg;*.mpeg" gives avi, mpg and mpeg once trimmed and lowered; the
        // later AVI and MPG entries add nothing new, and "*.*" and "*" add no extension, which
        // leaves three in first-seen order.
        QCOMPARE(fileSuffixes(QStringLiteral("All files(*.*)|*.*|Movies|*.AVI; *.mpg;*.mpeg|"
                                             "AVI|*.avi|MPG|*.mpg|Any|*")),
                 (QStringList{"avi", "mpg", "mpeg"}));
    }

    // The lists the program always had stay where they were, under the same names and with
    // the same patterns first: what a viewer chose from them before is still there.
    void keepsTheOldEntriesFirst_data()
    {
        QTest::addColumn<QString>("fileTypes");
        QTest::addColumn<QString>("oldTypes");
        QTest::newRow("movie") << movieFileTypes()
                               << QStringLiteral("All files(*.*)|*.*|Movie Files|*.avi;*.dat;*.mpg;"
                                                 "*.mpeg;*.mov;*.vob|AVI|*.avi|DAT|*.dat|MOV|*."
                                                 "mov|MPG, MPEG|*.mpg;*.mpeg|VOB|*.vob");
        QTest::newRow("translation")
            << translationFileTypes()
            << QStringLiteral("All files(*.*)|*.*|Music Files|*.mp2;*.mp3;*.wav|MP2|*.mp2|MP3|"
                              "*.mp3|WAV|*.wav");
    }

    void keepsTheOldEntriesFirst()
    {
        QFETCH(QString, fileTypes);
        QFETCH(QString, oldTypes);
        // Splitting on '|' puts the descriptions at even indexes and the pattern lists at odd
        // ones.
        const QStringList now = fileTypes.split(QLatin1Char('|'));
        const QStringList before = oldTypes.split(QLatin1Char('|'));
        // The new list may add entries after the old ones but may not drop any.
        QVERIFY(now.size() >= before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            // For a pattern list only the first n patterns are compared, where n is the old list's
            // semicolons plus one: the old "Movie Files" list has five semicolons, so the new one
            // must start with those six patterns and may add more after them.
            if (i % 2 == 0)
                QCOMPARE(now.at(i), before.at(i));
            else
                QCOMPARE(now.at(i).split(QLatin1Char(';')).mid(0, before.at(i).count(';') + 1),
                         before.at(i).split(QLatin1Char(';')));
        }
    }

    // What the real dialog offers in a folder for each entry: extensions in any case, and
    // "All files" including a name without a dot.
    void dialogShowsTheMatchingFiles_data()
    {
        // filterIndex counts from 1; in the movie list 1 is All files, 2 is Movie Files, 7 is VOB
        // and 8 is MKV.
        QTest::addColumn<QString>("fileTypes");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QStringList>("shown");

        // The expected names follow the test's case-sensitive sort, capitals first, which is how
        // offeredFiles returns them.
        QTest::newRow("movie files, upper-case DVD name")
            << movieFileTypes() << 2
            << QStringList{"VTS_01_1.VOB", "clip.Mpeg", "film.avi", "release.MKV", "release.mp4"};
        QTest::newRow("all files, name without a dot")
            << movieFileTypes() << 1
            << QStringList{"README",      "VTS_01_1.VOB", "clip.Mpeg", "film.avi",   "notes.txt",
                           "release.MKV", "release.mp4",  "song.MP3",  "voice.wav", "voices.mka"};
        QTest::newRow("VOB only") << movieFileTypes() << 7 << QStringList{"VTS_01_1.VOB"};
        QTest::newRow("MKV only") << movieFileTypes() << 8 << QStringList{"release.MKV"};
        // A voice-over pack, or the sound of another release's video.
        QTest::newRow("music files")
            << translationFileTypes() << 2
            << QStringList{"VTS_01_1.VOB", "clip.Mpeg", "film.avi",   "release.MKV",
                           "release.mp4",  "song.MP3",  "voice.wav", "voices.mka"};
    }

    void dialogShowsTheMatchingFiles()
    {
        QFETCH(QString, fileTypes);
        QFETCH(int, filterIndex);
        QFETCH(QStringList, shown);

        // The folder and the empty files in it are removed when the test ends.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const char *name :
             {"VTS_01_1.VOB", "film.avi", "clip.Mpeg", "notes.txt", "README", "song.MP3",
              "voice.wav", "release.MKV", "release.mp4", "voices.mka"}) {
            // Each file is created empty, and QFile closes it when it leaves scope at the end of
            // the iteration.
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        // The owner is only the dialog's parent widget and is never shown.
        QWidget owner;
        QtOpenFileDialog openDialog(&owner);
        openDialog.setFilter(fileTypes);
        openDialog.setFilterIndex(filterIndex);
        // The chosen filter is checked right after prepare(), while the dialog itself is never
        // shown.
        openDialog.prepare();
        QFileDialog &dialog = openDialog.dialog();
        // Set after prepare(), so the listing is of the test folder.
        dialog.setDirectory(folder.path());
        // Compared with the description alone, for example index 2 against "Movie Files".
        QCOMPARE(dialog.selectedNameFilter(), fileTypeDescriptions(fileTypes).at(filterIndex - 1));

        // The dialog's file model reads the folder in the background, so the list is polled until
        // it matches.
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
        // With CancelError set, a cancelled dialog makes showOpen() return false.
        openDialog.setCancelError(true);
        openDialog.setFilter(movieFileTypes());
        openDialog.setFilterIndex(2);
        // Starts in another folder, so opening again in the test folder can come only from the
        // earlier choice.
        openDialog.dialog().setDirectory(QDir::tempPath());

        // The action is queued before showOpen(), and showOpen()'s modal loop is what lets it run.
        answerWhenShown(openDialog.dialog(), [&](QFileDialog &dialog) {
            dialog.setDirectory(folder.path());
            dialog.selectFile(chosen);
            // Calls accept through the meta-object, as a slot.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        // showOpen() returns true after an accept.
        QVERIFY(openDialog.showOpen());
        QCOMPARE(openDialog.fileName(), chosen);

        QString folderOnReopen;
        QStringList nameOnReopen;
        QString filterOnReopen;
        // On the second run the action only records what the reopened dialog shows, then rejects
        // it.
        answerWhenShown(openDialog.dialog(), [&](QFileDialog &dialog) {
            folderOnReopen = dialog.directory().absolutePath();
            nameOnReopen = dialog.selectedFiles();
            filterOnReopen = dialog.selectedNameFilter();
            dialog.reject();
        });
        // The filter is changed between runs; index 2 of the translation list is "Music Files".
        openDialog.setFilter(translationFileTypes());
        openDialog.setFilterIndex(2);
        // The reject is reported as a failure because CancelError is still set.
        QVERIFY(!openDialog.showOpen());
        QCOMPARE(folderOnReopen, QDir(folder.path()).absolutePath());
        QCOMPARE(nameOnReopen, QStringList{chosen});
        QCOMPARE(filterOnReopen, QStringLiteral("Music Files"));
        // A cancelled run leaves the last chosen name in place.
        QCOMPARE(openDialog.fileName(), chosen);
        QVERIFY(!openDialog.dialog().isVisible());
    }

private:
    // Acts on the dialog once its modal loop runs.
    template <typename Action> static void answerWhenShown(QFileDialog &dialog, Action action)
    {
        // A zero-delay timer fires on the next pass of whichever event loop is running, the
        // dialog's modal loop included; with the dialog as context, the call is dropped if the
        // dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog, action]() mutable {
            if (!dialog.isVisible()) {
                // If the dialog is not shown yet, this schedules itself again, polling once per
                // event-loop pass with a fresh copy of the action until the dialog is visible.
                answerWhenShown(dialog, action);
                return;
            }
            action(dialog);
        });
    }

    // The files the dialog's list offers for choosing, sorted by name.
    static QStringList offeredFiles(QFileDialog &dialog)
    {
        // Looked up by object name; a dialog without such a child yields a placeholder that no
        // expected list contains, so the comparison fails and shows it.
        auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
        if (!view)
            return {QStringLiteral("<no list view>")};
        QAbstractItemModel *model = view->model();
        // The rows under the view's root index are the entries of the folder being shown.
        const QModelIndex root = view->rootIndex();
        QStringList names;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            // Files that match no filter can be listed but disabled, so only enabled rows count as
            // offered.
            if (model->flags(index).testFlag(Qt::ItemIsEnabled))
                names.append(index.data().toString());
        }
        // The case-sensitive sort puts capitals first, the order in which the data rows are
        // written.
        names.sort(Qt::CaseSensitive);
        return names;
    }
};

// Uses its own main so the numeric locale can be set after QApplication, whose construction can
// take the locale from the environment; the "C" locale keeps the C library's decimal point a dot.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    FileFilterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filefilter.moc"
