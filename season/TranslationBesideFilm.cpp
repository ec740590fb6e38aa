// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/TranslationBesideFilm.h"

#include "season/NaturalOrder.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace season {

namespace {

QString fileName(const QString &path)
{
    // With no slash lastIndexOf gives -1, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A bare name has no folder and yields an empty string, which every path starts with at the
    // folder check below.
    return slash < 0 ? QString() : path.left(slash);
}

// The ways a name tags a language: "ru", "rus", "Russian", "Rus Sound", "русский", "рус".
bool tagsLanguage(const QString &text, const QLocale &locale)
{
    const QLocale::Language language = locale.language();
    const QString twoLetters = QLocale::languageToCode(language, QLocale::ISO639Part1);
    const QString threeLetters = QLocale::languageToCode(language, QLocale::ISO639Part2);
    const QString bibliographic = QLocale::languageToCode(language, QLocale::ISO639Part2B);
    const QString english = QLocale::languageToString(language);
    const QString native = locale.nativeLanguageName();
    // Splits on runs of anything but letters (dots, digits, spaces, slashes), so ".rus.mka" gives
    // "rus" and "mka" and "Rus Sound" gives "Rus" and "Sound"; the Unicode option lets Cyrillic
    // words count as letters.
    static const QRegularExpression words(QStringLiteral("[^\\p{L}]+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &word : text.split(words, Qt::SkipEmptyParts)) {
        // The ISO 639 codes must match a whole word, in any case.
        if (word.compare(twoLetters, Qt::CaseInsensitive) == 0 ||
            word.compare(threeLetters, Qt::CaseInsensitive) == 0 ||
            word.compare(bibliographic, Qt::CaseInsensitive) == 0)
            return true;
        // "Russian", "Russ", "Рус": the language's name or its start, three letters or more.
        for (const QString &name : {english, native}) {
            // A word of three letters or more that begins the English or native name counts, so
            // "Russ" matches "Russian", while "Sound" or a two-letter word that is not the code
            // never does.
            if (word.size() >= 3 && name.startsWith(word, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

} // namespace

QString translationBesideFilm(const QString &film, const QStringList &soundFiles,
                              const QString &language)
{
    const QString filmFolder = folderOf(film);
    QString base = fileName(film);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "Film.2019.mkv" leaves "Film.2019". A dot at index 0 (".mkv")
    // is kept, so such a name is not emptied.
    if (dot > 0)
        base.truncate(dot);
    // An empty base would be a prefix of every sound file's name.
    if (base.isEmpty())
        return {};

    QStringList candidates;
    for (const QString &sound : soundFiles) {
        // Only the file name is compared, not the folder, so any listed path qualifies; the film
        // itself is skipped if it appears in the list.
        if (sound != film && fileName(sound).startsWith(base, Qt::CaseInsensitive))
            candidates.append(sound);
    }
    if (candidates.isEmpty())
        return {};
    // Natural order on file names puts "Film.2.mka" before "Film.10.mka"; the stable sort keeps
    // equal names from different folders in the input order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const QString &a, const QString &b) {
        return naturalLess(fileName(a), fileName(b));
    });
    const QLocale locale(language);
    for (const QString &candidate : std::as_const(candidates)) {
        // What the name adds to the film's, and the sub-folder it lies in.
        QString tags = fileName(candidate).mid(base.size());
        const QString folder = folderOf(candidate);
        // For ".../Film/Rus Sound/Film.mp3" beside ".../Film/Film.mkv" this appends " /Rus Sound",
        // whose words are then searched for a language tag.
        if (folder.startsWith(filmFolder))
            tags += QLatin1Char(' ') + folder.mid(filmFolder.size());
        // A name QLocale cannot parse gives the C locale, which tags no language, so the first by
        // natural order is returned.
        if (locale.language() != QLocale::C && tagsLanguage(tags, locale))
            return candidate;
    }
    return candidates.first();
}

} // namespace season
