// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/TrackRules.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// Every code a language may be tagged with (ISO 639-1, -2 in both forms, -3), for the
// language that `code` names; just `code` itself when Qt knows no language by it.
media::LanguageCodes languageCodesOf(const QString &code);

// The codes as Qt's strings.
QStringList languageCodeList(const media::LanguageCodes &codes);

// The viewer's own language, from the locale's first language for messages.
QLocale viewerLocale();

// The codes of the viewer's own language.
media::LanguageCodes viewerLanguageCodes(const QLocale &locale = viewerLocale());

// The three-letter code (ISO 639-2, the bibliographic form Matroska uses) of a language;
// empty for none (the C locale's).
QString matroskaLanguageCode(QLocale::Language language);

// The code a saved track takes for a language tagged `tag` in any ISO 639 form; empty when
// the tag names no language ("und", nothing, or a code Qt does not know).
QString matroskaCodeOfTag(const QString &tag);

// A language as the save dialog offers it: its name, then its code ("Russian (русский) —
// rus", "German — deu"); "Undetermined — und" for und.
QString languageChoiceLabel(const QString &code);

// The code of what was chosen or typed: the code after a label's dash, or the text itself.
QString languageCodeOfChoice(const QString &text);
