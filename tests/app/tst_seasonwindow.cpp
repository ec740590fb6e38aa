// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/MprisWiring.h"
#include "app/SeasonFinding.h"
#include "app/SeasonSaveDialog.h"
#include "app/SeasonSession.h"
#include "app/SeasonWindow.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/dbus/PrivateSessionBus.h"
#include "tests/support/fake/FakePlayer.h"
#include "tests/support/season/SeasonMaker.h"

#include <QAction>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTreeWidget>
#include <QUrl>
#include <cmath>

// A season opened in the window: listed, found from the sound in the background on a
// generated season (the real finder), played pair after pair. The players are scripted.
class SeasonWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (const char *tool : {"ffmpeg", "espeak-ng"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
        QVERIFY(dir.isValid());
        SeasonMaker maker(dir.path());
        QVERIFY2(maker.make({{"Show.S01E01.avi", "Rus Sound/Show.S01E01.rus", 1.5, 1.0, false},
                             {"Show.S01E02.avi", "Rus Sound/Show.S01E02.rus", -0.5, 1.0, false},
                             {"Show.S01E03.avi", "", 0.0, 1.0, false}},
                            30.0),
                 qPrintable(maker.lastError()));
    }

    void init()
    {
        log.clear();
        form = std::make_unique<Form1>(
            [this](MediaKind kind, QWidget *parent) {
                auto *player =
                    new FakePlayer(kind == MediaKind::Video ? QStringLiteral("movie")
                                                            : QStringLiteral("translation"),
                                   &log, parent);
                (kind == MediaKind::Video ? movie : translation) = player;
                return player;
            },
            [](QWidget *) { return std::make_unique<ScriptedFileDialog>(); });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        form.reset();
        // Nothing of a closed season may still be running.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    }

    // Each pair's progress, then its result, in the list and in the Recent list with its
    // map, as if found by hand.
    void findsEveryPairInTheBackground()
    {
        SeasonSession &season = form->season();
        QSignalSpy done(&season.finding(), &SeasonFinding::finished);
        QVERIFY(form->openSeason(dir.path(), {}));
        QVERIFY(season.finding().isRunning());
        QTreeWidget *list = season.window()->list();
        QVERIFY(season.window()->isVisible());
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(2)->text(0), "Show.S01E03.avi");
        QCOMPARE(list->topLevelItem(2)->text(2), "no translation");
        // The window goes on while the pairs are found.
        QStringList states;
        connect(&season.finding(), &SeasonFinding::progress, this,
                [&](int index, double) { states.append(list->topLevelItem(index)->text(2)); });
        QVERIFY(done.wait(90000));
        QVERIFY(!states.isEmpty());
        QVERIFY2(states.first().startsWith("finding"), qPrintable(states.first()));

        const QList<RecentPair> recent = form->recentPairs();
        QCOMPARE(recent.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const RecentPair &pair = season.pairs().at(i);
            QVERIFY(pair.differentialOn);
            QVERIFY2(list->topLevelItem(i)->text(2).startsWith("offset "),
                     qPrintable(list->topLevelItem(i)->text(2)));
            QVERIFY(recent.contains(pair));
        }
        QVERIFY(std::abs(season.pairs().at(0).map.segments().front().offset - 1.5) < 0.05);
        QVERIFY(std::abs(season.pairs().at(1).map.segments().front().offset + 0.5) < 0.05);
    }

    // Closing the season, or the window, stops the finding at once.
    void stopsFindingWhenClosed()
    {
        SeasonSession &season = form->season();
        QVERIFY(form->openSeason(dir.path(), {}));
        QSignalSpy found(&season.finding(), &SeasonFinding::found);
        QVERIFY(season.finding().isRunning());
        QElapsedTimer closing;
        closing.start();
        season.window()->close();
        QVERIFY(closing.elapsed() < 100);
        QVERIFY(!season.finding().isRunning());
        QVERIFY(!season.isOpen());
        // The worker itself ends at the finder's next step, and nothing more comes of it.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(2000));
        QCoreApplication::processEvents();
        QCOMPARE(found.count(), 0);
        QVERIFY(form->recentPairs().isEmpty());

        QVERIFY(form->openSeason(dir.path(), {}));
        closing.restart();
        form->close();
        form.reset();
        QVERIFY(closing.elapsed() < 200);
    }

    // A pair chosen plays with its map; when its film ends the next opens and plays; Next
    // and Previous move through the list and say when they cannot.
    void playsOnIntoTheNextPair()
    {
        SeasonSession &season = form->season();
        QAction *next = form->findChild<QAction *>("mnuNext");
        QAction *previous = form->findChild<QAction *>("mnuPrevious");
        QVERIFY(next && previous);
        QVERIFY(!next->isEnabled());
        QVERIFY(form->openSeason(dir.path(), {}));
        QSignalSpy done(&season.finding(), &SeasonFinding::finished);
        QVERIFY(done.wait(90000));

        emit season.window()->list()->itemActivated(season.window()->list()->topLevelItem(0), 0);
        QCOMPARE(season.current(), 0);
        QVERIFY(log.contains("movie.open(" + dir.filePath("Show.S01E01.avi") + ")"));
        QVERIFY(log.contains("translation.open(" + dir.filePath("Rus Sound/Show.S01E01.rus.mp3") +
                             ")"));
        QVERIFY(log.contains("movie.play"));
        QCOMPARE(form->findChild<QAction *>("mnuRememberON")->isChecked(), true);
        QCOMPARE(form->playbackState().offsetMap, season.pairs().at(0).map);
        QVERIFY(next->isEnabled());
        QVERIFY(!previous->isEnabled());

        // Stopped by the viewer: the pair stays.
        movie->duration = 30.0;
        movie->position = 0.0;
        movie->announcePlayState(MediaPlayerControl::Playing, MediaPlayerControl::Stopped);
        QCOMPARE(season.current(), 0);
        // Ended: the next pair opens with its own map and plays.
        log.clear();
        movie->position = 30.0;
        movie->announcePlayState(MediaPlayerControl::Playing, MediaPlayerControl::Stopped);
        QCOMPARE(season.current(), 1);
        QVERIFY(log.contains("movie.open(" + dir.filePath("Show.S01E02.avi") + ")"));
        QVERIFY(log.contains("movie.play"));
        QCOMPARE(form->playbackState().offsetMap, season.pairs().at(1).map);
        // The last pair: nothing after it.
        QVERIFY(!next->isEnabled());
        QVERIFY(previous->isEnabled());
        // The keys mpv users know, over the main window.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_Less);
        QCOMPARE(season.current(), 0);
        QTest::keyClick(form.get(), Qt::Key_Greater);
        QCOMPARE(season.current(), 1);
    }

    // Folders dropped on the window open a season, the films' folder whichever came first.
    void droppedFoldersOpenASeason()
    {
        QMimeData data;
        data.setUrls(
            {QUrl::fromLocalFile(dir.filePath("Rus Sound")), QUrl::fromLocalFile(dir.path())});
        const QPoint at = form->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &dropped);
        QVERIFY(form->season().isOpen());
        QCOMPARE(form->season().pairs().size(), 2);
        QCOMPARE(form->season().pairs().at(0).movieFileName, dir.filePath("Show.S01E01.avi"));
        QVERIFY(log.filter(".open(").isEmpty());
        form->season().close();
        QVERIFY(!form->season().finding().isRunning());
    }

    // A film without a translation paired by hand is found as the others were; they keep
    // what was found for them.
    void pairsAFilmByHand()
    {
        SeasonSession &season = form->season();
        QVERIFY(form->openSeason(dir.path(), {}));
        QSignalSpy done(&season.finding(), &SeasonFinding::finished);
        QVERIFY(done.wait(90000));
        const OffsetMap first = season.pairs().at(0).map;
        QTreeWidget *list = season.window()->list();

        season.pairByHand(2, dir.filePath("Rus Sound/Show.S01E02.rus.mp3"));
        QCOMPARE(season.pairs().size(), 3);
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(2)->text(1), "Show.S01E02.rus.mp3");
        QVERIFY(season.finding().isRunning());
        QVERIFY(done.wait(90000));
        // Episode 3's film with episode 2's translation: nothing in common.
        QCOMPARE(list->topLevelItem(2)->text(2), "no match");
        QVERIFY(list->topLevelItem(0)->text(2).startsWith("offset "));
        QCOMPARE(season.pairs().at(0).map, first);
    }

    // A pair chosen before it is found plays at once, and takes its map when it is found.
    void aPairChosenEarlyTakesItsMapWhenFound()
    {
        SeasonSession &season = form->season();
        QVERIFY(form->openSeason(dir.path(), {}));
        QSignalSpy done(&season.finding(), &SeasonFinding::finished);
        season.play(1);
        QVERIFY(log.contains("movie.play"));
        QCOMPARE(form->playbackState().offsetMap, OffsetMap{});
        QVERIFY(done.wait(90000));
        QCOMPARE(form->playbackState().offsetMap, season.pairs().at(1).map);
        QVERIFY(form->findChild<QAction *>("mnuRememberON")->isChecked());
        QVERIFY(std::abs(form->rememberedDifferential() + 0.5) < 0.05);
    }

    // Every found pair saved as one file named after its film; Cancel leaves nothing.
    void savesTheSeason()
    {
        SeasonSession &season = form->season();
        QVERIFY(form->openSeason(dir.path(), {}));
        QSignalSpy found(&season.finding(), &SeasonFinding::finished);
        QVERIFY(found.wait(90000));
        QTemporaryDir out;

        QPointer<SeasonSaveDialog> cancelled = season.saveSeason(out.path());
        QVERIFY(cancelled && cancelled->isSaving());
        cancelled->reject();
        QVERIFY(!cancelled->isSaving());
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});

        QPointer<SeasonSaveDialog> dialog = season.saveSeason(out.path());
        QSignalSpy ended(dialog.data(), &SeasonSaveDialog::ended);
        QVERIFY(ended.wait(120000));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Show.S01E01.mkv", "Show.S01E02.mkv"}));
        QCOMPARE(dialog->outcome().size(), 2);
        QVERIFY2(dialog->outcome().at(0).startsWith("Show.S01E01.avi: saved as "),
                 qPrintable(dialog->outcome().join('\n')));
        QCOMPARE(dialog->findChild<QProgressBar *>("seasonBar")->value(),
                 dialog->findChild<QProgressBar *>("seasonBar")->maximum());
        dialog->close();
    }

    // The desktop's media controls: Next and Previous go through the season, and say when
    // they can.
    void mediaControlsMoveThroughTheSeason()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        const QDBusConnection program = bus.connect(QStringLiteral("program"));
        QDBusConnection client = bus.connect(QStringLiteral("client"));
        MprisWiring controls(*form, program, QStringLiteral("voxtandem"));
        QTRY_VERIFY(!controls.service().busName().isEmpty());
        auto ask = [&](const QString &method, const QVariantList &arguments,
                       const QString &interface) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                controls.service().busName(), QStringLiteral("/org/mpris/MediaPlayer2"), interface,
                method);
            message.setArguments(arguments);
            QDBusPendingCallWatcher watcher(client.asyncCall(message));
            QSignalSpy answered(&watcher, &QDBusPendingCallWatcher::finished);
            answered.wait(5000);
            return watcher.reply();
        };
        const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
        auto can = [&](const char *name) {
            const QDBusMessage reply =
                ask(QStringLiteral("Get"), {player, QString::fromLatin1(name)},
                    QStringLiteral("org.freedesktop.DBus.Properties"));
            return reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
        };
        QVERIFY(!can("CanGoNext"));

        QVERIFY(form->openSeason(dir.path(), {}));
        form->season().play(0);
        QVERIFY(can("CanGoNext"));
        QVERIFY(!can("CanGoPrevious"));
        ask(QStringLiteral("Next"), {}, player);
        QCOMPARE(form->season().current(), 1);
        QVERIFY(!can("CanGoNext"));
        QVERIFY(can("CanGoPrevious"));
        ask(QStringLiteral("Previous"), {}, player);
        QCOMPARE(form->season().current(), 0);
        form->season().close();
    }

private:
    QTemporaryDir dir;
    QStringList log;
    FakePlayer *movie = nullptr;
    FakePlayer *translation = nullptr;
    std::unique_ptr<Form1> form;
};

QTEST_MAIN(SeasonWindowTest)
#include "tst_seasonwindow.moc"
