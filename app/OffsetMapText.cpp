// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OffsetMapText.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>

QString filmTimeText(double seconds)
{
    // Negative times show as 0:00:00. Hours are not padded. For example, 3725.9 s is floored to
    // 3725 and written "1:02:05".
    const long long whole = std::max(0LL, static_cast<long long>(std::floor(seconds)));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString mapOffsetText(double seconds)
{
    // -0.0004 would otherwise show as "-0.000".
    const double ms = std::round(seconds * 1000.0) / 1000.0;
    // Rounding to the millisecond comes first, so the text shows three decimals in the user's
    // locale. For example, -28 gives "-28.000 s" in English.
    return QCoreApplication::translate("FindOffsetDialog", "%1 s")
        .arg(QLocale().toString(ms == 0.0 ? 0.0 : ms, 'f', 3));
}

QStringList offsetMapLines(const OffsetMap &map, double filmLength)
{
    QStringList lines;
    // The start is clamped to 0 and the end to filmLength, so a stretch open at either end shows
    // the film's own start or end.
    const auto range = [filmLength](double from, double to) {
        return QStringLiteral("%1 – %2").arg(filmTimeText(std::max(from, 0.0)),
                                             filmTimeText(std::min(to, filmLength)));
    };
    double covered = 0.0;
    for (const OffsetSegment &segment : map.segments()) {
        // `covered` holds where the previous stretch ended. A stretch that starts later gets a gap
        // line before it. With stretches 10–50 and 60–100, the lines are gap 0:00:00–0:00:10,
        // stretch, gap 0:00:50–0:00:60, stretch.
        if (segment.filmStart > covered)
            lines << QCoreApplication::translate("FindOffsetDialog", "%1  not in the translation")
                         .arg(range(covered, segment.filmStart));
        lines << QCoreApplication::translate("FindOffsetDialog", "%1  offset %2")
                     .arg(range(segment.filmStart, segment.filmEnd), mapOffsetText(segment.offset));
        covered = segment.filmEnd;
    }
    return lines;
}
