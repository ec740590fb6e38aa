// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/AutoAdjust.h"
#include "sync/Differential.h"
#include "sync/FullScreenFollow.h"
#include "sync/PlaybackState.h"
#include "tests/support/fake/FakePlayer.h"

#include <QApplication>
#include <QTest>
#include <clocale>
#include <cmath>

// Registers OffsetMap with Qt's meta-type system so that QTest::addColumn<OffsetMap> and QFETCH
// can carry whole maps in the data rows below.
Q_DECLARE_METATYPE(OffsetMap)

// The rules on scripted players, without a window. Both files are open unless a case says
// otherwise; the movie and the translation write into one log.
class SyncRulesTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before every test function and every data row, so each case starts with
    // empty logs, fresh players and a fresh state. Both players write into the one log, which lets
    // a case check the order of calls across the two players.
    void init()
    {
        log.clear();
        movie = std::make_unique<FakePlayer>(QStringLiteral("movie"), &log);
        translation = std::make_unique<FakePlayer>(QStringLiteral("translation"), &log);
        // The state is reset first and only then are both files marked open. Cases that need a
        // file closed set that after init has run.
        state = PlaybackState{};
        state.movieOpen = true;
        state.translationOpen = true;
    }

    void rememberStoresTranslationMinusMovie_data()
    {
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<double>("translationPosition");
        QTest::addColumn<double>("differential");
        // Each row expects translation minus movie. For example, 10.0 − 12.5 gives −2.5, so a
        // negative differential means the translation is behind.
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

        // The differential is both returned and stored as a single-offset map.
        QCOMPARE(rememberDifferential(state, *movie, *translation), differential);
        QCOMPARE(state.offsetMap, OffsetMap(differential));
        // Each player is read once, movie first, and neither player is set or moved.
        QCOMPARE(log, QStringList({"movie.getPosition", "translation.getPosition"}));
    }

    // A player that is loading or cannot play has no position (-1) and no duration (0).
    // No rule takes those for real values: the stored offset stays and nothing is moved.
    void noRuleActsOnAPlayerWithoutAPosition_data()
    {
        // moviePositions feeds the movie's scripted readings, one per read. The three-reading rows
        // match the three movie reads that synchronize makes when ON, as
        // synchronizeReadsTheMovieAfreshForEachUse logs.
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
        // Here the movie has a position for both bound reads but loses it at the placement read,
        // so only the last reading stops the placement.
        QTest::newRow("Synchronization ON, movie without a position at the last read")
            << "synchronize" << true << QList<double>{6.0, 6.0, none} << 2.3 << 120.0;
        // A duration of 0 means the end bound cannot be checked, so ON places nothing, even with
        // both positions known.
        QTest::newRow("Synchronization ON, translation's duration not known")
            << "synchronize" << true << QList<double>{6.0, 6.0, 6.0} << 2.3 << 0.0;
        // OFF needs only one movie reading, so its script is a single value.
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
        // −3.7 serves as a marker. Comparing against it afterwards shows that no rule rewrote or
        // cleared the stored offset.
        state.offsetMap = OffsetMap(-3.7);
        movie->scriptedPositions.assign(moviePositions.begin(), moviePositions.end());
        // The plain position is set to the last scripted reading as well.
        movie->position = moviePositions.back();
        // Full screen, so that follow would act if it had a position. followPosition shows that
        // windowed follow does nothing at all.
        movie->displaySize = MediaPlayerControl::FullScreen;
        translation->position = translationPosition;
        translation->duration = duration;

        // When a reading is missing, Remember returns the offset already stored instead of a new
        // difference.
        if (rule == "remember")
            QCOMPARE(rememberDifferential(state, *movie, *translation), -3.7);
        else if (rule == "synchronize")
            synchronize(state, choice(on), *movie, *translation);
        else if (rule == "auto")
            autoAdjust(state, *movie, *translation);
        else
            followMoviePosition(state, choice(on), *movie, *translation);

        QCOMPARE(state.offsetMap, OffsetMap(-3.7));
        // The regex catches any setter or transport call on the translation. Reads such as
        // getDuration are allowed.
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

        // OFF places the translation at the movie's position, 10, and keeps the differential, 4,
        // for later.
        QTest::newRow("OFF: movie position, differential kept")
            << false << 4.0 << 10.0 << 100.0 << 10.0 << 4.0;
        // 10 + 3 = 13 lies within 0…100, so 13 is placed and 3 is kept.
        QTest::newRow("ON: within range") << true << 3.0 << 10.0 << 100.0 << 13.0 << 3.0;
        // 10 − 12 = −2 falls before 0, so the offset is cleared to 0 and the translation goes to
        // the movie's 10.
        QTest::newRow("ON: before the start is cleared")
            << true << -12.0 << 10.0 << 100.0 << 10.0 << 0.0;
        // 10 − 10 = 0 is exactly the start. The bound is inclusive, so the offset stays.
        QTest::newRow("ON: exactly the start stays")
            << true << -10.0 << 10.0 << 100.0 << 0.0 << -10.0;
        // 95 + 5 = 100 equals the duration. The end bound is inclusive too.
        QTest::newRow("ON: exactly the end stays") << true << 5.0 << 95.0 << 100.0 << 100.0 << 5.0;
        // 95 + 5.5 = 100.5 is past 100, so the offset is cleared and the translation is placed at
        // 95.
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
        state.offsetMap = OffsetMap(differential);
        movie->position = moviePosition;
        translation->duration = duration;

        synchronize(state, choice(on), *movie, *translation);

        // Exactly one placement. QString::arg prints whole doubles without decimals, so 13.0
        // matches "setPosition(13)".
        QCOMPARE(translation->calls().filter("setPosition"),
                 QStringList{QStringLiteral("setPosition(%1)").arg(placedAt)});
        QCOMPARE(state.offsetMap, OffsetMap(differentialAfter));
        // Synchronizing never starts, pauses or stops the movie.
        QCOMPARE(movie->calls().filter(QRegularExpression("^(play|pause|stop)")), QStringList{});
    }

    // The film plays on while the handler runs: each bound and the placement read the movie
    // again. Here the first bound passes and the second, on a later reading, fails.
    void synchronizeReadsTheMovieAfreshForEachUse()
    {
        // The readings 95, 96 and 97 work out as follows. Only the second bound can fail, because
        // 96 + 4.5 = 100.5 exceeds the duration of 100. That clears the offset, so the placement
        // uses the third reading: 97 + 0.
        state.offsetMap = OffsetMap(4.5);
        translation->duration = 100.0;
        movie->scriptedPositions = {95.0, 96.0, 97.0};

        synchronize(state, DifferentialChoice::On, *movie, *translation);

        // The duration is read first, then the movie once per bound and once for the placement,
        // and only then is the translation set.
        QCOMPARE(log,
                 QStringList({"translation.getDuration", "movie.getPosition", "movie.getPosition",
                              "movie.getPosition", "translation.setPosition(97)"}));
        QCOMPARE(state.offsetMap, OffsetMap(0.0));
    }

    void synchronizeNeedsBothFiles_data()
    {
        QTest::addColumn<bool>("movieOpen");
        QTest::addColumn<bool>("translationOpen");
        QTest::addColumn<bool>("on");
        // Each row has one file closed. With ON or OFF alike, nothing is read, set or cleared.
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
        state.offsetMap = OffsetMap(-50.0);
        movie->position = 10.0;

        synchronize(state, choice(on), *movie, *translation);

        // An empty log means the players are not even queried.
        QCOMPARE(log, QStringList{});
        QCOMPARE(state.offsetMap, OffsetMap(-50.0));
    }

    void clearingKeepsNothing()
    {
        // Each triple is a film start, a film end and an offset, as otherCut's comment shows. The
        // trailing 0.96 is the speed.
        state.offsetMap = OffsetMap({{0.0, 100.0, 2.0}, {130.0, 900.0, -28.0}}, 0.96);
        clearDifferential(state);
        // Clearing returns to a default map, dropping the stretches and the speed as well, without
        // touching either player.
        QCOMPARE(state.offsetMap, OffsetMap());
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
        // 0.96 × 100 = 96. OFF drops the offset but still scales by the speed.
        QTest::newRow("Synchronization, OFF: no offset, still the speed")
            << "sync off" << 0.96 << 2.0 << 96.0;
        // 1.04 × 100 − 3 = 101.
        QTest::newRow("Synchronization, ON, slow-down") << "sync on" << 1.04 << -3.0 << 101.0;
        QTest::newRow("Synchronization, ON, speed 1") << "sync on" << 1.0 << 2.0 << 102.0;
        // 96 − 97 = −1 is before the start, so the offset is cleared and the translation is placed
        // at 0.96 × 100 = 96.
        QTest::newRow("Synchronization, ON, out of range: cleared, speed kept")
            << "sync on" << 0.96 << -97.0 << 96.0;
        // Auto gives 1.04 × 100 − 3 = 101, the same formula as Synchronization ON.
        QTest::newRow("Auto") << "auto" << 1.04 << -3.0 << 101.0;
        QTest::newRow("Auto, speed 1") << "auto" << 1.0 << -3.0 << 97.0;
        QTest::newRow("full-screen follow, ON") << "follow on" << 0.96 << 2.0 << 98.0;
        // Follow OFF gives 1.04 × 100 = 104, with the speed kept and the offset dropped.
        QTest::newRow("full-screen follow, OFF") << "follow off" << 1.04 << 2.0 << 104.0;
    }
    void placementsScaleTheMovieBySpeed()
    {
        QFETCH(QString, rule);
        QFETCH(double, speed);
        QFETCH(double, differential);
        QFETCH(double, placedAt);
        // This is a single-offset map with a speed, so there are no stretches.
        state.offsetMap = OffsetMap(differential, speed);
        movie->position = 100.0;
        movie->displaySize = MediaPlayerControl::FullScreen;
        translation->duration = 500.0;
        // on is only true for "sync on" and "follow on". It is false for "auto", which ignores it.
        const bool on = rule.endsWith(QStringLiteral(" on"));
        if (rule.startsWith(QStringLiteral("sync")))
            synchronize(state, choice(on), *movie, *translation);
        else if (rule == QStringLiteral("auto"))
            autoAdjust(state, *movie, *translation);
        else
            followMoviePosition(state, choice(on), *movie, *translation);
        QCOMPARE(log.filter(QStringLiteral("translation.setPosition")),
                 QStringList{QStringLiteral("translation.setPosition(%1)").arg(placedAt)});
        // No rule resets the speed, including the out-of-range row that clears the offset.
        QCOMPARE(state.translationSpeed(), speed);
    }

    // A translation made for another cut: every rule places by the stretch the movie is in,
    // and in movie time the translation lacks, where the next stretch begins.
    void rulesPlaceByTheStretchTheMovieIsIn_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<double>("placedAt");
        QTest::addColumn<OffsetMap>("mapAfter");
        const OffsetMap map = otherCut();
        // 0.96 × 50 + 2 = 50, using the first stretch's offset.
        QTest::newRow("Synchronization ON, first stretch")
            << "sync on" << 50.0 << 0.96 * 50.0 + 2.0 << map;
        // Film 110 lies in the gap between 100 and 130, so placement uses 130, where the next
        // stretch starts: 124.8 − 28 = 96.8.
        QTest::newRow("Synchronization ON, in the scene it lacks: where it goes on")
            << "sync on" << 110.0 << 0.96 * 130.0 - 28.0 << map;
        // 0.96 × 400 − 16 = 368, using the third stretch.
        QTest::newRow("Synchronization ON, after the logo")
            << "sync on" << 400.0 << 0.96 * 400.0 - 16.0 << map;
        // 384 − 16 = 656 exceeds the duration of 560. The offset is cleared and the speed is kept,
        // so the translation goes to 672.
        QTest::newRow("Synchronization ON, the stretch's place past the end: cleared, speed kept")
            << "sync on" << 700.0 << 0.96 * 700.0 << OffsetMap(0.0, 0.96);
        // 0.96 × 200 = 192. OFF leaves the map unchanged.
        QTest::newRow("Synchronization OFF: no offset, still the speed")
            << "sync off" << 200.0 << 0.96 * 200.0 << map;
        // 0.96 × 200 − 28 = 164.
        QTest::newRow("Auto, second stretch") << "auto" << 200.0 << 0.96 * 200.0 - 28.0 << map;
        // Film 9000 is past the last stretch's end at 7200, yet its −16 still applies: 8640 − 16 =
        // 8624. Auto does not check the duration.
        QTest::newRow("Auto, past the film's last stretch")
            << "auto" << 9000.0 << 0.96 * 9000.0 - 16.0 << map;
        // Film 300 is where the second stretch ends and the third begins. It takes the third
        // stretch's −16, giving 288 − 16 = 272.
        QTest::newRow("full-screen follow ON, after the logo")
            << "follow on" << 300.0 << 0.96 * 300.0 - 16.0 << map;
        QTest::newRow("full-screen follow OFF") << "follow off" << 300.0 << 0.96 * 300.0 << map;
    }
    void rulesPlaceByTheStretchTheMovieIsIn()
    {
        QFETCH(QString, rule);
        QFETCH(double, moviePosition);
        QFETCH(double, placedAt);
        QFETCH(OffsetMap, mapAfter);
        state.offsetMap = otherCut();
        movie->position = moviePosition;
        movie->displaySize = MediaPlayerControl::FullScreen;
        // A duration of 560 lets the 368 row pass and makes the 656 row fail the end bound.
        translation->duration = 560.0;
        const bool on = rule.endsWith(QStringLiteral(" on"));
        if (rule.startsWith(QStringLiteral("sync")))
            synchronize(state, choice(on), *movie, *translation);
        else if (rule == QStringLiteral("auto"))
            autoAdjust(state, *movie, *translation);
        else
            followMoviePosition(state, choice(on), *movie, *translation);
        QCOMPARE(translation->calls().filter(QStringLiteral("setPosition")),
                 QStringList{QStringLiteral("setPosition(%1)").arg(placedAt)});
        QCOMPARE(state.offsetMap, mapAfter);
    }

    // Remember with cuts: every stretch moves by what was heard in the one the movie is in;
    // "Remembered differential" shows that stretch's offset.
    void rememberMovesEveryStretch_data()
    {
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<double>("translationPosition");
        QTest::addColumn<OffsetMap>("mapAfter");
        QTest::addColumn<double>("shown");
        // At film 200 the stretch offset is −28. Hearing the translation at 192 − 27.75 gives
        // −27.75, which is 0.25 more, so every stretch shifts by +0.25.
        QTest::newRow("second stretch, 0.25 s late by ear")
            << 200.0 << 0.96 * 200.0 - 27.75 << otherCut().shifted(0.25) << -27.75;
        // At film 110 no stretch covers the movie, so nothing is measured. The map stays, and the
        // shown value is the −28 of the stretch where the translation goes on.
        QTest::newRow("in the scene it lacks: nothing heard, nothing moved")
            << 110.0 << 77.0 << otherCut() << -28.0;
    }
    void rememberMovesEveryStretch()
    {
        QFETCH(double, moviePosition);
        QFETCH(double, translationPosition);
        QFETCH(OffsetMap, mapAfter);
        QFETCH(double, shown);
        state.offsetMap = otherCut();
        movie->position = moviePosition;
        translation->position = translationPosition;
        const double remembered = rememberDifferential(state, *movie, *translation);
        // Products with 0.96 are not exact in binary floating point, so the check uses a tolerance
        // instead of QCOMPARE.
        QVERIFY(std::abs(remembered - shown) < 1e-9);
        // Same number of stretches, then each offset is compared within the tolerance.
        QCOMPARE(state.offsetMap.segments().size(), mapAfter.segments().size());
        for (std::size_t i = 0; i < mapAfter.segments().size(); ++i)
            QVERIFY(std::abs(state.offsetMap.segments()[i].offset - mapAfter.segments()[i].offset) <
                    1e-9);
        // The label value read afterwards agrees with what Remember returned.
        QVERIFY(std::abs(rememberedDifferentialNow(state, *movie) - shown) < 1e-9);
    }

    // With one offset the label asks the movie for nothing, as before there were maps.
    void theShownDifferentialReadsTheMovieOnlyWithCuts()
    {
        movie->position = 200.0;
        // With a single offset, rememberedDifferentialNow returns it without reading the movie, so
        // the log stays empty.
        state.offsetMap = OffsetMap(-2.5, 0.96);
        QCOMPARE(rememberedDifferentialNow(state, *movie), -2.5);
        QCOMPARE(log, QStringList{});
        // With stretches it reads the movie once to find the stretch. Film 200 falls in the second
        // stretch, −28.
        state.offsetMap = otherCut();
        QCOMPARE(rememberedDifferentialNow(state, *movie), -28.0);
        QCOMPARE(log, QStringList{"movie.getPosition"});
    }

    void rememberAtSpeedIsWhereSynchronizationPutsItBack()
    {
        // With speed s = 25/23.976, Remember stores 3700 − s × 3600. Synchronizing then places s ×
        // 3600 + that offset, landing back on 3700.
        state.offsetMap = OffsetMap(0.0, 25.0 / 23.976);
        movie->position = 3600.0;
        translation->position = 3700.0;
        // A duration of 7200 keeps 3700 inside the end bound.
        translation->duration = 7200.0;
        const double differential = rememberDifferential(state, *movie, *translation);
        QCOMPARE(differential, 3700.0 - 25.0 / 23.976 * 3600.0);
        // The position is reset so that the final check shows synchronize moved the fake to 3700.
        translation->position = 0.0;
        synchronize(state, DifferentialChoice::On, *movie, *translation);
        QCOMPARE(translation->position, 3700.0);
    }

    void autoInterval_data()
    {
        QTest::addColumn<int>("everySeconds");
        QTest::addColumn<int>("milliseconds");
        // Seconds become milliseconds for the settings the menu offers.
        QTest::newRow("every 1 sec") << 1 << 1000;
        QTest::newRow("every 2 sec") << 2 << 2000;
        QTest::newRow("every 3 sec") << 3 << 3000;
        // Values outside 1…3 are clamped: 0 gives 1000 ms and 10 gives 3000 ms.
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
        // 20 + 1.5 = 21.5, passed on even though the duration of 5 is smaller.
        QTest::newRow("1.5 s after") << 1.5 << 20.0 << 21.5;
        QTest::newRow("3 s before") << -3.0 << 20.0 << 17.0;
        // 10 − 30 = −20 is handed to the translation. The auto tick checks neither bound.
        QTest::newRow("before the start: passed on unchecked") << -30.0 << 10.0 << -20.0;
    }

    void autoTickAddsTheDifferential()
    {
        QFETCH(double, differential);
        QFETCH(double, moviePosition);
        QFETCH(double, placedAt);
        state.offsetMap = OffsetMap(differential);
        movie->position = moviePosition;
        translation->duration = 5.0;

        autoAdjust(state, *movie, *translation);

        // Unlike synchronize, the tick never reads the duration: one movie read, then the
        // placement.
        QCOMPARE(log, QStringList({"movie.getPosition",
                                   QStringLiteral("translation.setPosition(%1)").arg(placedAt)}));
        // The offset is kept even when the placement falls out of range.
        QCOMPARE(state.offsetMap, OffsetMap(differential));
    }

    void autoTickWaitsForBothFiles_data()
    {
        QTest::addColumn<bool>("movieOpen");
        QTest::addColumn<bool>("translationOpen");
        // Unless both files are open, the tick reads and sets nothing.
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
        state.offsetMap = OffsetMap(1.5);
        autoAdjust(state, *movie, *translation);
        QCOMPARE(log, QStringList{});
    }

    void followPlayState_data()
    {
        QTest::addColumn<int>("displaySize");
        QTest::addColumn<bool>("translationOpen");
        QTest::addColumn<int>("newState");
        QTest::addColumn<QStringList>("translationCalls");

        // newState follows the row names: 0 is stopped, 1 paused and 2 playing.
        const int full = MediaPlayerControl::FullScreen;
        const int windowed = MediaPlayerControl::Windowed;
        QTest::newRow("full screen, paused") << full << true << 1 << QStringList{"pause"};
        QTest::newRow("full screen, resumed") << full << true << 2 << QStringList{"play"};
        // A stop of the movie in full screen leaves the translation as it was.
        QTest::newRow("full screen, stopped: left playing") << full << true << 0 << QStringList{};
        QTest::newRow("windowed, paused") << windowed << true << 1 << QStringList{};
        QTest::newRow("windowed, playing") << windowed << true << 2 << QStringList{};
        // With the translation closed nothing is sent to it, though the display size is still
        // read.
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

        // Every row reads the movie's display size exactly once and nothing else from the movie.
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
        // ON in full screen places 60 − 3 = 57.
        QTest::newRow("full screen, ON") << full << true << true << QStringList{"setPosition(57)"};
        // OFF places the movie's 60 and ignores the offset.
        QTest::newRow("full screen, OFF")
            << full << true << false << QStringList{"setPosition(60)"};
        // A windowed display is ignored by this follow rule.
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
        // 57 is greater than this duration, yet it is handed over, since follow checks no range.
        translation->duration = 10.0; // no range check: 57 is handed over all the same
        state.translationOpen = translationOpen;
        // The follow rule does not wait on movieOpen the way synchronize and auto do.
        state.movieOpen = false; // the notification comes from the movie player
        state.offsetMap = OffsetMap(-3.0);

        followMoviePosition(state, choice(on), *movie, *translation);

        QCOMPARE(translation->calls(), translationCalls);
        QCOMPARE(state.offsetMap, OffsetMap(-3.0));
    }

    void followMovedMovie_data()
    {
        QTest::addColumn<bool>("translationOpen");
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<QStringList>("translationCalls");
        // 60 − 3 = 57, placed even though the display is windowed.
        QTest::newRow("ON") << true << true << 60.0 << QStringList{"setPosition(57)"};
        QTest::newRow("OFF") << true << false << 60.0 << QStringList{"setPosition(60)"};
        QTest::newRow("no translation") << false << true << 60.0 << QStringList{};
        // Without a movie position, nothing is placed.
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
        state.offsetMap = OffsetMap(-3.0);

        ::followMovedMovie(state, choice(on), *movie, *translation);

        QCOMPARE(translation->calls(), translationCalls);
        QCOMPARE(state.offsetMap, OffsetMap(-3.0));
    }

private:
    // The film's 100–130 s are missing from the translation, and 12 s of its own stand
    // before film 300 s; made for a PAL release.
    static OffsetMap otherCut()
    {
        // The stretches are film 0–100 at +2, 130–300 at −28, and 300–7200 at −16. A position at
        // 300 belongs to the third stretch, with speed 0.96.
        return OffsetMap({{0.0, 100.0, 2.0}, {130.0, 300.0, -28.0}, {300.0, 7200.0, -16.0}}, 0.96);
    }

    static DifferentialChoice choice(bool on)
    {
        // Maps a data row's on/off flag to the choice enum the rules take.
        return on ? DifferentialChoice::On : DifferentialChoice::Off;
    }

    // Shared by both fakes, so call order across the players is visible in one list.
    QStringList log;
    std::unique_ptr<FakePlayer> movie;
    std::unique_ptr<FakePlayer> translation;
    PlaybackState state;
};

int main(int argc, char *argv[])
{
    // QApplication is built before the numeric locale is reset, because it may take the locale
    // from the environment. Resetting it to C afterwards keeps decimal points in formatted
    // numbers.
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    SyncRulesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sync.moc"
