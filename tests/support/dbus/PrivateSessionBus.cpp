// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/dbus/PrivateSessionBus.h"

#include <QFile>
#include <QStandardPaths>

namespace {
// A session bus that lets every client own and call anything and, unlike the system's
// session configuration, starts no service of the machine on demand.
const char *config =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
} // namespace

// Each failing step sets m_error and returns with m_address empty, which is what isRunning()
// checks.
PrivateSessionBus::PrivateSessionBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // %1 in the configuration becomes this temporary folder, so the bus socket lives there and is
    // removed with it.
    const QString configPath = m_dir.filePath(QStringLiteral("session.conf"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QString::fromLatin1(config).arg(m_dir.path()).toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write %1").arg(configPath);
        return;
    }
    file.close();
    // --nofork keeps the daemon as this process's child so it can be stopped below;
    // --print-address=1 writes the bus address to standard output.
    m_daemon.start(daemon, {QStringLiteral("--config-file=") + configPath,
                            QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = m_daemon.errorString();
        return;
    }
    // Waits up to 5 seconds at a time until a whole line has arrived, and gives up once a wait
    // passes with no data.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    // The first line printed is the address clients connect to.
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_error = QStringLiteral("dbus-daemon printed no address: ") +
                  QString::fromUtf8(m_daemon.readAllStandardError());
}

// Named connections are closed before the daemon stops; terminate is tried first, and kill follows
// if it has not exited within 5 seconds.
PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

// The name is remembered so the destructor can close the connection before the bus goes away.
QDBusConnection PrivateSessionBus::connect(const QString &name)
{
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}
