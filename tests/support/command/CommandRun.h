// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What a finished command left: its exit code (-1 when it crashed or did not end in time)
// and what it printed.
struct CommandRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with no display of any kind, as on a server or over ssh: a command that
// needs none must not reach for one. `environment` adds or replaces variables ("LC_ALL=C").
CommandRun runWithoutDisplay(const QString &program, const QStringList &arguments, int timeoutMs,
                             const QStringList &environment = {});
