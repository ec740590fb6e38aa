// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OffsetMapStrip.h"
#include "app/OffsetMapText.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <clocale>
#include <cmath>
#include <set>

Q_DECLARE_METATYPE(OffsetMap)

namespace {

// A TV release: 30 s of the film's scene at 1:40 missing, 12 s of a logo of its own before
// film 0:05:00.
OffsetMap tvCut()
{
    return OffsetMap({{0.0, 100.0, 2.0}, {130.0, 300.0, -28.0}, {300.0, 5400.0, -16.0}}, 0.96);
}

} // namespace

// How the find dialog shows a map with cuts: the list in the user's locale, and the strip.
class OffsetMapViewTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void lines_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<OffsetMap>("map");
        QTest::addColumn<double>("filmLength");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("a scene missing and a logo put in")
            << "en_GB" << tvCut() << 5400.0
            << QStringList{
                   "0:00:00 – 0:01:40  offset 2.000 s", "0:01:40 – 0:02:10  not in the translation",
                   "0:02:10 – 0:05:00  offset -28.000 s", "0:05:00 – 1:30:00  offset -16.000 s"};
        QTest::newRow("the locale's decimal comma")
            << "de_DE" << OffsetMap({{0.0, 61.5, 0.25}, {61.5, 3725.0, -1.0625}}, 1.0) << 3725.0
            << QStringList{"0:00:00 – 0:01:01  offset 0,250 s",
                           "0:01:01 – 1:02:05  offset -1,063 s"};
        QTest::newRow("the translation begins after the film")
            << "en_GB" << OffsetMap({{20.0, 600.0, -20.0}}, 1.0) << 600.0
            << QStringList{"0:00:00 – 0:00:20  not in the translation",
                           "0:00:20 – 0:10:00  offset -20.000 s"};
        QTest::newRow("open ends run from the film's start to its end")
            << "en_GB" << OffsetMap(-0.0004, 1.0) << 90.0
            << QStringList{"0:00:00 – 0:01:30  offset 0.000 s"};
    }
    void lines()
    {
        QFETCH(QString, locale);
        QFETCH(OffsetMap, map);
        QFETCH(double, filmLength);
        QFETCH(QStringList, lines);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(offsetMapLines(map, filmLength), lines);
    }

    // Each stretch in its own shade over its share of the strip, what the translation lacks
    // hatched, and every offset that fits written on its stretch.
    void theStripShowsTheFilmsLength()
    {
        OffsetMapStrip strip(tvCut(), 5400.0);
        strip.resize(540, strip.sizeHint().height());
        const QImage picture = strip.grab().toImage();

        // 540 px for 5400 s: 10 s a pixel.
        QCOMPARE(strip.filmSpan(0.0, 5400.0).width(), strip.rect().width() - 1.0);
        QVERIFY(std::abs(strip.filmSpan(100.0, 130.0).left() - (0.5 + 539.0 / 54.0)) < 1e-9);
        const int middle = picture.height() / 2;
        const auto colours = [&](int from, int to, int row) {
            std::set<QRgb> seen;
            for (int x = from; x < to; ++x)
                seen.insert(picture.pixel(x, row));
            return seen;
        };
        // The stretches' own shades, one each, away from their written offsets.
        const QRgb first = picture.pixel(3, 3);
        const QRgb second = picture.pixel(20, 3);
        const QRgb third = picture.pixel(200, 3);
        QVERIFY(first != second && second != third && first != third);
        QCOMPARE(colours(2, 9, 3).size(), std::size_t{1});
        // The scene it lacks: hatched, two colours in every row, none a stretch's.
        for (int row : {3, middle, picture.height() - 4}) {
            const auto hatched = colours(11, 13, row);
            QVERIFY(!hatched.contains(first) && !hatched.contains(second));
        }
        std::set<QRgb> gap;
        for (int row = 2; row < picture.height() - 2; ++row)
            for (const QRgb c : colours(11, 13, row))
                gap.insert(c);
        QCOMPARE(gap.size(), std::size_t{2});
        // "-16.000 s" is written on the long last stretch: dark pixels in its middle.
        const auto written = colours(250, 450, middle);
        QVERIFY(written.size() > 1);
        QVERIFY(strip.toolTip().contains(QStringLiteral("not in the translation")));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    OffsetMapViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_offsetmapview.moc"
