// SPDX-License-Identifier: GPL-3.0-or-later
#include "offsetmap/OffsetMap.h"

#include <QTest>
#include <optional>

Q_DECLARE_METATYPE(std::optional<double>)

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
