#include "sync/AutoAdjust.h"
#include "sync/Differential.h"
#include "sync/FullScreenFollow.h"
#include "sync/PlaybackState.h"
#include "tests/support/fake/FakePlayer.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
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
        makeCheckable({&differentialOn, &differentialOff});
        chooseDifferentialOff(differentialOn, differentialOff);
    }

    void rememberStoresTranslationMinusMovie_data()
    {
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<double>("translationPosition");
        QTest::addColumn<double>("differential");
        QTest::newRow("translation 2.5 s behind") << 12.5 << 10.0 << -2.5;
        QTest::newRow("translation ahead") << 10.0 << 13.0 << 3.0;
        QTest::newRow("in step") << 7.0 << 7.0 << 0.0;
        QTest::newRow("movie without a position") << -1.0 << 5.0 << 6.0;
    }

    void rememberStoresTranslationMinusMovie()
    {
        QFETCH(double, moviePosition);
        QFETCH(double, translationPosition);
        QFETCH(double, differential);
        movie->position = moviePosition;
        translation->position = translationPosition;
        chooseDifferentialOn(differentialOn, differentialOff);

        QCOMPARE(rememberDifferential(state, *movie, *translation), differential);
        QCOMPARE(state.rememberedDifferential, differential);
        QCOMPARE(log, QStringList({"movie.getPosition", "translation.getPosition"}));
        QVERIFY(differentialOn.isChecked());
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
        if (on)
            chooseDifferentialOn(differentialOn, differentialOff);
        state.rememberedDifferential = differential;
        movie->position = moviePosition;
        translation->duration = duration;

        synchronize(state, *movie, *translation, differentialOn, differentialOff);

        QCOMPARE(translation->calls().filter("setPosition"),
                 QStringList{QStringLiteral("setPosition(%1)").arg(placedAt)});
        QCOMPARE(state.rememberedDifferential, differentialAfter);
        QCOMPARE(movie->calls().filter(QRegularExpression("^(play|pause|stop)")), QStringList{});
    }

    // The film plays on while the handler runs: each bound and the placement read the movie
    // again. Here the first bound passes and the second, on a later reading, fails.
    void synchronizeReadsTheMovieAfreshForEachUse()
    {
        chooseDifferentialOn(differentialOn, differentialOff);
        state.rememberedDifferential = 4.5;
        translation->duration = 100.0;
        movie->scriptedPositions = {95.0, 96.0, 97.0};

        synchronize(state, *movie, *translation, differentialOn, differentialOff);

        QCOMPARE(log,
                 QStringList({"translation.getDuration", "movie.getPosition", "movie.getPosition",
                              "movie.getPosition", "translation.setPosition(97)"}));
        QCOMPARE(state.rememberedDifferential, 0.0);
    }

    void synchronizeNeedsBothFilesAndAChoice_data()
    {
        QTest::addColumn<bool>("movieOpen");
        QTest::addColumn<bool>("translationOpen");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("off");
        QTest::newRow("no movie, ON") << false << true << true << false;
        QTest::newRow("no translation, ON") << true << false << true << false;
        QTest::newRow("no movie, OFF") << false << true << false << true;
        QTest::newRow("no translation, OFF") << true << false << false << true;
        QTest::newRow("neither choice checked") << true << true << false << false;
    }

    void synchronizeNeedsBothFilesAndAChoice()
    {
        QFETCH(bool, movieOpen);
        QFETCH(bool, translationOpen);
        QFETCH(bool, on);
        QFETCH(bool, off);
        state.movieOpen = movieOpen;
        state.translationOpen = translationOpen;
        state.rememberedDifferential = -50.0;
        differentialOn.setChecked(on);
        differentialOff.setChecked(off);
        movie->position = 10.0;

        synchronize(state, *movie, *translation, differentialOn, differentialOff);

        QCOMPARE(log, QStringList{});
        QCOMPARE(state.rememberedDifferential, -50.0);
    }

    // Each item sets the marks of its whole group, so clicking the checked item (which Qt
    // has just unchecked) leaves it checked.
    void differentialChoiceSetsBothMarks()
    {
        differentialOff.trigger();
        chooseDifferentialOff(differentialOn, differentialOff);
        QVERIFY(differentialOff.isChecked() && !differentialOn.isChecked());

        chooseDifferentialOn(differentialOn, differentialOff);
        QVERIFY(differentialOn.isChecked() && !differentialOff.isChecked());
        differentialOn.trigger();
        chooseDifferentialOn(differentialOn, differentialOff);
        QVERIFY(differentialOn.isChecked() && !differentialOff.isChecked());

        state.rememberedDifferential = 2.0;
        clearDifferential(state);
        QCOMPARE(state.rememberedDifferential, 0.0);
        QVERIFY(differentialOn.isChecked() && !differentialOff.isChecked());
    }

    void autoChoiceRunsTheTimer()
    {
        QAction autoOn, autoOff;
        makeCheckable({&autoOn, &autoOff});
        QTimer timer;
        timer.setInterval(2000);
        chooseAutoOn(autoOn, autoOff, timer);
        QVERIFY(autoOn.isChecked() && !autoOff.isChecked());
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 2000);

        chooseAutoOff(autoOn, autoOff, timer);
        QVERIFY(autoOff.isChecked() && !autoOn.isChecked());
        QVERIFY(!timer.isActive());
    }

    void intervalChoice_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("running");
        for (int seconds : {1, 2, 3}) {
            QTest::addRow("every %d sec, Auto on", seconds) << seconds << true;
            QTest::addRow("every %d sec, Auto off", seconds) << seconds << false;
        }
    }

    // The interval is taken at once while Auto runs, and kept for later while it is off.
    void intervalChoice()
    {
        QFETCH(int, seconds);
        QFETCH(bool, running);
        QAction autoOn, autoOff, every1, every2, every3;
        makeCheckable({&autoOn, &autoOff, &every1, &every2, &every3});
        QTimer timer;
        timer.setInterval(2000);
        if (running)
            chooseAutoOn(autoOn, autoOff, timer);

        chooseAutoInterval(seconds, every1, every2, every3, timer);

        QCOMPARE(every1.isChecked(), seconds == 1);
        QCOMPARE(every2.isChecked(), seconds == 2);
        QCOMPARE(every3.isChecked(), seconds == 3);
        QCOMPARE(timer.interval(), seconds * 1000);
        QCOMPARE(timer.isActive(), running);
        if (!running) {
            chooseAutoOn(autoOn, autoOff, timer);
            QVERIFY(timer.isActive());
            QCOMPARE(timer.interval(), seconds * 1000);
        }
    }

    void switchingToEverySecondWhileOnTicksEverySecond()
    {
        QAction autoOn, autoOff, every1, every2, every3;
        makeCheckable({&autoOn, &autoOff, &every1, &every2, &every3});
        QTimer timer;
        timer.setInterval(2000);
        chooseAutoOn(autoOn, autoOff, timer);
        QSignalSpy ticks(&timer, &QTimer::timeout);

        chooseAutoInterval(1, every1, every2, every3, timer);
        QTest::qWait(2500);

        // Every two seconds would give one tick here.
        QVERIFY2(ticks.count() >= 2 && ticks.count() <= 3,
                 qPrintable(QString::number(ticks.count())));
    }

    void autoTickAddsTheDifferential_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("differential");
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<double>("placedAt");
        QTest::newRow("menu OFF still adds 1.5") << false << 1.5 << 20.0 << 21.5;
        QTest::newRow("menu ON") << true << -3.0 << 20.0 << 17.0;
        QTest::newRow("before the start: passed on unchecked") << true << -30.0 << 10.0 << -20.0;
    }

    void autoTickAddsTheDifferential()
    {
        QFETCH(bool, on);
        QFETCH(double, differential);
        QFETCH(double, moviePosition);
        QFETCH(double, placedAt);
        if (on)
            chooseDifferentialOn(differentialOn, differentialOff);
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
        if (on)
            chooseDifferentialOn(differentialOn, differentialOff);

        followMoviePosition(state, differentialOn, *movie, *translation);

        QCOMPARE(translation->calls(), translationCalls);
        QCOMPARE(state.rememberedDifferential, -3.0);
    }

private:
    static void makeCheckable(std::initializer_list<QAction *> actions)
    {
        for (QAction *action : actions)
            action->setCheckable(true);
    }

    QStringList log;
    std::unique_ptr<FakePlayer> movie;
    std::unique_ptr<FakePlayer> translation;
    PlaybackState state;
    QAction differentialOn;
    QAction differentialOff;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    SyncRulesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sync.moc"
