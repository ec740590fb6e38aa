// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The catalog to show the window in, from the user's languages in order of preference
// ("ru-RU", "de", "en-GB", "C", as QLocale::uiLanguages() gives them) and the languages a
// catalog exists for ("ru", "pt_BR"). The first preferred language that has a catalog wins,
// unless an English one (or the C locale) comes before it: English is the source text and
// needs none. Empty when the window stays in English.
QString chooseUiLanguage(const QStringList &preferred, const QStringList &catalogs);

// The languages the program carries a catalog for, from the catalogs built into it.
QStringList builtInUiLanguages();

// Installs the chosen catalog, with Qt's own one for the same language (the standard
// dialogs' buttons) where the system has it, into the application, which owns both.
// Returns the language installed, empty for English.
QString installUiLanguage(QCoreApplication &app, const QStringList &preferred);

// The same for the desktop's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
QString installSystemUiLanguage(QCoreApplication &app);
