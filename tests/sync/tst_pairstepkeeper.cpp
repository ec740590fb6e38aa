// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/PairStepKeeper.h"
#include "sync/PlaybackState.h"
#include "tests/support/fake/FakePlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <clocale>

// The keeper on players whose positions the test drives on the real clock, as its looks
// read them on the real clock.
class PairStepKeeperTest : public QObject {
    Q_OBJECT
private slots:
    // A first Play into a sound server that had been idle: both sounds stand for longer
    // than the start's two looks take, then start 5 ms apart. Looks on the standing
    // readings would find the pair in step and end the watch with the 5 ms left for good.
    void aStartIsWatchedFromWhenBothSoundsRun()
    {
        QStringList log;
        FakePlayer movie(QStringLiteral("movie"), &log);
        FakePlayer translation(QStringLiteral("translation"), &log);
        PlaybackState state;
        state.movieOpen = true;
        state.translationOpen = true;
        constexpr double firstSound = 0.011;
        constexpr double standsFor = 2.7;
        constexpr double apart = 0.005;
        movie.position = firstSound;
        translation.position = firstSound;
        PairStepKeeper keeper(state, movie, translation, nullptr);
        movie.announcePlayState(MediaPlayerControl::Paused, MediaPlayerControl::Playing);
        translation.announcePlayState(MediaPlayerControl::Paused, MediaPlayerControl::Playing);
        keeper.pairStarted();

        QElapsedTimer clock;
        clock.start();
        double placedAt = -1.0;
        double placedOffset = 0.0;
        QTimer sound;
        sound.setTimerType(Qt::PreciseTimer);
        connect(&sound, &QTimer::timeout, [&] {
            // The placement set the translation's position against the film's as read then.
            if (placedAt < 0.0 &&
                !translation.calls().filter(QStringLiteral("setPosition")).isEmpty()) {
                placedAt = movie.position;
                placedOffset = translation.position - movie.position;
            }
            const double played = std::max(0.0, clock.nsecsElapsed() / 1e9 - standsFor);
            movie.position = firstSound + played;
            translation.position = firstSound + played + (played > 0.0 ? apart : 0.0);
        });
        sound.start(2);
        QTRY_VERIFY_WITH_TIMEOUT(placedAt >= 0.0, 6000);
        sound.stop();

        QVERIFY2(placedAt > firstSound, "placed while both still stood");
        QVERIFY2(std::abs(placedOffset) < 0.0005,
                 qPrintable(QStringLiteral("placed %1 s from the film").arg(placedOffset)));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    PairStepKeeperTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pairstepkeeper.moc"
