// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FindResultText.h"

#include "app/PositionText.h"

#include <QLocale>
#include <cmath>

QString findResultText(const finder::FindResult &result)
{
    const QLocale locale;
    switch (result.status) {
    case finder::FindResult::Status::Match:
        break;
    case finder::FindResult::Status::NoMatch:
        return QStringLiteral("No match: the two tracks share no sound that lines up.");
    case finder::FindResult::Status::Cancelled:
        return QStringLiteral("Cancelled.");
    case finder::FindResult::Status::Error:
        return QStringLiteral("The sound could not be read: %1")
            .arg(QString::fromStdString(result.error));
    }
    QString text = QStringLiteral("Offset: %1 s (translation minus movie)")
                       .arg(positionText(std::round(result.offset * 1000.0) / 1000.0));
    if (result.speed != 1.0) {
        // Speed is translation seconds per film second: below 1 the translation runs fast.
        const double percent = (1.0 / result.speed - 1.0) * 100.0;
        text += QStringLiteral("\nSpeed: %1 (the translation runs %2 % %3)")
                    .arg(locale.toString(result.speed, 'f', 6))
                    .arg(locale.toString(std::abs(percent), 'f', 2))
                    .arg(percent > 0 ? QStringLiteral("faster") : QStringLiteral("slower"));
    }
    text += QStringLiteral("\nConfidence: %1 %")
                .arg(locale.toString(qRound(result.confidence * 100.0)));
    return text;
}
