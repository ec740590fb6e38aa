// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileFilter.h"
#include "app/QtOpenFileDialog.h"
#include "app/TypedPathFileDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The real open dialog in a real X server, driven from the keyboard as a user does: a full
// path typed (or pasted) into the name box is opened whatever the selected filter shows and
// whatever the dialog remembers from its earlier uses.
class OpenDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("A")));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("B")));
    }

    // One dialog for both boxes, as in the window. Each step: which box's Browse, the
    // typed path; every typed path must be taken.
    void typedPathsAreTaken_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a Matroska film under Movie Files") << QStringList{"Movie A/film.mkv"};
        QTest::newRow("an MP4 film, then a translation")
            << QStringList{"Movie A/film.mp4", "Translating B/dub.mp3"};
        QTest::newRow("a sound under Music Files hidden by its name")
            << QStringList{"Translating B/dub.m4a"};
        // The remembered file name and selection go from folder to folder and from one
        // filter to the other.
        QTest::newRow("alternating boxes and folders")
            << QStringList{"Movie A/film one.mpg",
                           "Translating B/zero bytes.mp3",
                           "Movie B/random bytes.avi",
                           "Translating B/a text.mp3",
                           "Translating A/good translation.mp3",
                           "Movie B/a text.mpg"};
        QTest::newRow("a name the filter hides, then one it shows")
            << QStringList{"Movie B/film.mkv", "Movie B/random bytes.avi", "Movie A/film.mkv"};
    }

    void typedPathsAreTaken()
    {
        QFETCH(QStringList, steps);
        QtOpenFileDialog dialog(nullptr);
        for (const QString &step : steps) {
            const QString box = step.section(QLatin1Char(' '), 0, 0);
            const QString path = file(step.section(QLatin1Char(' '), 1));
            QVERIFY2(open(dialog, box, path, Entry::Typed), qPrintable(step));
            QCOMPARE(dialog.fileName(), path);
        }
    }

    // A file opened from a folder nested thousands of characters deep, pasted as a user
    // would, and then typed paths elsewhere.
    void afterADeepFolder()
    {
        QString deep = folder.path();
        const QString level(200, QLatin1Char('d'));
        while (deep.size() < 3700)
            deep += QLatin1Char('/') + level;
        QVERIFY(QDir().mkpath(deep));
        const QString deepFile = deep + QStringLiteral("/deep film.mpg");
        QVERIFY(touch(deepFile));

        QtOpenFileDialog dialog(nullptr);
        QVERIFY(open(dialog, QStringLiteral("Movie"), deepFile, Entry::Pasted));
        QCOMPARE(dialog.fileName(), deepFile);
        for (const QString &step : {QStringLiteral("Movie A/after deep.mpg"),
                                    QStringLiteral("Translating B/after deep.mp3"),
                                    QStringLiteral("Movie B/after deep.mkv")}) {
            const QString path = file(step.section(QLatin1Char(' '), 1));
            QVERIFY2(open(dialog, step.section(QLatin1Char(' '), 0, 0), path, Entry::Typed),
                     qPrintable(step));
            QCOMPARE(dialog.fileName(), path);
        }
    }

    // Typing is not a way round the dialog's checks: a folder is entered, and a path to
    // nothing opens nothing.
    void whatIsNotAFileIsNotTaken()
    {
        QtOpenFileDialog dialog(nullptr);
        QVERIFY(!open(dialog, QStringLiteral("Movie"),
                      folder.path() + QStringLiteral("/A/no such film.mkv"), Entry::Typed));
        QVERIFY(!open(dialog, QStringLiteral("Movie"), folder.path() + QStringLiteral("/B"),
                      Entry::Typed));
        QCOMPARE(dialog.dialog().directory().absolutePath(), folder.path() + QStringLiteral("/B"));
    }

    // What a name box's text names, as pasted from a file manager or a terminal.
    void typedFilePathReadsTheNameBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("a full path") << "@/A/film.mkv"
                                     << "A/film.mkv";
        QTest::newRow("a name in the shown folder") << "film.mkv"
                                                    << "A/film.mkv";
        QTest::newRow("quoted, with a line end") << "\"@/B/a text.mp3\"\n"
                                                 << "B/a text.mp3";
        QTest::newRow("a file URL") << "file://@/A/film%20one.mpg"
                                    << "A/film one.mpg";
        QTest::newRow("a name ending in a space") << "@/A/trailing .mp3 "
                                                  << "A/trailing .mp3 ";
        QTest::newRow("a folder") << "@/B"
                                  << "";
        QTest::newRow("nothing there") << "@/A/none.mkv"
                                       << "";
        QTest::newRow("a pattern") << "*.mkv"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void typedFilePathReadsTheNameBox()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        for (const char *made :
             {"A/film.mkv", "B/a text.mp3", "A/film one.mpg", "A/trailing .mp3 "})
            file(QString::fromLatin1(made));
        text.replace(QLatin1Char('@'), folder.path());
        const QString expected =
            name.isEmpty() ? QString() : folder.path() + QLatin1Char('/') + name;
        QCOMPARE(typedFilePath(text, folder.path() + QStringLiteral("/A")), expected);
    }

private:
    enum class Entry { Typed, Pasted };

    // The path of `name` under the test's folder, the file made if it is not there.
    QString file(const QString &name)
    {
        const QString path = folder.path() + QLatin1Char('/') + name;
        if (!QFile::exists(path))
            touch(path);
        return path;
    }

    static bool touch(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    }

    // Sets the dialog up as the box's Browse button does, shows it, enters the path into the
    // name box and presses Enter. True when the dialog closed with a file chosen.
    static bool open(QtOpenFileDialog &dialog, const QString &box, const QString &path, Entry how)
    {
        dialog.setCancelError(true);
        dialog.setFlags(OpenFileDialog::HideReadOnly);
        dialog.setFilter(box == QLatin1String("Movie") ? movieFileTypes() : translationFileTypes());
        dialog.setFilterIndex(2);
        QTimer::singleShot(0, [&dialog, path, how] {
            QFileDialog &shown = dialog.dialog();
            if (!QTest::qWaitForWindowActive(&shown)) {
                shown.reject();
                return;
            }
            auto *name = shown.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name->setFocus();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(name, Qt::Key_Delete);
            if (how == Entry::Typed) {
                QTest::keyClicks(name, path);
            } else {
                QGuiApplication::clipboard()->setText(path);
                QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
            }
            auto *buttons = shown.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QPushButton *openButton = buttons->button(QDialogButtonBox::Open);
            // The dialog may enable Open only once it has read the folder.
            (void)QTest::qWaitFor([openButton] { return openButton->isEnabled(); }, 1000);
            // A name that is not there is told in a message box of the toolkit's own, which
            // waits for the viewer: answer it as the viewer would.
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->accept();
            });
            answer.start(100);
            QTest::keyClick(name, Qt::Key_Return);
            // Enter in an open completion list only closes the list.
            if (shown.isVisible())
                QTest::keyClick(name, Qt::Key_Return);
            if (!QTest::qWaitFor([&shown] { return !shown.isVisible(); }, 1000))
                shown.reject();
        });
        return dialog.showOpen();
    }

    QTemporaryDir folder;
};

QTEST_MAIN(OpenDialogTest)
#include "tst_opendialog.moc"
