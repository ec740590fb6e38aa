// SPDX-License-Identifier: GPL-3.0-or-later
#include "offsetmap/OffsetMap.h"

#include <QTest>
#include <optional>

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(OffsetMap)

namespace {

// A translation made for another cut: the film's 100–130 s are missing from it (a scene it
// lacks), and 12 s of its own were put in before film 300 s (a logo the film lacks).
OffsetMap otherCut()
{
    return OffsetMap({{0.0, 100.0, 2.0}, {130.0, 300.0, -28.0}, {300.0, 7200.0, -16.0}}, 0.96);
}

} // namespace

class TestOffsetMap : public QObject {
    Q_OBJECT

private slots:
    void placesAsThePlainOffsetWithOneStretch_data()
    {
        QTest::addColumn<double>("film");
        QTest::newRow("start") << 0.0;
        QTest::newRow("read before the start") << -0.02;
        QTest::newRow("two hours in") << 7200.0;
        QTest::newRow("far past any film") << 1e9;
    }
    void placesAsThePlainOffsetWithOneStretch()
    {
        QFETCH(double, film);
        const OffsetMap map(-2.5, 1.0416);
        QVERIFY(map.isSingle());
        QCOMPARE(map.place(film), std::optional<double>(1.0416 * film - 2.5));
        QCOMPARE(map.offsetAt(film), -2.5);
        QCOMPARE(map.nextChange(film), std::nullopt);
        QCOMPARE(OffsetMap().place(film), std::optional<double>(film));
    }

    void followsTheCuts_data()
    {
        QTest::addColumn<double>("film");
        QTest::addColumn<std::optional<double>>("place");
        QTest::addColumn<double>("offset");
        QTest::addColumn<std::optional<double>>("nextChange");
        const auto at = [](double film, double offset) {
            return std::optional<double>(0.96 * film + offset);
        };
        QTest::newRow("first stretch") << 50.0 << at(50.0, 2.0) << 2.0 << std::optional(100.0);
        QTest::newRow("read a hair before the film's start")
            << -0.01 << at(-0.01, 2.0) << 2.0 << std::optional(100.0);
        QTest::newRow("the scene it lacks begins: silent")
            << 100.0 << std::optional<double>() << -28.0 << std::optional(130.0);
        QTest::newRow("inside the scene it lacks")
            << 129.9 << std::optional<double>() << -28.0 << std::optional(130.0);
        QTest::newRow("after the scene")
            << 130.0 << at(130.0, -28.0) << -28.0 << std::optional(300.0);
        QTest::newRow("after the logo")
            << 300.0 << at(300.0, -16.0) << -16.0 << std::optional<double>();
        QTest::newRow("read past the film's end")
            << 7300.0 << at(7300.0, -16.0) << -16.0 << std::optional<double>();
    }
    void followsTheCuts()
    {
        QFETCH(double, film);
        QFETCH(std::optional<double>, place);
        QFETCH(double, offset);
        QFETCH(std::optional<double>, nextChange);
        const OffsetMap map = otherCut();
        QVERIFY(!map.isSingle());
        QCOMPARE(map.place(film), place);
        QCOMPARE(map.offsetAt(film), offset);
        QCOMPARE(map.nextChange(film), nextChange);
    }

    void aFilmOpeningWithWhatTheTranslationLacksIsSilentThere()
    {
        const OffsetMap map({{20.0, 600.0, -20.0}}, 1.0);
        QCOMPARE(map.segmentAt(5.0), std::nullopt);
        QCOMPARE(map.offsetAt(5.0), -20.0);
        QCOMPARE(map.nextChange(5.0), std::optional(20.0));
        QCOMPARE(map.place(20.0), std::optional(0.0));
    }

    void shiftingMovesEveryStretchAndKeepsTheCuts()
    {
        const OffsetMap moved = otherCut().shifted(0.125);
        QCOMPARE(moved.segments().size(), std::size_t{3});
        QCOMPARE(moved.offsetAt(50.0), 2.125);
        QCOMPARE(moved.offsetAt(200.0), -27.875);
        QCOMPARE(moved.segmentAt(110.0), std::nullopt);
        QCOMPARE(moved.speed(), 0.96);
    }

    // Where the translation sounds or waits: a look at a boundary may read the film a hair
    // before it and still takes the course that begins there.
    void cues_data()
    {
        QTest::addColumn<double>("boundary");
        QTest::addColumn<double>("film");
        QTest::addColumn<double>("place");
        QTest::addColumn<bool>("silent");
        QTest::newRow("in a stretch") << 50.0 << 50.0 << 0.96 * 50.0 + 2.0 << false;
        QTest::newRow("the scene it lacks: waits where the next stretch begins")
            << 110.0 << 110.0 << 0.96 * 130.0 - 28.0 << true;
        QTest::newRow("at the scene's first moment")
            << 100.0 << 100.0 << 0.96 * 130.0 - 28.0 << true;
        QTest::newRow("a look at the scene's end reading the film early")
            << 130.0 << 129.998 << 0.96 * 129.998 - 28.0 << false;
        QTest::newRow("a look at the logo reading the film early")
            << 300.0 << 299.999 << 0.96 * 299.999 - 16.0 << false;
        QTest::newRow("past the end") << 9000.0 << 9000.0 << 0.96 * 9000.0 - 16.0 << false;
    }
    void cues()
    {
        QFETCH(double, boundary);
        QFETCH(double, film);
        QFETCH(double, place);
        QFETCH(bool, silent);
        const TranslationCue cue = otherCut().cueFrom(boundary, film);
        QCOMPARE(cue.place, place);
        QCOMPARE(cue.silent, silent);
        if (boundary == film)
            QCOMPARE(otherCut().cueAt(film), cue);
    }

    void whatHasCuts()
    {
        QVERIFY(!OffsetMap().hasCuts());
        QVERIFY(!OffsetMap(3.0, 0.96).hasCuts());
        // The finder's map of a pair without a cut: one stretch over the film's length.
        QVERIFY(!OffsetMap({{0.0, 5400.0, 3.0}}, 1.0).hasCuts());
        QVERIFY(OffsetMap({{20.0, 5400.0, -20.0}}, 1.0).hasCuts());
        QVERIFY(otherCut().hasCuts());
    }

    // Remember moves every offset by the same amount, so that the stretch the film is in
    // gets the offset heard and the cuts stay where they are.
    void rememberMovesTheMap_data()
    {
        QTest::addColumn<OffsetMap>("map");
        QTest::addColumn<double>("film");
        QTest::addColumn<double>("heard");
        QTest::addColumn<OffsetMap>("remembered");
        QTest::newRow("one offset: the offset heard")
            << OffsetMap(1.5, 0.96) << 40.0 << -2.25 << OffsetMap(-2.25, 0.96);
        QTest::newRow("first stretch 62.5 ms late by ear")
            << otherCut() << 50.0 << 2.0625 << otherCut().shifted(0.0625);
        QTest::newRow("after the logo") << otherCut() << 400.0 << -16.5 << otherCut().shifted(-0.5);
        QTest::newRow("in the scene it lacks nothing is heard")
            << otherCut() << 110.0 << 7.0 << otherCut();
    }
    void rememberMovesTheMap()
    {
        QFETCH(OffsetMap, map);
        QFETCH(double, film);
        QFETCH(double, heard);
        QFETCH(OffsetMap, remembered);
        QCOMPARE(map.rememberedAt(film, heard), remembered);
    }

    void overlappingOrEmptyStretchesAreMadeSound()
    {
        // Out of order, one empty, one reaching into the next: the later starts where the
        // earlier ends, so that a position has one place.
        const OffsetMap map({{50.0, 90.0, 3.0}, {10.0, 10.0, 9.0}, {0.0, 60.0, 1.0}}, 1.0);
        QCOMPARE(map.segments().size(), std::size_t{2});
        QCOMPARE(map.offsetAt(55.0), 1.0);
        QCOMPARE(map.offsetAt(60.0), 3.0);
        QCOMPARE(OffsetMap({}, 1.0), OffsetMap());
    }
};

QTEST_APPLESS_MAIN(TestOffsetMap)
#include "tst_offsetmap.moc"
