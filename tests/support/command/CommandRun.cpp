// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/command/CommandRun.h"

#include <QProcess>
#include <QProcessEnvironment>

// Blocks for up to timeoutMs, running the program with the caller's environment minus anything
// that points at a display.
CommandRun runWithoutDisplay(const QString &program, const QStringList &arguments, int timeoutMs,
                             const QStringList &variables)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These tell a program where a display is or which Qt platform to use, so the child sees none
    // of them.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Splits at the first '=': "LC_ALL=C" sets LC_ALL to C, and "A=b=c" sets A to "b=c".
    for (const QString &variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0),
                           variable.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    CommandRun run;
    // On timeout the child is killed and reaped, and the returned run keeps exitCode -1 with no
    // output.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1 and is not mistaken for a real exit code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
