// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "player/MediaPlayerControl.h"
#include "player/MediaPlayerFactory.h"
#include "recent/RecentPairsStore.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/wait/RunEventLoop.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// A translation made for another cut of a 40 s film: 4 s of its own before film 6 s (a
// logo the film lacks), and the film's 12–16 s missing from it (a scene it lacks).
OffsetMap otherCut()
{
    return OffsetMap({{0.0, 6.0, 0.0}, {6.0, 12.0, 4.0}, {16.0, 40.0, 0.0}}, 1.0);
}

} // namespace

// A map with cuts in the real window with both real players: restored from the Recent
// list, played through from the start.
class MapPlaybackTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        VOXTANDEM_REQUIRE(media.isUsable(), "ffmpeg is needed to make the test media");
        VOXTANDEM_REQUIRE(Requirement::soundServerReachable(), "a sound server is needed to play");
        QVERIFY(folder.isValid());
        filmPath = media.create(TestMedia::Kind::AviFilm, 40.0);
        translationPath = media.create(TestMedia::Kind::Mp3, 48.0);
        QVERIFY2(!filmPath.isEmpty() && !translationPath.isEmpty(), qPrintable(media.lastError()));
    }

    void init()
    {
        auto store = std::make_unique<RecentPairsStore>(std::make_unique<QSettings>(
            folder.filePath(QStringLiteral("recent-%1.conf").arg(++windows)),
            QSettings::IniFormat));
        store->remember({filmPath, translationPath, otherCut(), true});
        form = std::make_unique<Form1>(
            createMediaPlayer, [](QWidget *) { return std::make_unique<ScriptedFileDialog>(); },
            std::move(store));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        movie = form->findChild<MediaPlayerControl *>("MediaPlayer1");
        translation = form->findChild<MediaPlayerControl *>("MediaPlayer2");
        QVERIFY(movie && translation);
    }

    void cleanup() { form.reset(); }

    // The Recent entry brings the map back whole with ON; played from the start the
    // translation jumps over its logo the moment the film reaches it, falls silent through
    // the scene it lacks and sounds again in step where it goes on.
    void playedThroughTheCuts()
    {
        action("mnuRecent1")->trigger();
        QCOMPARE(form->playbackState().offsetMap, otherCut());
        QVERIFY(action("mnuRememberON")->isChecked());
        QVERIFY(RunEventLoop::until(
            [&] { return movie->getDuration() > 30.0 && translation->getDuration() > 30.0; }, 10s));

        // Where the film is each time the translation jumps or starts or stops.
        struct Event {
            double film;
            QString what;
        };
        QList<Event> events;
        connect(translation, &MediaPlayerControl::positionChanged, this,
                [&](double from, double to) {
                    if (std::abs(to - from) > 1.0)
                        events.append({movie->getPosition(), QStringLiteral("jump")});
                });
        connect(translation, &MediaPlayerControl::playStateChanged, this, [&](int, int state) {
            events.append({movie->getPosition(), state == MediaPlayerControl::Playing
                                                     ? QStringLiteral("play")
                                                     : QStringLiteral("pause")});
        });

        click("btnPlay");
        // In the logo's stretch: 4 s ahead, and "Remembered differential" says so.
        QVERIFY(RunEventLoop::until([&] { return movie->getPosition() > 7.5; }, 15s));
        expectOffset(4.0, "after the logo");
        QVERIFY(RunEventLoop::until([&] { return label("Label4")->text().endsWith(": 4"); }, 1s));

        // The scene it lacks: silent, standing where it goes on.
        QVERIFY(RunEventLoop::until([&] { return movie->getPosition() > 13.0; }, 10s));
        const double waitingAt = translation->getPosition();
        RunEventLoop::forTime(1000ms);
        QVERIFY2(std::abs(translation->getPosition() - waitingAt) < 0.05,
                 qPrintable(
                     QStringLiteral("%1 then %2").arg(waitingAt).arg(translation->getPosition())));
        QVERIFY2(std::abs(waitingAt - 16.0) < 0.1, qPrintable(QString::number(waitingAt)));

        // In step again once the film is past it.
        QVERIFY(RunEventLoop::until([&] { return movie->getPosition() > 17.5; }, 10s));
        expectOffset(0.0, "after the scene");

        QStringList seen;
        for (const Event &e : events)
            seen << QStringLiteral("%1 at %2").arg(e.what).arg(e.film, 0, 'f', 3);
        qInfo("%s", qPrintable(seen.join(QStringLiteral(", "))));
        // Play; the jump at 6 s; silent at 12 s; placed and playing again at 16 s: each at
        // its boundary, give or take what a timer waits on a busy machine.
        const auto at = [&](const QString &what, double film) {
            for (const Event &e : events)
                if (e.what == what && std::abs(e.film - film) < 0.25)
                    return true;
            return false;
        };
        QVERIFY2(at(QStringLiteral("jump"), 6.0), qPrintable(seen.join(' ')));
        QVERIFY2(at(QStringLiteral("pause"), 12.0), qPrintable(seen.join(' ')));
        QVERIFY2(at(QStringLiteral("play"), 16.0), qPrintable(seen.join(' ')));

        // Differential = 0 ends the map; the translation is left to the rules as before.
        action("mnuRememberDiffAs0")->trigger();
        QCOMPARE(form->playbackState().offsetMap, OffsetMap());
    }

    // Moved into the scene the translation lacks, Play sets the film going alone, the
    // translation waiting where it goes on; OFF lets it sound again.
    void aStartInTheSceneItLacksIsSilent()
    {
        action("mnuRecent1")->trigger();
        QVERIFY(RunEventLoop::until(
            [&] { return movie->getDuration() > 30.0 && translation->getDuration() > 30.0; }, 10s));
        movie->setPosition(13.0);
        QVERIFY(
            RunEventLoop::until([&] { return std::abs(movie->getPosition() - 13.0) < 0.1; }, 5s));
        click("btnPlay");
        // A first Play may find the sound output still waking.
        QVERIFY(RunEventLoop::until([&] { return movie->getPosition() > 13.5; }, 5s));
        const double waiting = translation->getPosition();
        QVERIFY2(std::abs(waiting - 16.0) < 0.1, qPrintable(QString::number(waiting)));
        RunEventLoop::forTime(500ms);
        QVERIFY2(std::abs(translation->getPosition() - waiting) < 0.02,
                 qPrintable(QString::number(translation->getPosition() - waiting)));

        action("mnuRememberOFF")->trigger();
        RunEventLoop::forTime(800ms);
        QVERIFY2(translation->getPosition() > waiting + 0.4,
                 qPrintable(QString::number(translation->getPosition() - waiting)));
    }

private:
    void expectOffset(double offset, const char *where)
    {
        // The placement's own look has made up most of what its seek missed a second on;
        // how close it is heard is the benchmark's to measure, on a machine not this busy.
        RunEventLoop::forTime(300ms);
        const double error = translation->getPosition() - movie->getPosition() - offset;
        qInfo("%s: translation %.1f ms from the map's place", where, error * 1000.0);
        QVERIFY2(std::abs(error) < 0.25, qPrintable(QString::number(error)));
    }

    void click(const char *button) { form->findChild<QPushButton *>(button)->click(); }
    QAction *action(const char *name) { return form->findChild<QAction *>(name); }
    QLabel *label(const char *name) { return form->findChild<QLabel *>(name); }

    TestMedia media;
    QTemporaryDir folder;
    QString filmPath;
    QString translationPath;
    int windows = 0;
    std::unique_ptr<Form1> form;
    MediaPlayerControl *movie = nullptr;
    MediaPlayerControl *translation = nullptr;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    MapPlaybackTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mapplayback.moc"
