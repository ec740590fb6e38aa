// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PositionText.h"

#include <QLocale>

QString positionText(double seconds)
{
    // -0 would otherwise show as "-0".
    if (seconds == 0.0)
        seconds = 0.0;
    // The C locale gives the digits, sign and exponent exactly as the program writes them
    // everywhere; only the decimal separator is the user's. Some locales bring a
    // typographic minus or their own exponent notation, which the labels do not use.
    QString text = QLocale::c().toString(seconds, 'g', 15);
    const QString decimalPoint = QLocale().decimalPoint();
    if (decimalPoint != QLatin1String("."))
        text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}
