// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// File-type lists in the "description|patterns|description|patterns" form, several patterns
// of one entry separated by ";".

QString movieFileTypes();
QString translationFileTypes();

// One Qt name filter per entry, in order: "description (pattern pattern)". "*.*" becomes
// "*" so that it takes every file, a name without a dot included.
QStringList toQtNameFilters(const QString &fileTypes);

// The description of each entry, as the dialog shows it.
QStringList fileTypeDescriptions(const QString &fileTypes);

// Every extension the entries name ("avi", "mpg" ...), in lower case and once each; "*.*"
// names none.
QStringList fileSuffixes(const QString &fileTypes);
