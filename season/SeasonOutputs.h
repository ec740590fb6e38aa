// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recent/RecentPair.h"

#include <QList>
#include <QString>

namespace season {

// Where each pair of a season is saved: OUTPUT_FOLDER/<the film's name>.mkv, or empty for a
// pair whose file would overwrite one of the season's own files (the film itself saved into
// its own folder, a translation) or one an earlier pair is saved to (E01.avi and E01.mkv).
QList<QString> savedFilesFor(const QList<RecentPair> &pairs, const QString &outputFolder);

} // namespace season
