// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LanguageCodes.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// Lists the language's ISO 639 codes in lower case, Part 1 first, skipping empty and repeated
// ones. For German that gives de, ger, deu, with Part 3's deu dropped as a repeat. Any or C
// language gives an empty list.
media::LanguageCodes codesOf(QLocale::Language language)
{
    media::LanguageCodes codes;
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return codes;
    for (const QLocale::LanguageCodeType type : {QLocale::ISO639Part1, QLocale::ISO639Part2B,
                                                 QLocale::ISO639Part2T, QLocale::ISO639Part3}) {
        const std::string code = QLocale::languageToCode(language, type).toLower().toStdString();
        if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    }
    return codes;
}

} // namespace

media::LanguageCodes languageCodesOf(const QString &code)
{
    // The given code is appended in lower case if it is not already listed. An unrecognised code,
    // which Qt maps to AnyLanguage, therefore still yields a one-item list of itself.
    media::LanguageCodes codes = codesOf(QLocale::codeToLanguage(code));
    const std::string given = code.toLower().toStdString();
    if (std::find(codes.begin(), codes.end(), given) == codes.end())
        codes.push_back(given);
    return codes;
}

media::LanguageCodes viewerLanguageCodes(const QLocale &locale)
{
    return codesOf(locale.language());
}

QLocale viewerLocale()
{
    // The language the viewer reads the window in, which a locale may set apart from its
    // numbers and dates.
    const QStringList languages = QLocale::system().uiLanguages();
    // The first UI language is the most preferred one. With none listed, the system locale stands
    // in.
    return languages.isEmpty() ? QLocale::system() : QLocale(languages.constFirst());
}

QString matroskaLanguageCode(QLocale::Language language)
{
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return {};
    // The lower-case ISO 639-2 bibliographic code, as Matroska's language element uses. The result
    // is empty for an undetermined language.
    return QLocale::languageToCode(language, QLocale::ISO639Part2B).toLower();
}

QString matroskaCodeOfTag(const QString &tag)
{
    return matroskaLanguageCode(QLocale::codeToLanguage(tag.trimmed()));
}

QString languageChoiceLabel(const QString &code)
{
    // The em dash separates name from code. languageCodeOfChoice splits on its last occurrence.
    const QString dash = QStringLiteral(" \u2014 ");
    const QLocale::Language language = QLocale::codeToLanguage(code);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return QCoreApplication::translate("LanguageCodes", "Undetermined") + dash + code;
    QString name = QLocale::languageToString(language);
    const QString native = QLocale(language).nativeLanguageName();
    // The native name is added only when it differs beyond case, giving for example "German
    // (Deutsch) — de".
    if (!native.isEmpty() && native.compare(name, Qt::CaseInsensitive) != 0)
        name += QStringLiteral(" (") + native + QLatin1Char(')');
    return name + dash + code;
}

QString languageCodeOfChoice(const QString &text)
{
    // Text without a dash is taken whole, trimmed, so a bare code typed in still works.
    const qsizetype dash = text.lastIndexOf(QChar(0x2014));
    return (dash < 0 ? text : text.mid(dash + 1)).trimmed();
}

QStringList languageCodeList(const media::LanguageCodes &codes)
{
    QStringList list;
    for (const std::string &code : codes)
        list.append(QString::fromStdString(code));
    return list;
}
