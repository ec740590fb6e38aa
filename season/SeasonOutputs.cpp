// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/SeasonOutputs.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace season {

namespace {
// canonicalFilePath is empty for a file that does not exist yet, so a planned output falls back to
// its cleaned absolute path.
QString sameFileKey(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}
} // namespace

// One entry per pair, at the same index; an empty entry means that pair is not saved.
QList<QString> savedFilesFor(const QList<RecentPair> &pairs, const QString &outputFolder)
{
    QSet<QString> seasonFiles;
    for (const RecentPair &pair : pairs) {
        seasonFiles.insert(sameFileKey(pair.movieFileName));
        seasonFiles.insert(sameFileKey(pair.translationFileName));
    }
    QSet<QString> taken;
    QList<QString> outputs;
    for (const RecentPair &pair : pairs) {
        // completeBaseName drops only the last suffix: "Show.S01E02.avi" gives "Show.S01E02.mkv".
        const QString output = QDir(outputFolder)
                                   .filePath(QFileInfo(pair.movieFileName).completeBaseName() +
                                             QStringLiteral(".mkv"));
        const QString key = sameFileKey(output);
        // The earlier pair keeps a shared output; later ones get an empty entry.
        if (seasonFiles.contains(key) || taken.contains(key)) {
            outputs.append(QString());
            continue;
        }
        taken.insert(key);
        outputs.append(output);
    }
    return outputs;
}

} // namespace season
