// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PositionText.h"

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <clocale>
#include <limits>

// Checks positionText against the number forms the labels use, under both the C locale and German.
class PositionTextTest : public QObject {
    Q_OBJECT
private slots:
    // Puts the default locale back to C after every function, so a German row cannot leak into the
    // next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void writesNumbersAsTheLabelsShowThem_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");

        struct Case {
            const char *name;
            double seconds;
            const char *c;
            const char *german;
        };
        // The cases pin the format: at most 15 significant digits (one third gives fifteen 3s), no
        // thousands grouping, exponent form for very large or very small values, and negative zero
        // written as plain 0.
        const Case cases[] = {
            {"zero", 0.0, "0", "0"},
            {"negative zero", -0.0, "0", "0"},
            {"whole", 100.0, "100", "100"},
            {"half", 12.5, "12.5", "12,5"},
            {"negative", -2.25, "-2.25", "-2,25"},
            {"one third", 1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
            {"no grouping", 1234.5, "1234.5", "1234,5"},
            {"fifteen digits", 123456789012345.0, "123456789012345", "123456789012345"},
            {"huge", 1.5e20, "1.5e+20", "1,5e+20"},
            {"tiny", 2.5e-7, "2.5e-07", "2,5e-07"},
            {"negative tiny", -1e-9, "-1e-09", "-1e-09"},
        };
        // Each case becomes two rows, one per locale, so every value is checked once with a point
        // and once with a comma.
        for (const Case &c : cases) {
            QTest::addRow("C %s", c.name) << "C" << c.seconds << QString::fromUtf8(c.c);
            QTest::addRow("de_DE %s", c.name)
                << "de_DE" << c.seconds << QString::fromUtf8(c.german);
        }
    }

    void writesNumbersAsTheLabelsShowThem()
    {
        QFETCH(QString, locale);
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(positionText(seconds), expected);
    }

    // The decimal separator is Qt's idea of the user's locale, not the C library's, which
    // stays "C" for the player.
    void ignoresTheCLibraryLocale()
    {
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        // This only proves something because main set the C library's numeric locale to "C".
        // Setting Qt's default locale to German must leave it unchanged.
        QCOMPARE(std::setlocale(LC_NUMERIC, nullptr), "C");
        QCOMPARE(positionText(0.5), QStringLiteral("0,5"));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(positionText(0.5), QStringLiteral("0.5"));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // This runs after the QApplication is made, so ignoresTheCLibraryLocale finds "C" whatever the
    // environment holds.
    std::setlocale(LC_NUMERIC, "C");
    PositionTextTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_positiontext.moc"
