// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileFilter.h"

#include <QCoreApplication>

// The type lists' names are shown in the open dialog; the patterns are not translated.
// The first entries keep their patterns as they always were; the containers of today's
// releases follow them inside the same entry and in entries of their own after the old ones.
QString movieFileTypes()
{
    return QCoreApplication::translate("OpenFileDialog", "All files(*.*)") +
           QStringLiteral("|*.*|") + QCoreApplication::translate("OpenFileDialog", "Movie Files") +
           QStringLiteral("|*.avi;*.dat;*.mpg;*.mpeg;*.mov;*.vob") +
           QStringLiteral(";*.mkv;*.mp4;*.m4v;*.webm;*.ts;*.m2ts;*.mts;*.wmv;*.flv;*.ogv") +
           QStringLiteral("|AVI|*.avi|DAT|*.dat") +
           QStringLiteral("|MOV|*.mov|MPG, MPEG|*.mpg;*.mpeg|VOB|*.vob") +
           QStringLiteral("|MKV|*.mkv|MP4, M4V|*.mp4;*.m4v|WebM|*.webm|TS, M2TS, MTS|*.ts;*.m2ts;"
                          "*.mts|WMV|*.wmv|FLV|*.flv|OGV|*.ogv");
}

// A translation comes as a sound file, often a pack of several voice-overs, or as a sound
// track of another release of the film: its video containers are offered among the music.
QString translationFileTypes()
{
    return QCoreApplication::translate("OpenFileDialog", "All files(*.*)") +
           QStringLiteral("|*.*|") + QCoreApplication::translate("OpenFileDialog", "Music Files") +
           QStringLiteral("|*.mp2;*.mp3;*.wav") +
           QStringLiteral(";*.mka;*.ac3;*.eac3;*.dts;*.aac;*.m4a;*.flac;*.ogg;*.oga;*.opus;*.wma"
                          ";*.mkv;*.mp4;*.m4v;*.avi;*.vob;*.mpg;*.mpeg;*.ts;*.m2ts;*.webm") +
           QStringLiteral("|MP2|*.mp2|MP3|*.mp3") + QStringLiteral("|WAV|*.wav") +
           QStringLiteral("|MKA|*.mka|AC3, EAC3|*.ac3;*.eac3|DTS|*.dts|AAC, M4A|*.aac;*.m4a|FLAC|"
                          "*.flac|OGG, OPUS|*.ogg;*.oga;*.opus|WMA|*.wma") +
           QLatin1Char('|') + QCoreApplication::translate("OpenFileDialog", "Video files") +
           QStringLiteral("|*.mkv;*.mp4;*.m4v;*.avi;*.vob;*.mpg;*.mpeg;*.ts;*.m2ts;*.webm");
}

namespace {
QString toQtPatterns(const QString &patterns)
{
    QStringList qtPatterns;
    for (const QString &pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        // Qt's wildcard "*.*" wants a dot in the name; here it means every file.
        qtPatterns.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return qtPatterns.join(QLatin1Char(' '));
}
} // namespace

QStringList toQtNameFilters(const QString &fileTypes)
{
    const QStringList parts = fileTypes.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts.at(i) + QStringLiteral(" (") + toQtPatterns(parts.at(i + 1)) +
                       QLatin1Char(')'));
    return filters;
}

QStringList fileTypeDescriptions(const QString &fileTypes)
{
    const QStringList parts = fileTypes.split(QLatin1Char('|'));
    QStringList descriptions;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        descriptions.append(parts.at(i));
    return descriptions;
}

QStringList fileSuffixes(const QString &fileTypes)
{
    const QStringList parts = fileTypes.split(QLatin1Char('|'));
    QStringList suffixes;
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        for (const QString &pattern : parts.at(i).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (!trimmed.startsWith(QLatin1String("*.")) || trimmed == QLatin1String("*.*"))
                continue;
            const QString suffix = trimmed.mid(2).toLower();
            if (!suffixes.contains(suffix))
                suffixes.append(suffix);
        }
    }
    return suffixes;
}
