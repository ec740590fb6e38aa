// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FindResultText.h"

#include "app/PositionText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// The finder's English in the viewer's language: each kind of problem said here, and only
// FFmpeg's own words for an unusual one left as it gives them.
QString problemText(const finder::FindResult &result)
{
    using Problem = finder::FindResult::Problem;
    // Shown with the platform's separators, backslashes on Windows.
    const QString path = QDir::toNativeSeparators(QString::fromStdString(result.path));
    // Stays null for Problem::Other, which falls through to the messages below that use the
    // finder's own words.
    const char *text = nullptr;
    switch (result.problem) {
    case Problem::NotThere:
        // QT_TRANSLATE_NOOP only marks the text for translation; it is translated below under the
        // same context, so the context strings must match.
        text = QT_TRANSLATE_NOOP("FindOffsetDialog",
                                 "The sound could not be read: %1: No such file or directory");
        break;
    case Problem::PermissionDenied:
        text = QT_TRANSLATE_NOOP("FindOffsetDialog",
                                 "The sound could not be read: %1: Permission denied");
        break;
    case Problem::InputOutput:
        text = QT_TRANSLATE_NOOP("FindOffsetDialog",
                                 "The sound could not be read: %1: Input/output error");
        break;
    case Problem::NoSoundTrack:
        text = QT_TRANSLATE_NOOP("FindOffsetDialog",
                                 "The sound could not be read: %1: no sound track");
        break;
    case Problem::CannotDecode:
        text = QT_TRANSLATE_NOOP(
            "FindOffsetDialog",
            "The sound could not be read: %1: the file is damaged or in a form FFmpeg cannot "
            "decode");
        break;
    case Problem::Other:
        break;
    }
    // A known kind of problem with a known file gets its own translated sentence, with the path as
    // %1.
    if (text && !path.isEmpty())
        return QCoreApplication::translate("FindOffsetDialog", text).arg(path);
    // Otherwise the file with the reason the finder gave; failing either, only the error text.
    if (!path.isEmpty() && !result.reason.empty())
        //: %1 is the file, %2 what FFmpeg said, in English.
        return QCoreApplication::translate("FindOffsetDialog",
                                           "The sound could not be read: %1: %2")
            .arg(path, QString::fromStdString(result.reason));
    //: %1 is what the decoder said, in English.
    return QCoreApplication::translate("FindOffsetDialog", "The sound could not be read: %1")
        .arg(QString::fromStdString(result.error));
}

// H:MM:SS, as the window's position shows a film's time.
QString clockText(double seconds)
{
    // Rounded to the nearest second, with negative times shown as 0: 3725.6 s becomes 3726,
    // written 1:02:06. Hours are not wrapped.
    const auto whole = static_cast<long long>(std::floor(std::max(0.0, seconds) + 0.5));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString findResultText(const finder::FindResult &result)
{
    // A default QLocale follows the application's default locale, so decimal separators match the
    // user's.
    const QLocale locale;
    // Only a match goes on to build the lines; every other status returns a single sentence.
    switch (result.status) {
    case finder::FindResult::Status::Match:
        break;
    case finder::FindResult::Status::NoMatch:
        return QCoreApplication::translate(
            "FindOffsetDialog", "No match: the two tracks share no sound that lines up.");
    case finder::FindResult::Status::Cancelled:
        return QCoreApplication::translate("FindOffsetDialog", "Cancelled.");
    case finder::FindResult::Status::Error:
        return problemText(result);
    }
    QString text =
        QCoreApplication::translate("FindOffsetDialog", "Offset: %1 s (translation minus movie)")
            .arg(positionText(std::round(result.offset * 1000.0) / 1000.0));
    // An exact comparison: any speed other than exactly 1 adds the line.
    if (result.speed != 1.0) {
        // Speed is translation seconds per film second: below 1 the translation runs fast.
        const double percent = (1.0 / result.speed - 1.0) * 100.0;
        //: %1 is the speed, %2 how many percent faster or slower the translation runs.
        QString speed = QCoreApplication::translate("FindOffsetDialog",
                                                    "Speed: %1 (the translation runs %2 % faster)");
        // A speed of 0.96 gives (1/0.96 − 1) × 100 ≈ 4.17, so "4.17 % faster"; 1.04 gives about
        // −3.85, shown as "3.85 % slower" through std::abs.
        if (percent <= 0)
            speed = QCoreApplication::translate("FindOffsetDialog",
                                                "Speed: %1 (the translation runs %2 % slower)");
        // The speed is shown with six decimals and the percent with two, both in the locale's
        // form.
        text += QLatin1Char('\n') + speed.arg(locale.toString(result.speed, 'f', 6))
                                        .arg(locale.toString(std::abs(percent), 'f', 2));
    }
    if (result.map.hasCuts()) {
        // The number of stretches picks the plural form of the sentence through %n.
        const int stretches = static_cast<int>(result.map.segments().size());
        text += QLatin1Char('\n') +
                QCoreApplication::translate(
                    "FindOffsetDialog",
                    "Made for another cut of the film: each stretch has its own offset "
                    "(stretches: %n); the offset above is the longest one's.",
                    nullptr, stretches);
    }
    // The covered span is shown only when it is not the whole film, as H:MM:SS times from
    // clockText.
    if (!result.coversWholeFilm()) {
        //: %1 and %2 are film times, H:MM:SS.
        text += QLatin1Char('\n') +
                QCoreApplication::translate("FindOffsetDialog",
                                            "The translation covers %1–%2 of the film; outside "
                                            "that the film plays without it.")
                    .arg(clockText(result.coversFrom), clockText(result.coversTo));
    }
    // The confidence is multiplied by 100 and rounded with qRound: 0.874 shows as 87 %.
    text += QLatin1Char('\n') + QCoreApplication::translate("FindOffsetDialog", "Confidence: %1 %")
                                    .arg(locale.toString(qRound(result.confidence * 100.0)));
    return text;
}
