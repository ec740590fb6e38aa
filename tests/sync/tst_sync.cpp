// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/AutoAdjust.h"
#include "sync/Differential.h"
#include "sync/FullScreenFollow.h"
#include "sync/PlaybackState.h"
#include "tests/support/fake/FakePlayer.h"

#include <QApplication>
#include <QTest>
#include <clocale>

// The rules on scripted players, without a window. Both files are open unless a case says
// otherwise; the movie and the translation write into one log.
class SyncRulesTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        log.clear();
        movie = std::make_unique<FakePlayer>(QStringLiteral("movie"), &log);
        translation = std::make_unique<FakePlayer>(QStringLiteral("translation"), &log);
        state = PlaybackState{};
        state.movieOpen = true;
        state.translationOpen = true;
    }

    void rememberStoresTranslationMinusMovie_data()
    {
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<double>("translationPosition");
        QTest::addColumn<double>("differential");
        QTest::newRow("translation 2.5 s behind") << 12.5 << 10.0 << -2.5;
        QTest::newRow("translation ahead") << 10.0 << 13.0 << 3.0;
        QTest::newRow("in step") << 7.0 << 7.0 << 0.0;
    }

    void rememberStoresTranslationMinusMovie()
    {
        QFETCH(double, moviePosition);
        QFETCH(double, translationPosition);
        QFETCH(double, differential);
        movie->position = moviePosition;
        translation->position = translationPosition;

        QCOMPARE(rememberDifferential(state, *movie, *translation), differential);
        QCOMPARE(state.rememberedDifferential, differential);
        QCOMPARE(log, QStringList({"movie.getPosition", "translation.getPosition"}));
    }

    // A player that is loading or cannot play has no position (-1) and no duration (0).
    // No rule takes those for real values: the stored offset stays and nothing is moved.
    void noRuleActsOnAPlayerWithoutAPosition_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QList<double>>("moviePositions");
        QTest::addColumn<double>("translationPosition");
        QTest::addColumn<double>("duration");

        const double none = MediaPlayerControl::NoPosition;
        QTest::newRow("Remember, movie without a position")
            << "remember" << true << QList<double>{none} << 2.3 << 120.0;
        QTest::newRow("Remember, translation without a position")
            << "remember" << true << QList<double>{6.0} << none << 0.0;
        QTest::newRow("Synchronization ON, movie without a position")
            << "synchronize" << true << QList<double>{none, none, none} << 2.3 << 120.0;
        QTest::newRow("Synchronization ON, movie without a position at the last read")
            << "synchronize" << true << QList<double>{6.0, 6.0, none} << 2.3 << 120.0;
        QTest::newRow("Synchronization ON, translation's duration not known")
            << "synchronize" << true << QList<double>{6.0, 6.0, 6.0} << 2.3 << 0.0;
        QTest::newRow("Synchronization OFF, movie without a position")
            << "synchronize" << false << QList<double>{none} << 2.3 << 120.0;
        QTest::newRow("Auto, movie without a position")
            << "auto" << true << QList<double>{none} << 2.3 << 120.0;
        QTest::newRow("full-screen follow, movie without a position")
            << "follow" << true << QList<double>{none} << 2.3 << 120.0;
    }

    void noRuleActsOnAPlayerWithoutAPosition()
    {
        QFETCH(QString, rule);
        QFETCH(bool, on);
        QFETCH(QList<double>, moviePositions);
        QFETCH(double, translationPosition);
        QFETCH(double, duration);
        state.rememberedDifferential = -3.7;
        movie->scriptedPositions.assign(moviePositions.begin(), moviePositions.end());
        movie->position = moviePositions.back();
        movie->displaySize = MediaPlayerControl::FullScreen;
        translation->position = translationPosition;
        translation->duration = duration;

        if (rule == "remember")
            QCOMPARE(rememberDifferential(state, *movie, *translation), -3.7);
        else if (rule == "synchronize")
            synchronize(state, choice(on), *movie, *translation);
        else if (rule == "auto")
            autoAdjust(state, *movie, *translation);
        else
            followMoviePosition(state, choice(on), *movie, *translation);

        QCOMPARE(state.rememberedDifferential, -3.7);
        QCOMPARE(translation->calls().filter(QRegularExpression("^(set|play|pause|stop)")),
                 QStringList{});
    }

    void synchronizePlacesTheTranslation_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("differential");
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("placedAt");
        QTest::addColumn<double>("differentialAfter");

        QTest::newRow("OFF: movie position, differential kept")
            << false << 4.0 << 10.0 << 100.0 << 10.0 << 4.0;
        QTest::newRow("ON: within range") << true << 3.0 << 10.0 << 100.0 << 13.0 << 3.0;
        QTest::newRow("ON: before the start is cleared")
            << true << -12.0 << 10.0 << 100.0 << 10.0 << 0.0;
        QTest::newRow("ON: exactly the start stays")
            << true << -10.0 << 10.0 << 100.0 << 0.0 << -10.0;
        QTest::newRow("ON: exactly the end stays") << true << 5.0 << 95.0 << 100.0 << 100.0 << 5.0;
        QTest::newRow("ON: past the end is cleared") << true << 5.5 << 95.0 << 100.0 << 95.0 << 0.0;
    }

    void synchronizePlacesTheTranslation()
    {
        QFETCH(bool, on);
        QFETCH(double, differential);
        QFETCH(double, moviePosition);
        QFETCH(double, duration);
        QFETCH(double, placedAt);
        QFETCH(double, differentialAfter);
        state.rememberedDifferential = differential;
        movie->position = moviePosition;
        translation->duration = duration;

        synchronize(state, choice(on), *movie, *translation);

        QCOMPARE(translation->calls().filter("setPosition"),
                 QStringList{QStringLiteral("setPosition(%1)").arg(placedAt)});
        QCOMPARE(state.rememberedDifferential, differentialAfter);
        QCOMPARE(movie->calls().filter(QRegularExpression("^(play|pause|stop)")), QStringList{});
    }

    // The film plays on while the handler runs: each bound and the placement read the movie
    // again. Here the first bound passes and the second, on a later reading, fails.
    void synchronizeReadsTheMovieAfreshForEachUse()
    {
        state.rememberedDifferential = 4.5;
        translation->duration = 100.0;
        movie->scriptedPositions = {95.0, 96.0, 97.0};

        synchronize(state, DifferentialChoice::On, *movie, *translation);

        QCOMPARE(log,
                 QStringList({"translation.getDuration", "movie.getPosition", "movie.getPosition",
                              "movie.getPosition", "translation.setPosition(97)"}));
        QCOMPARE(state.rememberedDifferential, 0.0);
    }

    void synchronizeNeedsBothFiles_data()
    {
        QTest::addColumn<bool>("movieOpen");
        QTest::addColumn<bool>("translationOpen");
        QTest::addColumn<bool>("on");
        QTest::newRow("no movie, ON") << false << true << true;
        QTest::newRow("no translation, ON") << true << false << true;
        QTest::newRow("no movie, OFF") << false << true << false;
        QTest::newRow("no translation, OFF") << true << false << false;
    }

    void synchronizeNeedsBothFiles()
    {
        QFETCH(bool, movieOpen);
        QFETCH(bool, translationOpen);
        QFETCH(bool, on);
        state.movieOpen = movieOpen;
        state.translationOpen = translationOpen;
        state.rememberedDifferential = -50.0;
        movie->position = 10.0;

        synchronize(state, choice(on), *movie, *translation);

        QCOMPARE(log, QStringList{});
        QCOMPARE(state.rememberedDifferential, -50.0);
    }

    void clearingKeepsNothing()
    {
        state.rememberedDifferential = 2.0;
        state.translationSpeed = 0.96;
        clearDifferential(state);
        QCOMPARE(state.rememberedDifferential, 0.0);
        QCOMPARE(state.translationSpeed, 1.0);
        QCOMPARE(log, QStringList{});
    }

    // A translation for a faster or slower release: every rule places it at
    // speed x movie + differential; with speed 1 exactly as without one.
    void placementsScaleTheMovieBySpeed_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("differential");
        QTest::addColumn<double>("placedAt");
        // The movie stands at 100 s, the translation lasts 500 s.
        QTest::newRow("Synchronization, ON, PAL speed-up") << "sync on" << 0.96 << 2.0 << 98.0;
        QTest::newRow("Synchronization, OFF: no offset, still the speed")
            << "sync off" << 0.96 << 2.0 << 96.0;
        QTest::newRow("Synchronization, ON, slow-down") << "sync on" << 1.04 << -3.0 << 101.0;
        QTest::newRow("Synchronization, ON, speed 1") << "sync on" << 1.0 << 2.0 << 102.0;
        QTest::newRow("Synchronization, ON, out of range: cleared, speed kept")
            << "sync on" << 0.96 << -97.0 << 96.0;
        QTest::newRow("Auto") << "auto" << 1.04 << -3.0 << 101.0;
        QTest::newRow("Auto, speed 1") << "auto" << 1.0 << -3.0 << 97.0;
        QTest::newRow("full-screen follow, ON") << "follow on" << 0.96 << 2.0 << 98.0;
        QTest::newRow("full-screen follow, OFF") << "follow off" << 1.04 << 2.0 << 104.0;
    }
    void placementsScaleTheMovieBySpeed()
    {
        QFETCH(QString, rule);
        QFETCH(double, speed);
        QFETCH(double, differential);
        QFETCH(double, placedAt);
        state.rememberedDifferential = differential;
        state.translationSpeed = speed;
        movie->position = 100.0;
        movie->displaySize = MediaPlayerControl::FullScreen;
        translation->duration = 500.0;
        const bool on = rule.endsWith(QStringLiteral(" on"));
        if (rule.startsWith(QStringLiteral("sync")))
            synchronize(state, choice(on), *movie, *translation);
        else if (rule == QStringLiteral("auto"))
            autoAdjust(state, *movie, *translation);
        else
            followMoviePosition(state, choice(on), *movie, *translation);
        QCOMPARE(log.filter(QStringLiteral("translation.setPosition")),
                 QStringList{QStringLiteral("translation.setPosition(%1)").arg(placedAt)});
        QCOMPARE(state.translationSpeed, speed);
    }

    void rememberAtSpeedIsWhereSynchronizationPutsItBack()
    {
        state.translationSpeed = 25.0 / 23.976;
        movie->position = 3600.0;
        translation->position = 3700.0;
        translation->duration = 7200.0;
        const double differential = rememberDifferential(state, *movie, *translation);
        QCOMPARE(differential, 3700.0 - 25.0 / 23.976 * 3600.0);
        translation->position = 0.0;
        synchronize(state, DifferentialChoice::On, *movie, *translation);
        QCOMPARE(translation->position, 3700.0);
    }

    void autoInterval_data()
    {
        QTest::addColumn<int>("everySeconds");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("every 1 sec") << 1 << 1000;
        QTest::newRow("every 2 sec") << 2 << 2000;
        QTest::newRow("every 3 sec") << 3 << 3000;
        QTest::newRow("below the menu's range") << 0 << 1000;
        QTest::newRow("above the menu's range") << 10 << 3000;
    }

    void autoInterval()
    {
        QFETCH(int, everySeconds);
        QFETCH(int, milliseconds);
        QCOMPARE(::autoInterval(everySeconds), std::chrono::milliseconds(milliseconds));
    }

    void autoTickAddsTheDifferential_data()
    {
        QTest::addColumn<double>("differential");
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<double>("placedAt");
        QTest::newRow("1.5 s after") << 1.5 << 20.0 << 21.5;
        QTest::newRow("3 s before") << -3.0 << 20.0 << 17.0;
        QTest::newRow("before the start: passed on unchecked") << -30.0 << 10.0 << -20.0;
    }

    void autoTickAddsTheDifferential()
    {
        QFETCH(double, differential);
        QFETCH(double, moviePosition);
        QFETCH(double, placedAt);
        state.rememberedDifferential = differential;
        movie->position = moviePosition;
        translation->duration = 5.0;

        autoAdjust(state, *movie, *translation);

        QCOMPARE(log, QStringList({"movie.getPosition",
                                   QStringLiteral("translation.setPosition(%1)").arg(placedAt)}));
        QCOMPARE(state.rememberedDifferential, differential);
    }

    void autoTickWaitsForBothFiles_data()
    {
        QTest::addColumn<bool>("movieOpen");
        QTest::addColumn<bool>("translationOpen");
        QTest::newRow("neither") << false << false;
        QTest::newRow("movie only") << true << false;
        QTest::newRow("translation only") << false << true;
    }

    void autoTickWaitsForBothFiles()
    {
        QFETCH(bool, movieOpen);
        QFETCH(bool, translationOpen);
        state.movieOpen = movieOpen;
        state.translationOpen = translationOpen;
        state.rememberedDifferential = 1.5;
        autoAdjust(state, *movie, *translation);
        QCOMPARE(log, QStringList{});
    }

    void followPlayState_data()
    {
        QTest::addColumn<int>("displaySize");
        QTest::addColumn<bool>("translationOpen");
        QTest::addColumn<int>("newState");
        QTest::addColumn<QStringList>("translationCalls");

        const int full = MediaPlayerControl::FullScreen;
        const int windowed = MediaPlayerControl::Windowed;
        QTest::newRow("full screen, paused") << full << true << 1 << QStringList{"pause"};
        QTest::newRow("full screen, resumed") << full << true << 2 << QStringList{"play"};
        QTest::newRow("full screen, stopped: left playing") << full << true << 0 << QStringList{};
        QTest::newRow("windowed, paused") << windowed << true << 1 << QStringList{};
        QTest::newRow("windowed, playing") << windowed << true << 2 << QStringList{};
        QTest::newRow("no translation") << full << false << 2 << QStringList{};
    }

    void followPlayState()
    {
        QFETCH(int, displaySize);
        QFETCH(bool, translationOpen);
        QFETCH(int, newState);
        QFETCH(QStringList, translationCalls);
        movie->displaySize = displaySize;
        state.translationOpen = translationOpen;

        followMoviePlayState(newState, state, *movie, *translation);

        QCOMPARE(movie->calls(), QStringList{"getDisplaySize"});
        QCOMPARE(translation->calls(), translationCalls);
    }

    void followPosition_data()
    {
        QTest::addColumn<int>("displaySize");
        QTest::addColumn<bool>("translationOpen");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("translationCalls");

        const int full = MediaPlayerControl::FullScreen;
        QTest::newRow("full screen, ON") << full << true << true << QStringList{"setPosition(57)"};
        QTest::newRow("full screen, OFF")
            << full << true << false << QStringList{"setPosition(60)"};
        QTest::newRow("windowed") << int(MediaPlayerControl::Windowed) << true << true
                                  << QStringList{};
        QTest::newRow("no translation") << full << false << true << QStringList{};
    }

    // The movie was moved to 60 s with a remembered differential of -3 s.
    void followPosition()
    {
        QFETCH(int, displaySize);
        QFETCH(bool, translationOpen);
        QFETCH(bool, on);
        QFETCH(QStringList, translationCalls);
        movie->displaySize = displaySize;
        movie->position = 60.0;
        translation->duration = 10.0; // no range check: 57 is handed over all the same
        state.translationOpen = translationOpen;
        state.movieOpen = false; // the notification comes from the movie player
        state.rememberedDifferential = -3.0;

        followMoviePosition(state, choice(on), *movie, *translation);

        QCOMPARE(translation->calls(), translationCalls);
        QCOMPARE(state.rememberedDifferential, -3.0);
    }

    void followMovedMovie_data()
    {
        QTest::addColumn<bool>("translationOpen");
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<QStringList>("translationCalls");
        QTest::newRow("ON") << true << true << 60.0 << QStringList{"setPosition(57)"};
        QTest::newRow("OFF") << true << false << 60.0 << QStringList{"setPosition(60)"};
        QTest::newRow("no translation") << false << true << 60.0 << QStringList{};
        QTest::newRow("movie without a position")
            << true << true << double(MediaPlayerControl::NoPosition) << QStringList{};
    }

    // Moved from outside the window: placed as in full screen, in the windowed display too.
    void followMovedMovie()
    {
        QFETCH(bool, translationOpen);
        QFETCH(bool, on);
        QFETCH(double, moviePosition);
        QFETCH(QStringList, translationCalls);
        movie->displaySize = MediaPlayerControl::Windowed;
        movie->position = moviePosition;
        state.translationOpen = translationOpen;
        state.rememberedDifferential = -3.0;

        ::followMovedMovie(state, choice(on), *movie, *translation);

        QCOMPARE(translation->calls(), translationCalls);
        QCOMPARE(state.rememberedDifferential, -3.0);
    }

private:
    static DifferentialChoice choice(bool on)
    {
        return on ? DifferentialChoice::On : DifferentialChoice::Off;
    }

    QStringList log;
    std::unique_ptr<FakePlayer> movie;
    std::unique_ptr<FakePlayer> translation;
    PlaybackState state;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    SyncRulesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sync.moc"
