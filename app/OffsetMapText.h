// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "offsetmap/OffsetMap.h"

#include <QString>
#include <QStringList>

// How the find dialog writes a map with cuts, in the user's locale.

// Film time as h:mm:ss, rounded down to the second.
QString filmTimeText(double seconds);
// An offset in seconds to the ms, with the locale's decimal separator: "-28.000 s".
QString mapOffsetText(double seconds);
// One line per stretch of the film, in film order: its film time and its offset, or that
// the translation lacks it. Stretches open at either end run from the film's start or to
// its end (filmLength seconds).
QStringList offsetMapLines(const OffsetMap &map, double filmLength);
