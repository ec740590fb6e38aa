// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/fake/FakePlayer.h"
#include "tests/support/media/TestMedia.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

// Files dropped onto the window go to the player that what they hold calls for, and open as
// the Browse buttons open them. Real files made with ffmpeg, probed for real; the players
// are scripted.
class FileDropTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the whole class: makes the real media every test drops, keyed by the names the
    // data rows use, so each row looks up its paths in files.
    void initTestCase()
    {
        if (!media.isUsable()) {
            // A missing ffmpeg fails the run only when the CI variable is exactly "true"; anywhere
            // else every test in the class is skipped.
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL("ffmpeg is missing");
            QSKIP("ffmpeg is missing");
        }
        files[QStringLiteral("film")] = media.create(TestMedia::Kind::MpegFilm, 2.0);
        files[QStringLiteral("silent film")] = media.create(TestMedia::Kind::SilentFilm, 2.0);
        files[QStringLiteral("mp3")] = media.create(TestMedia::Kind::Mp3, 2.0);
        files[QStringLiteral("wav")] = media.create(TestMedia::Kind::Wav, 2.0);
        files[QStringLiteral("text")] = media.create(TestMedia::Kind::NotMedia);
        // A sound whose name says film: what it holds decides.
        const QString disguised = media.directory() + QStringLiteral("/dub named like a film.avi");
        // The copy keeps the mp3's bytes under an .avi name; QFile::copy does not overwrite, so
        // this check fails if that name already exists.
        QVERIFY(QFile::copy(files.value(QStringLiteral("mp3")), disguised));
        files[QStringLiteral("mp3 named .avi")] = disguised;
        // An empty path marks a file that could not be made, and lastError says why; the copied
        // entry is checked too.
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QVERIFY2(!it.value().isEmpty(), qPrintable(media.lastError()));
    }

    // Runs before each test and each data row, building a new window with new players, so no open
    // call or refusal note carries over from the row before.
    void init()
    {
        log.clear();
        // Video gets the player named "movie" and any other kind gets "translation"; both write to
        // the one shared log.
        const PlayerMaker makePlayer = [this](MediaKind kind, QWidget *parent) {
            const bool isMovie = kind == MediaKind::Video;
            auto *player = new FakePlayer(
                isMovie ? QStringLiteral("movie") : QStringLiteral("translation"), &log, parent);
            (isMovie ? movie : translation) = player;
            return player;
        };
        form = std::make_unique<Form1>(
            makePlayer, [](QWidget *) { return std::make_unique<ScriptedFileDialog>(); });
        form->show();
        // Drag events are sent only once the window is shown and exposed, as a real drop would be.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // Destroys the window; movie and translation are set again when the next init builds new
    // players.
    void cleanup() { form.reset(); }

    // Each row names the files dropped, the one file the movie player and the translation player
    // should each open (empty for none), and how many files are refused; for example, "two films"
    // opens the first film and refuses the silent one, so refused is 1.
    void filesGoWhereTheirContentSays_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("toFilm");
        QTest::addColumn<QString>("toTranslation");
        QTest::addColumn<int>("refused");
        QTest::newRow("a film") << QStringList{"film"} << "film"
                                << "" << 0;
        QTest::newRow("a silent film") << QStringList{"silent film"} << "silent film"
                                       << "" << 0;
        QTest::newRow("an mp3") << QStringList{"mp3"} << ""
                                << "mp3" << 0;
        QTest::newRow("a sound named like a film") << QStringList{"mp3 named .avi"} << ""
                                                   << "mp3 named .avi" << 0;
        QTest::newRow("film and sound") << QStringList{"film", "wav"} << "film"
                                        << "wav" << 0;
        // Drop order does not decide where a file goes: the mp3 comes first yet still goes to the
        // translation, and the film goes to the movie.
        QTest::newRow("sound and film") << QStringList{"mp3", "film"} << "film"
                                        << "mp3" << 0;
        QTest::newRow("two films") << QStringList{"film", "silent film"} << "film"
                                   << "" << 1;
        QTest::newRow("not media") << QStringList{"text"} << ""
                                   << "" << 1;
        // A refused file does not stop the rest: the text file is refused while the wav and the
        // film still open.
        QTest::newRow("not media beside a pair") << QStringList{"text", "wav", "film"} << "film"
                                                 << "wav" << 1;
    }

    void filesGoWhereTheirContentSays()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QString, toFilm);
        QFETCH(QString, toTranslation);
        QFETCH(int, refused);
        QStringList paths;
        for (const QString &name : dropped)
            paths.append(files.value(name));
        // A false result means the window either did not take the drag or did not accept the drop
        // itself.
        QVERIFY(drop(paths));

        // Builds the entry a player's own calls list holds for opening a file, "open(" followed by
        // that file's path and ")".
        const auto openCall = [this](const QString &name) {
            return QStringLiteral("open(%1)").arg(files.value(name));
        };
        // The note and the opens come from the event loop after the drop, so these checks wait for
        // them.
        if (refused > 0)
            QTRY_VERIFY(refusedNote());
        if (!toFilm.isEmpty())
            QTRY_COMPARE(opened(movie), QStringList{openCall(toFilm)});
        if (!toTranslation.isEmpty())
            QTRY_COMPARE(opened(translation), QStringList{openCall(toTranslation)});
        // Every file has been read by now; nothing else was opened.
        QTRY_VERIFY(refused > 0 || !toFilm.isEmpty() || !toTranslation.isEmpty());
        // Gives any late, unexpected open 100 ms to appear before the exact comparisons below.
        QTest::qWait(100);
        // Each player has exactly one open call or none, so a second open, or any open where none
        // was expected, fails here.
        QCOMPARE(opened(movie), toFilm.isEmpty() ? QStringList{} : QStringList{openCall(toFilm)});
        QCOMPARE(opened(translation),
                 toTranslation.isEmpty() ? QStringList{} : QStringList{openCall(toTranslation)});
        // A note exists exactly when at least one file was refused.
        QCOMPARE(refusedNote() != nullptr, refused > 0);
        if (refusedNote()) {
            // The note holds one newline per refused file, so with refused set to 1 its text has
            // exactly one '\n'.
            QCOMPARE(refusedNote()->text().count(QLatin1Char('\n')), refused);
            refusedNote()->close();
        }
    }

    // As after both Browse buttons: paths shown, transport enabled.
    void aDroppedPairOpensAsBrowseDoes()
    {
        // The film comes first and the mp3 second, and the window must take both in one drop.
        QVERIFY(drop({files.value(QStringLiteral("film")), files.value(QStringLiteral("mp3"))}));
        // Opening completes from the event loop, so this waits until both sides report open.
        QTRY_VERIFY(form->playbackState().movieOpen && form->playbackState().translationOpen);
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("Text1"))->text(),
                 files.value(QStringLiteral("film")));
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("Text2"))->text(),
                 files.value(QStringLiteral("mp3")));
        // Each transport button must be enabled; its name serves as the failure message.
        for (const char *name : {"btnPlay", "btnRemember", "btnFullScreen"})
            QVERIFY2(form->findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled(), name);
        QCOMPARE(form->playbackState().movieFileName, files.value(QStringLiteral("film")));
    }

    // A drag without local files (a web address) is not taken; a folder is a season's
    // (tst_seasonwindow), and opens no file in the players.
    void onlyLocalFilesAreTaken()
    {
        // The drag carries no paths and one web URL, so the enter event is expected to be refused,
        // drop() returns false and no drop event is sent.
        QVERIFY(!drop({}, {QUrl(QStringLiteral("https://example.org/film.mkv"))}));
        QTest::qWait(100);
        // After 100 ms neither player has been asked to open anything.
        QVERIFY(opened(movie).isEmpty() && opened(translation).isEmpty());
    }

private:
    // Drags `paths` (and `urls`) over the window and drops them; true when the window took
    // the drag.
    bool drop(const QStringList &paths, QList<QUrl> urls = {})
    {
        // Local paths go after any URLs passed in, so in a mixed drag the web addresses come
        // first.
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        // The mime data lives on this stack frame; both events point to it and are sent
        // synchronously, so it outlives them.
        QMimeData data;
        data.setUrls(urls);
        // Both the enter event and the drop land at the window's centre.
        const QPoint at = form->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        // A refused enter ends the drag here, since a real drag could not be dropped in that case.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &dropped);
        return dropped.isAccepted();
    }

    // The files a player was asked to open; the display timer's readings left out.
    static QStringList opened(const FakePlayer *player)
    {
        // A player's own calls lack the "movie." or "translation." prefix of the shared log, so
        // the pattern anchors on "open(" at the very start.
        return player->calls().filter(QRegularExpression(QStringLiteral("^open\\(")));
    }

    QMessageBox *refusedNote() const
    {
        // Looks the note up by object name among the window's descendants; returns nullptr while
        // no refusal note exists.
        return form->findChild<QMessageBox *>(QStringLiteral("refusedDrop"));
    }

    TestMedia media;
    // Maps the name used by the data rows to the generated file's path.
    QHash<QString, QString> files;
    // Holds the log shared by both fake players; init clears it.
    QStringList log;
    // Holds the last movie player made, which each init replaces.
    FakePlayer *movie = nullptr;
    FakePlayer *translation = nullptr;
    std::unique_ptr<Form1> form;
};

// QTEST_MAIN creates the application object the window needs and runs every private slot in turn.
QTEST_MAIN(FileDropTest)
#include "tst_filedrop.moc"
