// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SaveResultText.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

// The texts are the save dialog's, in its context of the catalog.

QString saveProblemText(const save::SaveResult &result, save::AudioCodec codec)
{
    using Problem = save::SaveResult::Problem;
    using File = save::SaveResult::File;
    // The path is shown with the platform's separators.
    const QString path = QDir::toNativeSeparators(QString::fromStdString(result.path));
    const QString reason = QString::fromStdString(result.reason);
    // This first switch returns whole sentences for problems that read best on their own. Any case
    // that breaks out of it goes on to the "what: why" form below.
    switch (result.problem) {
    case Problem::NotThere:
        if (result.file == File::Film)
            return QCoreApplication::translate("SaveTogetherDialog",
                                               "the film is not there any more: %1")
                .arg(path);
        if (result.file == File::Translation)
            return QCoreApplication::translate("SaveTogetherDialog",
                                               "the translation is not there any more: %1")
                .arg(path);
        if (result.file == File::OutputFolder)
            return QCoreApplication::translate("SaveTogetherDialog", "the folder %1 is not there")
                .arg(path);
        // NotThere on the output or on no file falls through to "the file or folder is not there",
        // prefixed by what could not be done.
        break;
    case Problem::NoSound:
        return QCoreApplication::translate("SaveTogetherDialog", "the translation has no sound: %1")
            .arg(path);
    case Problem::WouldReplace:
        return QCoreApplication::translate("SaveTogetherDialog", "the output would replace %1")
            .arg(path);
    case Problem::NoEncoder:
        // Any codec other than Opus gets the AAC text.
        return codec == save::AudioCodec::Opus
                   ? QCoreApplication::translate("SaveTogetherDialog",
                                                 "this FFmpeg has no Opus encoder (libopus)")
                   : QCoreApplication::translate("SaveTogetherDialog",
                                                 "this FFmpeg has no AAC encoder");
    case Problem::OutOfMemory:
        return QCoreApplication::translate("SaveTogetherDialog", "out of memory");
    // The reason is passed on in FFmpeg's English, untranslated.
    case Problem::CannotEncode:
        //: %1 is what FFmpeg said, in English.
        return QCoreApplication::translate("SaveTogetherDialog", "cannot encode the sound: %1")
            .arg(reason);
    default:
        break;
    }

    // Why, said alone or after what could not be done and a colon.
    QString why;
    // This switch gives the "why" part. Problems not listed here use the library's reason text,
    // which may be empty.
    switch (result.problem) {
    case Problem::DiskFull:
        why = QCoreApplication::translate("SaveTogetherDialog", "the disk is full");
        break;
    case Problem::QuotaUsedUp:
        why = QCoreApplication::translate("SaveTogetherDialog", "the disk quota is used up");
        break;
    case Problem::PermissionDenied:
        why = QCoreApplication::translate("SaveTogetherDialog", "permission denied");
        break;
    case Problem::ReadOnlyDisk:
        why = QCoreApplication::translate("SaveTogetherDialog", "the disk is read-only");
        break;
    case Problem::NotThere:
        why = QCoreApplication::translate("SaveTogetherDialog", "the file or folder is not there");
        break;
    case Problem::InputOutput:
        why = QCoreApplication::translate(
            "SaveTogetherDialog", "the disk could not be read or written (input/output error)");
        break;
    case Problem::CannotDecode:
        why = QCoreApplication::translate("SaveTogetherDialog",
                                          "the file is damaged or in a form FFmpeg cannot decode");
        break;
    default:
        why = reason;
        break;
    }
    // The "doing" part names what could not be done, with its path. File::None leaves it empty, so
    // only the why is shown.
    QString doing;
    switch (result.file) {
    case File::Film:
        //: What could not be done, said before a colon and why; %1 is the file.
        doing =
            QCoreApplication::translate("SaveTogetherDialog", "cannot read the film %1").arg(path);
        break;
    case File::Translation:
        doing = QCoreApplication::translate("SaveTogetherDialog", "cannot read the translation %1")
                    .arg(path);
        break;
    case File::OutputFolder:
        doing = QCoreApplication::translate("SaveTogetherDialog", "cannot write in the folder %1")
                    .arg(path);
        break;
    case File::Output:
        doing = QCoreApplication::translate("SaveTogetherDialog", "cannot write %1").arg(path);
        break;
    case File::None:
        break;
    }
    // A problem the library gave no parts for keeps its own English.
    if (why.isEmpty())
        return QString::fromStdString(result.error);
    // For example, PermissionDenied while writing /tmp/a.mkv gives "cannot write /tmp/a.mkv:
    // permission denied". The same problem with File::None gives only "permission denied".
    return doing.isEmpty() ? why : doing + QStringLiteral(": ") + why;
}

QString leftOutTrackText(const save::LeftOutTrack &track)
{
    using Kind = save::FilmTrack::Kind;
    using Why = save::LeftOutTrack::Why;
    QString line;
    // A cover picture is named on its own, without a number. Every other track is counted among
    // the tracks of its own kind.
    if (track.why == Why::CoverPicture) {
        line = QCoreApplication::translate("SaveTogetherDialog", "cover picture");
    } else {
        switch (track.kind) {
        case Kind::Picture:
            line = QCoreApplication::translate("SaveTogetherDialog", "picture track %1");
            break;
        case Kind::Sound:
            line = QCoreApplication::translate("SaveTogetherDialog", "sound track %1");
            break;
        case Kind::Subtitle:
            line = QCoreApplication::translate("SaveTogetherDialog", "subtitle track %1");
            break;
        case Kind::Attachment:
            line = QCoreApplication::translate("SaveTogetherDialog", "attachment %1");
            break;
        case Kind::Other:
            line = QCoreApplication::translate("SaveTogetherDialog", "data track %1");
            break;
        }
        line = line.arg(track.numberOfKind);
    }
    // Known details go in parentheses, separated by commas: codec, language (left out when empty
    // or "und"), and quoted title. For example, "sound track 2 (dts, eng, “Commentary”)".
    QStringList about;
    if (!track.codec.empty())
        about << QString::fromStdString(track.codec);
    if (!track.language.empty() && track.language != "und")
        about << QString::fromStdString(track.language);
    if (!track.title.empty())
        //: A track's title, in quotes.
        about << QCoreApplication::translate("SaveTogetherDialog", "“%1”")
                     .arg(QString::fromStdString(track.title));
    if (!about.isEmpty())
        line += QStringLiteral(" (%1)").arg(about.join(QStringLiteral(", ")));
    QString why;
    // NotHeld is worded by kind. A picture is never re-encoded, only text subtitles are converted,
    // and any other kind simply has no place in Matroska.
    switch (track.why) {
    case Why::CoverPicture:
        why = QCoreApplication::translate("SaveTogetherDialog",
                                          "the saved file carries no cover picture");
        break;
    case Why::NotHeld:
        why =
            track.kind == Kind::Picture
                ? QCoreApplication::translate("SaveTogetherDialog",
                                              "Matroska cannot hold it, and the picture is "
                                              "never encoded again")
            : track.kind == Kind::Subtitle
                ? QCoreApplication::translate("SaveTogetherDialog",
                                              "Matroska cannot hold these subtitles, and "
                                              "only text subtitles are converted")
                : QCoreApplication::translate("SaveTogetherDialog", "Matroska has no place for it");
        break;
    case Why::NoDecoder:
        why = QCoreApplication::translate(
            "SaveTogetherDialog",
            "Matroska cannot hold it, and this FFmpeg cannot decode it to convert it");
        break;
    // FFmpeg's detail is added after a colon only when there is one.
    case Why::ConversionFailed:
        //: %1 is what FFmpeg said, in English.
        why = track.detail.empty()
                  ? QCoreApplication::translate("SaveTogetherDialog",
                                                "it could not be converted for Matroska")
                  : QCoreApplication::translate("SaveTogetherDialog",
                                                "it could not be converted for Matroska: %1")
                        .arg(QString::fromStdString(track.detail));
        break;
    }
    // The result always reads "track: why", for example "cover picture: the saved file carries no
    // cover picture".
    return line + QStringLiteral(": ") + why;
}
