// SPDX-License-Identifier: GPL-3.0-or-later
#include "translations/UiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Catalogs are read from the program's resources and named "voxtandem_<language>.qm".
const QString catalogFolder = QStringLiteral(":/translations");
const QString catalogPrefix = QStringLiteral("voxtandem_");

// "pt-BR" and "pt_BR" name the same language; the catalogs use the underscore.
QString catalogName(const QString &language)
{
    // The parameter is const, so it is copied before the hyphens are replaced.
    QString name = language;
    return name.replace(QLatin1Char('-'), QLatin1Char('_'));
}

// Only the part before the first underscore counts, lower-cased: "en_GB" gives "en", "C" gives
// "c", "POSIX" gives "posix".
bool isSourceLanguage(const QString &language)
{
    const QString base = language.section(QLatin1Char('_'), 0, 0).toLower();
    return base == QLatin1String("en") || base == QLatin1String("c") ||
           base == QLatin1String("posix");
}

} // namespace

// Each preferred language is tried at full length and then with its last part cut, and the
// catalog's own spelling is returned. For example, "ru-RU" with catalogs ["ru"] gives "ru_RU",
// which matches nothing, then "ru", which matches and returns "ru".
QString chooseUiLanguage(const QStringList &preferred, const QStringList &catalogs)
{
    for (const QString &language : preferred) {
        // "sr_Latn_RS", then "sr_Latn", then "sr".
        QString candidate = catalogName(language);
        while (!candidate.isEmpty()) {
            for (const QString &catalog : catalogs)
                if (catalog.compare(candidate, Qt::CaseInsensitive) == 0)
                    return catalog;
            const qsizetype cut = candidate.lastIndexOf(QLatin1Char('_'));
            // With no underscore left (or one only at the start) the candidate empties and the
            // loop ends.
            candidate = cut > 0 ? candidate.left(cut) : QString();
        }
        // An English or C entry with no catalog ends the search, so later languages are never
        // tried.
        if (isSourceLanguage(catalogName(language)))
            return {};
    }
    return {};
}

QStringList builtInUiLanguages()
{
    QStringList languages;
    const QStringList files =
        QDir(catalogFolder).entryList({catalogPrefix + QStringLiteral("*.qm")}, QDir::Files);
    for (const QString &file : files)
        languages.append(file.mid(catalogPrefix.size()).chopped(3));
    return languages;
}

QString installUiLanguage(QCoreApplication &app, const QStringList &preferred)
{
    const QString language = chooseUiLanguage(preferred, builtInUiLanguages());
    if (language.isEmpty())
        return {};
    // The application owns the translator; on a failed load it is deleted at once, so nothing
    // stays installed.
    auto *own = new QTranslator(&app);
    if (!own->load(catalogPrefix + language, catalogFolder)) {
        delete own;
        return {};
    }
    app.installTranslator(own);
    // Qt's catalog is a separate Debian package; without it the standard buttons stay
    // English and the rest is still translated.
    auto *qt = new QTranslator(&app);
    // Qt's catalog shares the language name, for example "qtbase_ru".
    if (qt->load(QStringLiteral("qtbase_") + language,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    else
        delete qt;
    return language;
}

QString installSystemUiLanguage(QCoreApplication &app)
{
    return installUiLanguage(app, QLocale::system().uiLanguages());
}
