// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/PairStep.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using TimePoint = PairStep::TimePoint;

TimePoint at(double seconds)
{
    return TimePoint{} + std::chrono::duration_cast<PairStep::Clock::duration>(
                             std::chrono::duration<double>(seconds));
}

// One thing happening to the pair. offset is what the players read (translation minus
// film); a look expects a placement at `expect`, or none where it is NaN. A jump is the
// film's (FilmJump) or the translation's announced jump by `offset` seconds.
struct Step {
    enum Op { Pause, Stop, Move, Placed, Start, Restart, Look, Jump, FilmJump, Stands } op;
    double at = 0.0;
    double offset = 0.0;
    double expect = std::nan("");
    bool bothPlaying = true;
};

constexpr double none = std::numeric_limits<double>::quiet_NaN();

Step pause(double offset)
{
    return {Step::Pause, 0.0, offset};
}
Step start(double at, double offset)
{
    return {Step::Start, at, offset};
}
// The translation alone set going again at this offset while the film plays.
Step restart(double at, double offset)
{
    return {Step::Restart, at, offset};
}
Step look(double at, double offset, double expect, bool bothPlaying = true)
{
    return {Step::Look, at, offset, expect, bothPlaying};
}
Step move(double at)
{
    return {Step::Move, at};
}
// A rule placed the translation while both stood, at this offset.
Step placed(double offset)
{
    return {Step::Placed, 0.0, offset};
}
Step jump(double at, double by)
{
    return {Step::Jump, at, by};
}
Step filmJump(double at, double by)
{
    return {Step::FilmJump, at, by};
}
Step stands(double at)
{
    return {Step::Stands, at};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Step>)

// The pair's offset across its transitions, on readings given with the time they are taken.
class PairStepTest : public QObject {
    Q_OBJECT
private slots:
    void transitions_data()
    {
        QTest::addColumn<std::vector<Step>>("steps");
        QTest::newRow("a start from in-step positions is put back in step once settled")
            << std::vector<Step>{start(10.0, 0.0), look(10.3, 0.004, none), look(10.6, 0.004, 0.0),
                                 look(11.8, 0.0002, none)};
        QTest::newRow("a resume restores the offset heard at the pause")
            << std::vector<Step>{pause(-3.7), start(20.0, -3.7), look(20.6, -3.6941, -3.7)};
        QTest::newRow("a slip behind is made up as one ahead")
            << std::vector<Step>{pause(2.5), start(0.0, 2.5), look(0.6, 2.493, 2.5)};
        // Each correction may leave up to the placement's own tolerance; taking the
        // offset anew at every pause would let that wander off over a hundred pauses.
        QTest::newRow("what corrections leave does not add up over pauses")
            << std::vector<Step>{pause(1.0),    start(0.0, 1.0),     look(0.6, 1.0004, none),
                                 pause(1.0004), start(5.0, 1.0004),  look(5.6, 1.0008, 1.0),
                                 pause(1.0001), start(9.0, 1.0001),  look(9.6, 0.9996, none),
                                 pause(0.9996), start(12.0, 0.9996), look(12.6, 0.9992, 1.0)};
        QTest::newRow("a jump in between makes the new offset the one kept") << std::vector<Step>{
            pause(1.0), {Step::Move}, pause(4.0), start(0.0, 4.0), look(0.6, 4.003, 4.0)};
        // The full-screen film pauses itself and the translation follows on its notice, so
        // their positions read at the pause are a moment apart.
        QTest::newRow("the offset a move leaves is read while both play, not at the pause")
            << std::vector<Step>{move(0.0), look(1.2, 4.5, none), pause(4.5007), start(5.0, 4.5007),
                                 look(5.6, 4.5007, 4.5)};
        QTest::newRow("a player's own correction meanwhile: read once it is over")
            << std::vector<Step>{
                   move(0.0),     jump(1.0, 0.002),   look(1.2, 4.49, none), look(2.2, 4.5, none),
                   pause(4.5009), start(5.0, 4.5009), look(5.6, 4.5009, 4.5)};
        QTest::newRow("a player paused on its own meanwhile: read at the next pause")
            << std::vector<Step>{move(0.0), look(1.2, 4.49, none, false), pause(4.5),
                                 start(5.0, 4.5), look(5.6, 4.5009, 4.5)};
        QTest::newRow("a stop forgets: the next start keeps what the positions read there")
            << std::vector<Step>{pause(1.0), {Step::Stop}, start(0.0, 0.0), look(0.6, 0.003, 0.0)};
        QTest::newRow("a player paused on its own is left alone") << std::vector<Step>{
            start(0.0, 0.0), look(0.6, 0.02, none, false), look(1.8, 0.02, none)};
        QTest::newRow("a film that started late is made up at the first look")
            << std::vector<Step>{start(0.0, 0.0), look(0.6, -0.78, 0.0)};
        QTest::newRow("the film's reading catching up makes the look wait for the clocks")
            << std::vector<Step>{start(0.0, 0.0), filmJump(0.5, -0.78), look(0.6, -0.78, none),
                                 look(1.1, -0.78, 0.0)};
        QTest::newRow("even after a look found the pair in step on readings not yet true")
            << std::vector<Step>{start(0.0, 0.0), look(0.6, 0.0, none), filmJump(1.3, -0.97),
                                 look(2.3, -0.97, 0.0)};
        // Both stand for 1.3 s after the first Play into a sound server that had been idle,
        // and what they read meanwhile says nothing of the 5 ms between their two starts.
        QTest::newRow("a sound not started yet puts the start's look off until it runs")
            << std::vector<Step>{start(0.0, 0.0), stands(0.7), look(1.0, 0.0004, none), stands(1.3),
                                 look(1.9, 0.005, 0.0)};
        QTest::newRow("and the reading of the offset a move left") << std::vector<Step>{
            move(0.0),   stands(1.3),      look(1.4, 4.3, none), look(2.5, 4.5, none),
            pause(4.51), start(5.0, 4.51), look(5.6, 4.51, 4.5)};
        QTest::newRow("the translation moved by its own seek bar just after Play stays")
            << std::vector<Step>{start(0.0, 0.0), jump(0.3, 0.8), look(0.6, 0.8, none),
                                 look(2.0, 0.8, none)};
        QTest::newRow("further off than any start: moved by something that did not say so")
            << std::vector<Step>{start(0.0, 0.0), look(0.6, 2.5, none)};
        QTest::newRow("after the first look only small slips are made up")
            << std::vector<Step>{start(0.0, 0.0), look(0.6, 0.004, 0.0), look(2.3, 0.5, none)};
        QTest::newRow("a player's own seek later is a move: nothing kept, no look")
            << std::vector<Step>{start(0.0, 0.0),      look(0.6, 0.0001, none),
                                 jump(1.5, 3.0),       look(2.3, 3.0, none),
                                 pause(3.0),           start(5.0, 3.0),
                                 look(5.6, 3.004, 3.0)};
        QTest::newRow("its own small corrections later change nothing") << std::vector<Step>{
            start(0.0, 0.0), look(0.6, 0.004, 0.0), jump(1.2, 0.004), look(2.3, 0.003, 0.0)};
        QTest::newRow("a correction is looked at again, four looks at most") << std::vector<Step>{
            start(0.0, 0.0),       look(0.6, 0.004, 0.0), look(1.5, 0.004, none),
            look(2.3, 0.004, 0.0), look(4.0, 0.002, 0.0), look(6.0, 0.002, 0.0),
            look(8.0, 0.002, none)};
        QTest::newRow("Play while the pair plays changes nothing")
            << std::vector<Step>{start(0.0, 0.0), start(0.4, 0.3), look(0.6, 0.003, 0.0)};
        // Both within a few ms of their beginnings read as in step at 0; what a rule put them
        // at there is kept all the same, and made up once both play.
        QTest::newRow("a rule's small offset set while both stood is kept through the start")
            << std::vector<Step>{placed(0.03), start(0.0, 0.0), look(0.6, 0.0, 0.03),
                                 look(1.8, 0.03, none), look(3.0, 0.03, none)};
        QTest::newRow("and through a pause at the start") << std::vector<Step>{
            placed(0.012), start(0.0, 0.0), pause(0.0), start(1.0, 0.0), look(1.6, 0.0, 0.012)};
        QTest::newRow("a stop forgets it") << std::vector<Step>{
            placed(0.03), {Step::Stop}, start(0.0, 0.0), look(0.6, 0.003, 0.0)};
        QTest::newRow("placed again meanwhile: the last one is kept") << std::vector<Step>{
            placed(0.03), placed(0.049), start(0.0, 0.0), look(0.6, 0.03, 0.049)};
        QTest::newRow("a start watched on is watched to an offset placed meanwhile")
            << std::vector<Step>{start(0.0, 0.0), placed(0.001), look(0.6, 0.0, 0.001)};
        QTest::newRow("a translation set going again is put back at its stretch's offset")
            << std::vector<Step>{restart(70.0, -5.8), look(70.1, -5.8045, -5.8),
                                 look(71.3, -5.8, none), look(72.5, -5.8, none)};
        QTest::newRow("whatever offset a pause kept before") << std::vector<Step>{
            pause(4.2), start(10.0, 4.2), restart(20.0, -5.8), look(20.1, -5.803, -5.8)};
        // A sound output starved for a moment goes on that much later, and says nothing.
        QTest::newRow("a pair slipped while both play on is put back at the offset kept")
            << std::vector<Step>{start(0.0, 0.0),         look(0.6, 0.0, none),
                                 look(2.2, 0.0, none),    look(3.6, 0.0008, none),
                                 look(5.0, -0.0288, 0.0), look(6.6, 0.0, none),
                                 look(8.2, 0.0, none),    look(9.6, 0.017, 0.0)};
        QTest::newRow("and after the offset a move left was read") << std::vector<Step>{
            move(0.0), look(1.2, 11.2, none), look(2.6, 11.2, none), look(4.0, 11.1712, 11.2)};
        QTest::newRow("further off than any slip: moved by something that did not say so")
            << std::vector<Step>{move(0.0), look(1.2, 11.2, none), look(2.6, 11.5, none),
                                 look(4.0, 11.5, none)};
        QTest::newRow("a pause ends the watch of the start before")
            << std::vector<Step>{start(0.0, 0.0), pause(0.001), look(0.6, 0.003, none)};
    }

    void transitions()
    {
        QFETCH(std::vector<Step>, steps);
        PairStep step;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step &s = steps[i];
            switch (s.op) {
            case Step::Pause:
                step.paused(s.offset);
                break;
            case Step::Stop:
                step.stopped();
                break;
            case Step::Move:
                step.moved(at(s.at));
                break;
            case Step::Placed:
                step.placed(s.offset);
                break;
            case Step::Jump:
                step.jumped(PairStep::Player::Translation, 0.0, s.offset, at(s.at));
                break;
            case Step::FilmJump:
                step.jumped(PairStep::Player::Film, 0.0, s.offset, at(s.at));
                break;
            case Step::Start:
                step.started(s.offset, at(s.at));
                break;
            case Step::Restart:
                step.restarted(s.offset, at(s.at));
                break;
            case Step::Stands:
                // Two readings of players that did not move, a tenth of a second apart.
                step.soundsStand(1.0, 1.0, 1.0, at(s.at - 0.1));
                QVERIFY(step.soundsStand(1.0, 1.0, 1.0, at(s.at)));
                break;
            case Step::Look: {
                // A look takes its readings at the pace it asks for; all read `offset`.
                std::optional<double> placed = step.look(s.offset, s.bothPlaying, at(s.at));
                while (step.isSampling() && step.nextLook())
                    placed = step.look(s.offset, s.bothPlaying, *step.nextLook());
                const QString where = QStringLiteral("step %1").arg(i);
                if (std::isnan(s.expect))
                    QVERIFY2(!placed, qPrintable(where + QStringLiteral(": placed at ") +
                                                 QString::number(placed.value_or(0.0))));
                else
                    QVERIFY2(placed && std::abs(*placed - s.expect) < 1e-9,
                             qPrintable(where + QStringLiteral(": no placement or elsewhere")));
                break;
            }
            }
        }
    }

    void onceTwoLooksFindThePairInStepItIsOnlyReadNowAndThen()
    {
        PairStep step;
        step.started(0.0, at(0.0));
        QVERIFY(step.nextLook() == std::optional<TimePoint>(at(0.0) + PairStep::kSettle));
        // Found in step twice: the start's watch is over.
        TimePoint decided{};
        for (int look = 0; look < 2; ++look) {
            QVERIFY(step.nextLook());
            for (int i = 0; i < PairStep::kSamples; ++i) {
                decided = *step.nextLook();
                QVERIFY(step.look(0.0001, true, decided) == std::nullopt);
            }
        }
        QVERIFY(step.nextLook() == std::optional<TimePoint>(decided + PairStep::kSteadyLook));
    }

    // The film's clock has long settled: a late start of the translation alone is made up
    // well within its first second, not after a whole start's settling.
    void aRestartIsReadAtTheQuickPace()
    {
        PairStep step;
        step.restarted(-5.8, at(70.0));
        QVERIFY(step.nextLook() == std::optional<TimePoint>(at(70.0) + PairStep::kRunningSettle));
        std::optional<double> placed;
        TimePoint decided{};
        while (!placed && step.nextLook()) {
            decided = *step.nextLook();
            placed = step.look(-5.805, true, decided);
        }
        QVERIFY(placed && *placed == -5.8);
        QVERIFY(decided <= at(70.0) + PairStep::kRunningSettle +
                               (PairStep::kSamples - 1) * PairStep::kQuickSampleEvery);
    }

    // One reading far off among the look's readings does not decide it.
    void aLookGoesByTheMedianReading()
    {
        PairStep step;
        step.started(0.0, at(0.0));
        const double readings[] = {0.0001, 0.009, -0.0002, 0.0003, 0.0};
        std::optional<double> placed;
        for (double reading : readings)
            placed = step.look(reading, true, *step.nextLook());
        QVERIFY(!placed);
    }

    // At a start's looks: whether either sound stands although its player plays.
    void soundsStand_data()
    {
        QTest::addColumn<double>("filmMoved");
        QTest::addColumn<double>("translationMoved");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("apart");
        QTest::addColumn<bool>("stands");
        QTest::newRow("both run") << 0.1 << 0.1 << 1.0 << 0.1 << false;
        QTest::newRow("the film stands") << 0.0 << 0.1 << 1.0 << 0.1 << true;
        QTest::newRow("the translation stands") << 0.1 << 0.0 << 1.0 << 0.1 << true;
        QTest::newRow("the translation at its slower speed runs")
            << 1.2 << 1.15 << 0.96 << 1.2 << false;
        QTest::newRow("the film starting meanwhile, a third of the time")
            << 0.4 << 1.2 << 1.0 << 1.2 << true;
        QTest::newRow("readings of another watch") << 0.0 << 0.0 << 1.0 << 3.0 << false;
    }

    void soundsStand()
    {
        QFETCH(double, filmMoved);
        QFETCH(double, translationMoved);
        QFETCH(double, speed);
        QFETCH(double, apart);
        QFETCH(bool, stands);
        PairStep step;
        step.started(0.0, at(0.0));
        QVERIFY(!step.soundsStand(10.0, 12.0, speed, at(0.6)));
        QCOMPARE(
            step.soundsStand(10.0 + filmMoved, 12.0 + translationMoved, speed, at(0.6 + apart)),
            stands);
        // A sound that stands is looked at often, to catch the moment both run.
        if (stands)
            QVERIFY(step.nextLook() == at(0.6 + apart) + PairStep::kStandingLook);
    }

    // Both stand 1.3 s after Play, then run with the translation 5 ms ahead. Looked at as
    // the keeper does (is either standing, else a reading), the 5 ms are made up within a
    // few tenths of a second of both running, not a second or more later.
    void aPairThatStoodIsReadSoonAfterBothRun()
    {
        constexpr double firstSound = 0.023;
        constexpr double standsUntil = 1.3;
        constexpr double apart = 0.005;
        PairStep step;
        step.started(0.0, at(0.0));
        std::optional<double> placed;
        double placedAt = 0.0;
        for (int looks = 0; looks < 100 && !placed && step.nextLook(); ++looks) {
            const TimePoint now = *step.nextLook();
            const double t = std::chrono::duration<double>(now - at(0.0)).count();
            const double played = std::max(0.0, t - standsUntil);
            const double film = firstSound + played;
            const double translation = film + (played > 0.0 ? apart : 0.0);
            if (step.soundsStand(film, translation, 1.0, now))
                continue;
            placed = step.look(translation - film, true, now);
            placedAt = t;
        }
        QVERIFY(placed);
        QCOMPARE(*placed, 0.0);
        QVERIFY2(
            placedAt > standsUntil && placedAt < standsUntil + 0.35,
            qPrintable(QStringLiteral("placed %1 s after both ran").arg(placedAt - standsUntil)));
    }

    void standingAtTheStart_data()
    {
        QTest::addColumn<double>("film");
        QTest::addColumn<double>("translation");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("offset");
        QTest::newRow("a film whose sound is stamped 12 ms in, the translation at 0")
            << 0.0124 << 0.0 << 1.0 << 0.0;
        QTest::newRow("both at 0") << 0.0 << 0.0 << 1.001 << 0.0;
        QTest::newRow("the translation put 3 s in") << 0.0124 << 3.0 << 1.0 << 2.9876;
        QTest::newRow("both further in") << 10.0 << 12.5 << 1.0 << 2.5;
        QTest::newRow("at speed") << 10.0 << 12.5 << 1.04 << 2.1;
    }

    void standingAtTheStart()
    {
        QFETCH(double, film);
        QFETCH(double, translation);
        QFETCH(double, speed);
        QFETCH(double, offset);
        QVERIFY(std::abs(PairStep::standingOffset(film, translation, speed) - offset) < 1e-9);
    }

    // Before both start from their beginnings, with nothing placed, the translation goes
    // where the film's first sound is; -1 for nothing to do.
    void startingPlace_data()
    {
        QTest::addColumn<double>("film");
        QTest::addColumn<double>("translation");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("place");
        QTest::newRow("a film's sound stamped 26 ms in") << 0.0257 << 0.0 << 1.0 << 0.0257;
        QTest::newRow("at speed") << 0.0257 << 0.0 << 1.04 << 0.026728;
        QTest::newRow("already there") << 0.0124 << 0.0122 << 1.0 << -1.0;
        QTest::newRow("the translation put 3 s in") << 0.0124 << 3.0 << 1.0 << -1.0;
        QTest::newRow("the film further in") << 12.0 << 0.0 << 1.0 << -1.0;
    }

    void startingPlace()
    {
        QFETCH(double, film);
        QFETCH(double, translation);
        QFETCH(double, speed);
        QFETCH(double, place);
        const std::optional<double> got = PairStep().startingPlace(film, translation, speed);
        QCOMPARE(got.has_value(), place >= 0.0);
        if (got)
            QVERIFY(std::abs(*got - place) < 1e-9);
    }

    // A rule places the translation at speed x film + offset while both stand at their
    // start, as the keeper reads them: the film at its first sound, or told where that is
    // only after the placement. Where the translation stands when both are set going, and
    // what the start's look makes of a pair heard 3 ms off, keep the offset however small.
    void aPlacedOffsetSurvivesTheStart_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("filmAtPlacement");
        QTest::addColumn<double>("firstSound");
        for (double offset : {0.001, 0.012, 0.03, 0.049}) {
            const int ms = static_cast<int>(std::lround(offset * 1000));
            QTest::addRow("Synchronization, %d ms", ms) << offset << 1.0 << 0.0257 << 0.0257;
            QTest::addRow("Synchronization, %d ms, first sound told after", ms)
                << offset << 1.0 << 0.0 << 0.0109;
            QTest::addRow("Use it, %d ms at a found speed", ms) << offset << 0.959 << 0.0 << 0.0;
            QTest::addRow("Use it, %d ms at a found speed, film stamped", ms)
                << offset << 1.0427 << 0.0257 << 0.0257;
        }
    }

    void aPlacedOffsetSurvivesTheStart()
    {
        QFETCH(double, offset);
        QFETCH(double, speed);
        QFETCH(double, filmAtPlacement);
        QFETCH(double, firstSound);
        PairStep step;
        double translation = speed * filmAtPlacement + offset;
        step.placed(translation - speed * filmAtPlacement);
        // The keeper's look at the standing pair, and again just as the film is set going.
        const double film = firstSound;
        for (int look = 0; look < 2; ++look)
            if (const auto place = step.startingPlace(film, translation, speed))
                translation = *place;
        QVERIFY2(std::abs(translation - (speed * film + offset)) < 1e-9,
                 qPrintable(QStringLiteral("stands %1 s from its place")
                                .arg(translation - (speed * film + offset))));

        step.started(PairStep::standingOffset(film, translation, speed), at(0.0));
        std::optional<double> placed;
        while (!placed && step.nextLook())
            placed = step.look(offset + 0.003, true, *step.nextLook());
        QVERIFY(placed);
        QVERIFY(std::abs(*placed - offset) < 1e-9);
    }

    // Nothing placed: a film stamped a few ms in and a translation at 0 start in step at 0;
    // a stop, or a new file, forgets what a rule placed before.
    void withNothingPlacedBothStartInStepAtZero()
    {
        PairStep step;
        QVERIFY(step.startingPlace(0.0257, 0.0, 1.0) == std::optional<double>(0.0257));
        step.placed(0.03);
        QVERIFY(step.startingPlace(0.0257, 0.0557, 1.0) == std::nullopt);
        step.stopped();
        QVERIFY(step.startingPlace(0.0257, 0.0, 1.0) == std::optional<double>(0.0257));
        step.started(PairStep::standingOffset(0.0257, 0.0257, 1.0), at(0.0));
        std::optional<double> placed;
        while (!placed && step.nextLook())
            placed = step.look(0.003, true, *step.nextLook());
        QVERIFY(placed == std::optional<double>(0.0));
    }
};

QTEST_APPLESS_MAIN(PairStepTest)
#include "tst_pairstep.moc"
