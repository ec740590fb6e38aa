// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The point size of the windows' text.
constexpr double kDialogFontPoints = 8.25;

// The font the program's windows are laid out for. Where "MS Sans Serif" is missing the
// style hint falls back to the system's sans-serif font. Qt fonts are Unicode, so no
// character set is chosen.
QFont dialogFont(double pointSize = kDialogFontPoints);
