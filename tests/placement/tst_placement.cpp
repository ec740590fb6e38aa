// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/placement/SimulatedCore.h"

#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(CoreBehaviour)

namespace {

constexpr double kInStep = 0.001;

CoreBehaviour quick()
{
    return CoreBehaviour{};
}

CoreBehaviour restartingAfter(double seconds)
{
    CoreBehaviour behaviour;
    behaviour.restartAfter = seconds;
    return behaviour;
}

CoreBehaviour lateEvery(int n, double lateBy)
{
    CoreBehaviour behaviour;
    behaviour.lateEvery = n;
    behaviour.lateBy = lateBy;
    return behaviour;
}

CoreBehaviour scattered(double scatter)
{
    CoreBehaviour behaviour;
    behaviour.scatter = scatter;
    return behaviour;
}

CoreBehaviour deepSeekFirst(double seconds)
{
    CoreBehaviour behaviour;
    behaviour.firstRestartAfter = seconds;
    return behaviour;
}

CoreBehaviour film(double frame, std::optional<double> slipAfter = {}, double slipBy = 0.0)
{
    CoreBehaviour behaviour;
    behaviour.frame = frame;
    behaviour.restartAfter = 0.08;
    behaviour.slipAfter = slipAfter;
    behaviour.slipBy = slipBy;
    return behaviour;
}

// A translation playing from its start for a second, as a rule finds it.
void startPlaying(SimulatedCore &core)
{
    core.load();
    core.play();
    core.run(1.0);
}

} // namespace

// The placement logic against a simulated core: seeks that take time, clock reports that
// come late, a film that lands on a picture and slips. Every case runs a few simulated
// seconds in a few milliseconds.
class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    void translationIsHeardInStep_data()
    {
        QTest::addColumn<CoreBehaviour>("behaviour");
        QTest::addColumn<double>("target");
        QTest::addColumn<int>("maxSeeks");
        QTest::addColumn<double>("pace");
        QTest::newRow("quick seek") << quick() << 20.0 << 1 << 1.0;
        QTest::newRow("seek heard 8 ms late") << restartingAfter(0.008) << 20.0 << 1 << 1.0;
        QTest::newRow("one report in five 6 ms late") << lateEvery(5, 0.006) << 20.0 << 1 << 1.0;
        QTest::newRow("reports scattered by up to 1 ms") << scattered(0.001) << 20.0 << 1 << 1.0;
        QTest::newRow("slow deep seek 90 min into a long file")
            << deepSeekFirst(0.12) << 5400.0 << 2 << 1.0;
        QTest::newRow("seek back to the start") << quick() << 0.0 << 1 << 1.0;
        // A translation for a PAL release plays slower or faster than real time; where it
        // is due moves on at that pace.
        QTest::newRow("seek heard 8 ms late, PAL speed-up")
            << restartingAfter(0.008) << 20.0 << 1 << 24.0 / 25.0;
        QTest::newRow("slow deep seek, PAL slow-down")
            << deepSeekFirst(0.12) << 5400.0 << 2 << 25.0 / 23.976;
    }

    void translationIsHeardInStep()
    {
        QFETCH(CoreBehaviour, behaviour);
        QFETCH(double, target);
        QFETCH(int, maxSeeks);
        QFETCH(double, pace);
        SimulatedCore core(Placement::Track::Translation, behaviour);
        startPlaying(core);
        core.setPace(pace);
        core.run(0.5);

        const double placedAt = core.now();
        core.place(target);
        core.run(3.0);

        const double due = target + pace * (core.now() - placedAt);
        QVERIFY2(std::abs(core.heard() - due) < kInStep,
                 qPrintable(QString::number((core.heard() - due) * 1000) + " ms"));
        QVERIFY(std::abs(core.position() - core.heard()) < kInStep);
        QVERIFY(core.seeks() <= maxSeeks);
        // Steady again: the clock is asked for at the long interval.
        QCOMPARE(core.placement.clockInterval(), Placement::kSteadyClockPoll);
    }

    void slowSeekIsSoughtAgainAtOnce()
    {
        SimulatedCore core(Placement::Track::Translation, deepSeekFirst(0.12));
        startPlaying(core);
        const double placedAt = core.now();
        core.place(5400.0);
        // Three reports after the late restart show it far behind: sought again long before
        // the clock has settled.
        core.run(0.12 + 0.1);
        QCOMPARE(core.seeks(), 2);
        QVERIFY(std::abs(core.heard() - (5400.0 + core.now() - placedAt)) < 0.005);
        // A seek that had to read its way deep into the file says nothing about the next.
        core.run(2.0);
        QVERIFY(core.placement.seekLatency() < 0.005);
    }

    void seeksAimAheadByWhatTheyTake_data()
    {
        QTest::addColumn<double>("restartAfter");
        QTest::newRow("3 ms") << 0.003;
        QTest::newRow("20 ms") << 0.020;
    }

    void seeksAimAheadByWhatTheyTake()
    {
        QFETCH(double, restartAfter);
        SimulatedCore core(Placement::Track::Translation, restartingAfter(restartAfter));
        startPlaying(core);
        for (int i = 0; i < 8; ++i) {
            core.place(30.0 + 20.0 * i);
            core.run(2.5);
        }
        QVERIFY(std::abs(core.placement.seekLatency() - restartAfter) < 0.0005);
        // Heard in step before any correction: the aim alone put it there.
        core.actions.clear();
        const double placedAt = core.now();
        core.place(400.0);
        core.run(0.15);
        QCOMPARE(core.speedChanges(), 0);
        QVERIFY(std::abs(core.heard() - (400.0 + core.now() - placedAt)) < 0.0005);
    }

    void smallGapsAreMadeUpBySpeed_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("seeks");
        QTest::addColumn<int>("speedChanges");
        QTest::addColumn<double>("pace");
        QTest::newRow("0.3 ms: nothing") << 0.0003 << 0 << 0 << 1.0;
        QTest::newRow("4 ms ahead: faster") << 0.004 << 0 << 1 << 1.0;
        QTest::newRow("9 ms behind: slower") << -0.009 << 0 << 1 << 1.0;
        QTest::newRow("20 ms: a seek") << 0.020 << 1 << 0 << 1.0;
        QTest::newRow("9 ms behind at a PAL speed-up: slower still")
            << -0.009 << 0 << 1 << 24.0 / 25.0;
        QTest::newRow("4 ms ahead at a PAL slow-down: faster still")
            << 0.004 << 0 << 1 << 25.0 / 23.976;
    }

    void smallGapsAreMadeUpBySpeed()
    {
        QFETCH(double, gap);
        QFETCH(int, seeks);
        QFETCH(int, speedChanges);
        QFETCH(double, pace);
        SimulatedCore core(Placement::Track::Translation, quick());
        startPlaying(core);
        core.setPace(pace);
        core.run(1.0);
        core.actions.clear();

        const double placedAt = core.now();
        const double target = core.position() + gap;
        core.place(target);
        QCOMPARE(core.seeks(), seeks);
        QCOMPARE(core.speedChanges(), speedChanges);
        // The position read goes on from the one heard; no jump is made up for a nudge.
        QCOMPARE(core.jumps().size(), std::size_t(1));

        core.run(2.0);
        QVERIFY(std::abs(core.heard() - (target + pace * (core.now() - placedAt))) < 0.0005);
        for (const auto &action : core.actions)
            if (const auto *change = std::get_if<ChangeSpeed>(&action))
                QVERIFY(std::abs(change->speed / pace - 1.0) <= 0.02 + 1e-9);
    }

    void filmReadsWhereItIsHeard_data()
    {
        QTest::addColumn<CoreBehaviour>("behaviour");
        QTest::addColumn<int>("jumpsAfterTheSeek");
        QTest::newRow("lands on the target, 80 ms after the call") << film(0.0) << 1;
        QTest::newRow("lands on the next picture") << film(0.04) << 1;
        QTest::newRow("then slips a picture later") << film(0.04, 0.4, 0.04) << 2;
        QTest::newRow("then slips a picture earlier") << film(0.04, 0.4, -0.04) << 2;
        // Its reports then move the position read on by a picture, and that is a jump too.
        QTest::newRow("slips after it is no longer watched") << film(0.04, 2.5, 0.04) << 2;
    }

    void filmReadsWhereItIsHeard()
    {
        QFETCH(CoreBehaviour, behaviour);
        QFETCH(int, jumpsAfterTheSeek);
        SimulatedCore core(Placement::Track::Film, behaviour);
        startPlaying(core);
        core.place(10.01);
        core.run(3.0);

        const auto jumps = core.jumps();
        QCOMPARE(int(jumps.size()), 1 + jumpsAfterTheSeek);
        if (!behaviour.slipAfter || *behaviour.slipAfter < 1.5)
            QVERIFY(std::abs(core.position() - core.heard()) < kInStep);
        // A film never aims ahead: it lands on a picture and says where.
        for (const auto &action : core.actions)
            if (const auto *seek = std::get_if<SeekTo>(&action))
                QCOMPARE(seek->aim, 10.01);
    }

    void pausedSeekIsExactAndQuiet()
    {
        SimulatedCore core(Placement::Track::Translation, restartingAfter(0.003));
        startPlaying(core);
        core.place(50.0);
        core.run(2.0);
        QVERIFY(core.placement.seekLatency() > 0.001);
        core.pause();
        core.actions.clear();

        core.place(80.0);
        QCOMPARE(core.seeks(), 1);
        QCOMPARE(std::get<SeekTo>(core.actions.at(1)).aim, 80.0);
        core.run(1.0);
        QCOMPARE(core.seeks(), 1);
        QCOMPARE(core.speedChanges(), 0);
        QCOMPARE(core.position(), 80.0);
        // The core was asked once where it restarted, though nothing polls while paused.
        QVERIFY(std::any_of(core.actions.begin(), core.actions.end(), [](const auto &action) {
            return std::holds_alternative<AskClock>(action);
        }));
    }

    // Stop while playing goes back to the start; played again a while later, each track
    // goes on from there, not from where it would be had it played on since the Stop. A
    // file whose first sound is stamped a little way in stands there after a Stop, as after
    // loading, though the core's own answer there is off by what its output held.
    void stopThenPlayGoesOnFromTheStart_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<double>("firstSound");
        QTest::newRow("translation") << int(Placement::Track::Translation) << 0.0;
        QTest::newRow("film") << int(Placement::Track::Film) << 0.0;
        QTest::newRow("film, MP2 priming") << int(Placement::Track::Film) << 0.0109;
        QTest::newRow("translation, AAC priming") << int(Placement::Track::Translation) << 0.0232;
    }

    void stopThenPlayGoesOnFromTheStart()
    {
        QFETCH(int, track);
        QFETCH(double, firstSound);
        CoreBehaviour behaviour = restartingAfter(0.003);
        behaviour.firstSound = firstSound;
        behaviour.pausedSeekAnswerOff = -0.125;
        SimulatedCore core(static_cast<Placement::Track>(track), behaviour);
        core.load();
        core.run(0.5);
        QCOMPARE(core.position(), firstSound);
        core.play();
        core.run(5.0);
        core.stop();
        core.run(1.0);
        QCOMPARE(core.position(), firstSound);
        core.actions.clear();
        core.play();
        core.run(2.0);
        QCOMPARE(core.seeks(), 0);
        QVERIFY2(std::abs(core.heard() - firstSound - 2.0) < 0.01,
                 qPrintable(QString::number(core.heard())));
        QVERIFY(std::abs(core.position() - core.heard()) < kInStep);
    }

    void pauseEndsASpeedChange()
    {
        SimulatedCore core(Placement::Track::Translation, quick());
        startPlaying(core);
        core.place(core.position() + 0.008);
        QVERIFY(core.placement.isChangingSpeed());
        core.actions.clear();
        core.pause();
        QVERIFY(!core.placement.isChangingSpeed());
        QCOMPARE(core.actions.size(), std::size_t(1));
        QVERIFY(std::holds_alternative<RestoreSpeed>(core.actions.front()));
    }

    void positionStaysInsideTheFile_data()
    {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("aim");
        QTest::newRow("before the start") << -3.0 << 60.0 << 0.0;
        QTest::newRow("past the end") << 90.0 << 60.0 << 60.0;
        QTest::newRow("before the start, length unknown") << -3.0 << 0.0 << 0.0;
        QTest::newRow("length unknown") << 75.0 << 0.0 << 75.0;
    }

    void positionStaysInsideTheFile()
    {
        QFETCH(double, asked);
        QFETCH(double, duration);
        QFETCH(double, aim);
        Placement placement(Placement::Track::Translation);
        const Placement::TimePoint t{};
        placement.reset(t);
        placement.setDuration(duration);
        placement.loaded(std::nullopt, t);
        const PlacementActions actions = placement.place(asked, t);
        QCOMPARE(std::get<SeekTo>(actions.at(1)).aim, aim);
        QCOMPARE(placement.position(t), aim);
    }

    void endOfFile()
    {
        SimulatedCore core(Placement::Track::Translation, quick(), 60.0);
        startPlaying(core);
        core.place(59.0);
        core.run(2.0);
        QVERIFY(core.placement.isAtEnd());
        QCOMPARE(core.position(), 60.0);
        core.actions.clear();
        core.place(30.0);
        QCOMPARE(core.seeks(), 1);
        QVERIFY(!core.placement.isAtEnd());
    }

    // A seek the core never restarts from (the file went away under it): held, the position
    // read would run on from the target for good; given up, it follows the core again.
    void abandonedSeek()
    {
        using std::chrono::milliseconds;
        Placement placement(Placement::Track::Translation);
        const Placement::TimePoint t = Placement::TimePoint{} + std::chrono::seconds(100);
        placement.setDuration(600.0);
        placement.loaded(std::nullopt, t);
        placement.setPlaying(true);
        placement.setRunning(true, t);
        placement.place(300.0, t);
        const Placement::TimePoint later = t + milliseconds(6000);
        placement.audioClock(12.0, later);
        QVERIFY(placement.awaitsRestart());
        QVERIFY(placement.position(later) > 305.0);

        const PlacementActions actions = placement.seekAbandoned(later);
        QVERIFY(!placement.awaitsRestart());
        QVERIFY(!actions.empty() && std::holds_alternative<AskClock>(actions.back()));
        for (int i = 0; i < 8; ++i)
            placement.audioClock(12.0 + 0.025 * i, later + milliseconds(25 * i));
        QVERIFY(std::abs(placement.position(later + milliseconds(200)) - 12.2) < kInStep);
    }
};

QTEST_APPLESS_MAIN(PlacementTest)
#include "tst_placement.moc"
