// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reliability/FileOpenWatch.h"

#include <QFile>
#include <sys/inotify.h>
#include <unistd.h>

// The descriptor is non-blocking so that takeOpened can read until nothing is queued without
// waiting. If it cannot be made, m_fd stays negative and every watch returns false.
FileOpenWatch::FileOpenWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileOpenWatch::~FileOpenWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileOpenWatch::watch(const QString &path)
{
    if (m_fd < 0)
        return false;
    const int id = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
    if (id < 0)
        return false;
    m_paths.insert(id, path);
    return true;
}

QStringList FileOpenWatch::takeOpened()
{
    QStringList opened;
    // The buffer is aligned for inotify_event, so casting each record's offset to an event reads a
    // properly aligned header.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        // With IN_NONBLOCK the read fails instead of waiting once the queue is empty, and that
        // ends the loop.
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // The event's watch id leads back to the path given to watch. Each path is listed
            // once, however many opens it saw.
            const QString path = m_paths.value(event->wd);
            if (!opened.contains(path))
                opened.append(path);
            // Each record is a header plus `len` name bytes; `len` is 0 for a watch on a file
            // itself.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return opened;
}
