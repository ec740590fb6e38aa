// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Tells whether anything opened the watched files since they were watched (Linux inotify):
// a player that follows a playlist or an edit list opens the files named in it.
class FileOpenWatch {
public:
    FileOpenWatch();
    ~FileOpenWatch();
    FileOpenWatch(const FileOpenWatch &) = delete;
    FileOpenWatch &operator=(const FileOpenWatch &) = delete;

    bool watch(const QString &path);
    // The paths opened since the last call.
    QStringList takeOpened();

private:
    int m_fd = -1;
    QHash<int, QString> m_paths;
};
