// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/SeekTarget.h"

#include <QTest>
#include <limits>

// Where setPosition sends the core, before and after the file's length is known.
class SeekTargetTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives an asked time, the file's length and the target expected; a length of 0
    // stands for one not yet known, so only the lower bound at the start applies and any later
    // time passes through unchanged.
    void staysInsideTheFile_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("target");
        QTest::newRow("inside") << 12.5 << 120.0 << 12.5;
        QTest::newRow("the start") << 0.0 << 120.0 << 0.0;
        QTest::newRow("the end") << 120.0 << 120.0 << 120.0;
        QTest::newRow("before the start") << -3.7 << 120.0 << 0.0;
        QTest::newRow("past the end") << 130.0 << 120.0 << 120.0;
        QTest::newRow("length not known: before the start") << -3.7 << 0.0 << 0.0;
        QTest::newRow("length not known: anywhere after the start") << 500.0 << 0.0 << 500.0;
        // A time that is not a number is expected to land at the start rather than pass through to
        // the core.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 120.0 << 0.0;
    }

    void staysInsideTheFile()
    {
        QFETCH(double, seconds);
        QFETCH(double, duration);
        QFETCH(double, target);
        QCOMPARE(seekTarget(seconds, duration), target);
    }
};

// Runs these slots without creating an application object, since the check needs no widgets or
// event loop.
QTEST_APPLESS_MAIN(SeekTargetTest)

#include "tst_seektarget.moc"
