// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/MapFollow.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <optional>

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// A translation made for another cut: the film's 100–130 s are missing from it, and 12 s
// of its own stand before film 300 s.
OffsetMap otherCut()
{
    return OffsetMap({{0.0, 100.0, 2.0}, {130.0, 300.0, -28.0}, {300.0, 7200.0, -16.0}}, 0.96);
}

double inFirst(double film)
{
    return 0.96 * film + 2.0;
}
double inSecond(double film)
{
    return 0.96 * film - 28.0;
}
double inThird(double film)
{
    return 0.96 * film - 16.0;
}

} // namespace

class MapFollowTest : public QObject {
    Q_OBJECT
private slots:
    // One decision at a film position, after Play, a jump or a rule's placement.
    void theFilmAtAPosition_data()
    {
        QTest::addColumn<bool>("silencedBefore");
        QTest::addColumn<double>("film");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("pace");
        QTest::addColumn<bool>("place");
        QTest::addColumn<std::optional<double>>("placeAt");
        QTest::addColumn<bool>("silence");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<std::optional<double>>("lookIn");
        const std::optional<double> none;

        QTest::newRow("playing in a stretch: looked at again a second before its end")
            << false << 50.0 << true << 1.0 << false << none << false << false
            << std::optional(49.0);
        QTest::newRow("close to the end: looked at at the end itself")
            << false << 98.5 << true << 1.0 << false << none << false << false
            << std::optional(1.5);
        QTest::newRow("the film's pace sets the wait")
            << false << 98.0 << true << 2.0 << false << none << false << false
            << std::optional(1.0);
        QTest::newRow("standing: nothing to look for")
            << false << 50.0 << false << 1.0 << false << none << false << false << none;
        QTest::newRow("Play from Stop: placed by the map")
            << false << 0.0 << true << 1.0 << true << std::optional(inFirst(0.0)) << false << false
            << std::optional(99.0);
        QTest::newRow("into the scene it lacks: silent, waiting at the next stretch")
            << false << 128.0 << true << 1.0 << false << std::optional(inSecond(130.0)) << true
            << false << std::optional(2.0);
        QTest::newRow("standing in the scene it lacks: silent, and no look")
            << false << 110.0 << false << 1.0 << false << std::optional(inSecond(130.0)) << true
            << false << none;
        QTest::newRow("still in the scene: nothing new")
            << true << 115.0 << true << 1.0 << false << none << false << false
            << std::optional(14.0);
        QTest::newRow("out of the scene while playing: sounds again, in step")
            << true << 140.0 << true << 1.0 << false << std::optional(inSecond(140.0)) << false
            << true << std::optional(159.0);
        QTest::newRow("out of the scene while standing: placed, sounds with Play")
            << true << 140.0 << false << 1.0 << false << std::optional(inSecond(140.0)) << false
            << false << none;
        QTest::newRow("the last stretch: no change ahead")
            << false << 400.0 << true << 1.0 << false << none << false << false << none;
    }
    void theFilmAtAPosition()
    {
        QFETCH(bool, silencedBefore);
        QFETCH(double, film);
        QFETCH(bool, playing);
        QFETCH(double, pace);
        QFETCH(bool, place);
        QFETCH(std::optional<double>, placeAt);
        QFETCH(bool, silence);
        QFETCH(bool, sound);
        QFETCH(std::optional<double>, lookIn);
        MapFollow follow;
        if (silencedBefore) {
            follow.filmAt(otherCut(), 105.0, false, 1.0, false);
            QVERIFY(follow.silenced());
        }
        const MapFollow::Decision decision = follow.filmAt(otherCut(), film, playing, pace, place);
        QCOMPARE(decision.placeAt, placeAt);
        QCOMPARE(decision.silence, silence);
        QCOMPARE(decision.sound, sound);
        QCOMPARE(decision.lookIn, lookIn);
        QCOMPARE(follow.silenced(), film >= 100.0 && film < 130.0);
    }

    // The film played through every cut, each look coming when the last decision asked for
    // it, late or a little early: the moves happen at the boundaries themselves, in order.
    void playedThroughTheCuts_data()
    {
        QTest::addColumn<double>("lateBy"); // seconds each look comes after it was asked for
        QTest::addColumn<int>("aimedAgain");
        QTest::newRow("on time") << 0.0 << 0;
        QTest::newRow("a ms late") << 0.001 << 0;
        QTest::newRow("a ms early: still the boundary's") << -0.001 << 0;
        // Too early for the boundary: looked at once more, right at it.
        QTest::newRow("20 ms early") << -0.02 << 3;
    }
    void playedThroughTheCuts()
    {
        QFETCH(double, lateBy);
        QFETCH(int, aimedAgain);
        struct Move {
            double film;
            std::optional<double> placeAt;
            bool silence;
            bool sound;
        };
        QList<Move> moves;
        int emptyLooks = 0;
        MapFollow follow;
        double film = 90.0;
        MapFollow::Decision decision = follow.filmAt(otherCut(), film, true, 1.0, false);
        while (decision.lookIn) {
            const double wait = *decision.lookIn;
            film += wait + (wait > 0.05 ? lateBy : 0.0);
            decision = follow.look(otherCut(), film, true, 1.0);
            if (decision.placeAt || decision.silence || decision.sound)
                moves.append({film, decision.placeAt, decision.silence, decision.sound});
            else if (decision.lookIn && *decision.lookIn < 0.05)
                ++emptyLooks;
        }
        QCOMPARE(moves.size(), 3);
        const double tolerance = std::max(std::abs(lateBy), 1e-9) + 1e-9;
        // The scene it lacks begins: silent, waiting where it goes on.
        QVERIFY(std::abs(moves[0].film - 100.0) <= tolerance);
        QVERIFY(moves[0].silence && !moves[0].sound);
        QCOMPARE(moves[0].placeAt, std::optional(inSecond(130.0)));
        // The scene is over: sounding again from where the film is.
        QVERIFY(std::abs(moves[1].film - 130.0) <= tolerance);
        QVERIFY(moves[1].sound && !moves[1].silence);
        QCOMPARE(moves[1].placeAt, std::optional(inSecond(moves[1].film)));
        // The logo: the translation jumps over it, at the film's very moment, even read a
        // hair before the boundary.
        QVERIFY(std::abs(moves[2].film - 300.0) <= tolerance);
        QCOMPARE(moves[2].placeAt, std::optional(inThird(moves[2].film)));
        QVERIFY(!moves[2].silence && !moves[2].sound);
        QCOMPARE(emptyLooks, aimedAgain);
    }

    void endingLetsASilencedTranslationSoundAgain_data()
    {
        QTest::addColumn<double>("film");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("sound");
        QTest::newRow("silenced, the film plays") << 110.0 << true << true;
        QTest::newRow("silenced, the film stands") << 110.0 << false << false;
        QTest::newRow("sounding: nothing to do") << 50.0 << true << false;
    }
    void endingLetsASilencedTranslationSoundAgain()
    {
        QFETCH(double, film);
        QFETCH(bool, playing);
        QFETCH(bool, sound);
        MapFollow follow;
        follow.filmAt(otherCut(), film, playing, 1.0, false);
        const MapFollow::Decision decision = follow.end(playing);
        QCOMPARE(decision.sound, sound);
        // Not compared with an empty optional: GCC 12 then warns of it as maybe uninitialised.
        QVERIFY(!decision.placeAt.has_value());
        QVERIFY(!decision.lookIn.has_value());
        QVERIFY(!follow.silenced());
        // No look is aimed at a boundary any more.
        QCOMPARE(follow.look(OffsetMap(2.0), 120.0, true, 1.0), MapFollow::Decision{});
    }

    // A map without cuts asks for nothing at all.
    void aMapWithoutCutsAsksForNothing()
    {
        MapFollow follow;
        QCOMPARE(follow.filmAt(OffsetMap(2.0, 0.96), 50.0, true, 1.0, false),
                 MapFollow::Decision{});
    }
};

QTEST_APPLESS_MAIN(MapFollowTest)
#include "tst_mapfollow.moc"
