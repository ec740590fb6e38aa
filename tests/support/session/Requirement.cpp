// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/session/Requirement.h"

#include <QProcess>
#include <QtGlobal>

namespace Requirement {

// Only the exact value "true" counts; any other value, or none, means outside CI.
bool inCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// False if pactl cannot start, does not finish within 5 s, or exits with an error; a hung pactl is
// killed and reaped.
bool soundServerReachable()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (!pactl.waitForStarted() || !pactl.waitForFinished(5000)) {
        pactl.kill();
        pactl.waitForFinished();
        return false;
    }
    return pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

} // namespace Requirement
