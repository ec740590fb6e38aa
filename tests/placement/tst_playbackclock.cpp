// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/PlaybackClock.h"

#include <QTest>
#include <vector>

namespace {

using TimePoint = PlaybackClock::Clock::time_point;

TimePoint at(double seconds)
{
    return TimePoint{} + std::chrono::duration_cast<PlaybackClock::Clock::duration>(
                             std::chrono::duration<double>(seconds));
}

// A clock running from position 100 at time 10, with a report every 25 ms up to time 11 that
// reads the sound lateness[i % size] behind where it is.
PlaybackClock runningWithReports(const std::vector<double> &lateness)
{
    PlaybackClock clock;
    clock.reset(100.0, at(10.0));
    clock.setRunning(true, at(10.0));
    for (int i = 1; i <= 40; ++i) {
        const double t = 10.0 + 0.025 * i;
        const double late = lateness[static_cast<std::size_t>(i) % lateness.size()];
        clock.report(100.0 + (t - 10.0) - late, at(t));
    }
    return clock;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<double>)

// The clock between the core's reports: what the position read says, given when and what
// the core reported.
class PlaybackClockTest : public QObject {
    Q_OBJECT
private slots:
    void lateReportsArePassedOver_data()
    {
        QTest::addColumn<std::vector<double>>("lateness");
        QTest::newRow("every report on time") << std::vector<double>{0.0};
        QTest::newRow("one in seven 5 ms late")
            << std::vector<double>{0.0, 0.0, 0.0, 0.005, 0.0, 0.0, 0.0};
        QTest::newRow("two in seven up to 8 ms late")
            << std::vector<double>{0.0, 0.008, 0.0, 0.0, 0.003, 0.0, 0.0};
    }

    void lateReportsArePassedOver()
    {
        QFETCH(std::vector<double>, lateness);
        const PlaybackClock clock = runningWithReports(lateness);
        QVERIFY(clock.isSettled());
        QVERIFY(std::abs(clock.position(at(11.05)) - 101.05) < 1e-6);
    }

    void positionNeverReadsBackwards()
    {
        PlaybackClock clock = runningWithReports({0.0});
        QCOMPARE(clock.position(at(11.2)), 101.2);
        // Reports up to then show the sound 3 ms behind what was read: the reading waits
        // for it rather than stepping back.
        for (int i = 1; i <= 8; ++i)
            clock.report(101.0 + 0.025 * i - 0.003, at(11.0 + 0.025 * i));
        QVERIFY(std::abs(clock.heard(at(11.2)) - 101.197) < 1e-6);
        QCOMPARE(clock.position(at(11.202)), 101.2);
        QVERIFY(std::abs(clock.position(at(11.3)) - 101.297) < 1e-6);
        // Only a move made on purpose goes back.
        clock.moveTo(101.0, at(11.3));
        QVERIFY(std::abs(clock.position(at(11.4)) - 101.1) < 1e-6);
    }

    // The core now and then answers with a value far off where the sound is (a stale one, or
    // one read while it passes a seek of its own). Only reports in a row that agree on a new
    // place move the clock there, and the clock says it jumped.
    void farOffReports_data()
    {
        QTest::addColumn<std::vector<double>>("reports"); // seconds since the last report at 11
        QTest::addColumn<double>("readAt11_1");
        QTest::addColumn<bool>("jumped");
        QTest::newRow("one report 2.3 s behind is passed over")
            << std::vector<double>{98.725} << 101.1 << false;
        QTest::newRow("two behind, then one on course")
            << std::vector<double>{48.725, 48.75, 101.075} << 101.1 << false;
        QTest::newRow("one report ahead is passed over")
            << std::vector<double>{140.0} << 101.1 << false;
        QTest::newRow("three in a row agree: the sound went back")
            << std::vector<double>{50.025, 50.05, 50.075} << 50.1 << true;
        // An output that has not started yet tells the same place over and over.
        QTest::newRow("twice the very same place")
            << std::vector<double>{90.0, 90.0} << 90.05 << true;
        QTest::newRow("three far off but each elsewhere")
            << std::vector<double>{50.025, 80.05, 20.075} << 101.1 << false;
    }

    void farOffReports()
    {
        QFETCH(std::vector<double>, reports);
        QFETCH(double, readAt11_1);
        QFETCH(bool, jumped);
        PlaybackClock clock = runningWithReports({0.0});
        bool said = false;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const double t = 11.0 + 0.025 * static_cast<double>(i + 1);
            said = clock.report(reports[i], at(t)) || said;
            if (!jumped)
                QVERIFY(std::abs(clock.position(at(t)) - (100.0 + t - 10.0)) < 1e-6);
        }
        QCOMPARE(said, jumped);
        QVERIFY(std::abs(clock.position(at(11.1)) - readAt11_1) < 1e-6);
    }

    // A sound output that has not started yet, or has stalled, tells the same place over
    // and over. The position read waits there, without going back or saying it jumped, and
    // goes on with the sound once it moves.
    void aStandingSoundHoldsTheReading()
    {
        PlaybackClock clock = runningWithReports({0.0});
        // The sound stops at 101.0 (read at 11.0); the reports tell it for 0.3 s.
        for (int i = 1; i <= 12; ++i) {
            const double t = 11.0 + 0.025 * i;
            QVERIFY(!clock.report(101.0, at(t)));
            QVERIFY(clock.position(at(t)) <= 101.025 + 1e-9);
        }
        QVERIFY(clock.isStanding());
        QCOMPARE(clock.heard(at(11.5)), 101.0);
        // It goes on at 11.5 from where it stood: the reading waits for it, then follows.
        for (int i = 1; i <= 8; ++i) {
            const double t = 11.5 + 0.025 * i;
            QVERIFY(!clock.report(101.0 + 0.025 * i, at(t)));
        }
        QVERIFY(!clock.isStanding());
        QVERIFY(std::abs(clock.position(at(11.8)) - 101.3) < 1e-6);
    }

    void aSeekHoldsTheClockUntilReleased()
    {
        PlaybackClock clock = runningWithReports({0.0});
        clock.holdAt(300.0, at(11.0));
        QVERIFY(clock.isHeld());
        // Reports of the old place are still on their way: passed over.
        clock.report(101.01, at(11.01));
        // The other track goes on meanwhile, and so does the position read.
        QVERIFY(std::abs(clock.position(at(11.02)) - 300.02) < 1e-9);
        clock.release(at(11.02));
        QVERIFY(!clock.isHeld());
        QCOMPARE(clock.reportCount(), 0);
        clock.report(300.021, at(11.025));
        QVERIFY(std::abs(clock.heard(at(11.125)) - 300.121) < 1e-9);
    }

    void speedCarriesThePositionOn()
    {
        PlaybackClock clock = runningWithReports({0.0});
        clock.setSpeed(1.02, at(11.0));
        QVERIFY(!clock.isSettled());
        QVERIFY(std::abs(clock.position(at(11.5)) - 101.51) < 1e-9);
        clock.setSpeed(1.0, at(11.5));
        QVERIFY(std::abs(clock.position(at(12.0)) - 102.01) < 1e-9);
    }

    void pausedStandsWhereReported()
    {
        PlaybackClock clock = runningWithReports({0.0});
        clock.setRunning(false, at(11.0));
        QCOMPARE(clock.position(at(20.0)), 101.0);
        clock.report(101.004, at(11.1));
        QCOMPARE(clock.heard(at(30.0)), 101.004);
        clock.setRunning(true, at(40.0));
        QVERIFY(std::abs(clock.position(at(40.5)) - 101.504) < 1e-9);
    }

    void resetForgetsEverything()
    {
        PlaybackClock clock = runningWithReports({0.0});
        clock.holdAt(7.0, at(11.0));
        clock.reset(0.0, at(12.0));
        QVERIFY(!clock.isHeld());
        QVERIFY(!clock.isSettled());
        QCOMPARE(clock.position(at(13.0)), 0.0);
    }
};

QTEST_APPLESS_MAIN(PlaybackClockTest)
#include "tst_playbackclock.moc"
