// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/session/SoundServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <csignal>
#include <sys/types.h>

namespace {

// How long start keeps polling pactl info before giving up.
constexpr int kStartTimeoutMs = 10000;

} // namespace

SoundServer::SoundServer()
{
    // A private HOME, config and runtime tree inside the temporary folder; the runtime folder is
    // limited to its owner.
    QDir(m_dir.path()).mkpath(QStringLiteral("home/.config/pulse"));
    QDir(m_dir.path()).mkpath(QStringLiteral("runtime/pulse"));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_dir.filePath(QStringLiteral("home/.config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       m_dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"),
                       m_dir.filePath(QStringLiteral("runtime/pulse")));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
    environment.remove(QStringLiteral("PULSE_SERVER"));
    // No D-Bus: the session's server has the name there already, and with no bus named one
    // would be started through the X server.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("no-bus")));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
}

// A suspended server is resumed before it is killed.
SoundServer::~SoundServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        resume();
        kill();
    }
}

QString SoundServer::address() const
{
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("pulse.sock"));
}

// Any running server is killed and the old socket removed first. The server is started with a null
// sink named "faulty" and an anonymous socket at address(). start then polls pactl info until it
// answers, the process ends, or kKStartTimeoutMs runs out.
bool SoundServer::start()
{
    m_lastError.clear();
    if (!m_dir.isValid()) {
        m_lastError = QStringLiteral("no temporary folder");
        return false;
    }
    if (m_server.state() != QProcess::NotRunning)
        kill();
    QFile::remove(m_dir.filePath(QStringLiteral("pulse.sock")));
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                    QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--load=module-null-sink sink_name=faulty"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                        m_dir.filePath(QStringLiteral("pulse.sock"))});
    if (!m_server.waitForStarted()) {
        m_lastError = QStringLiteral("pulseaudio did not start: ") + m_server.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (m_server.state() == QProcess::NotRunning) {
            m_lastError = QStringLiteral("pulseaudio ended: ") +
                          QString::fromLocal8Bit(m_server.readAll()).trimmed();
            return false;
        }
        bool ok = false;
        pactl({QStringLiteral("info")}, &ok);
        if (ok)
            return true;
        // Also takes in the server's end, if it ended.
        m_server.waitForFinished(50);
    }
    m_lastError = QStringLiteral("pulseaudio did not answer: ") +
                  QString::fromLocal8Bit(m_server.readAll()).trimmed();
    return false;
}

// SIGKILL is sent directly, then the process is reaped.
void SoundServer::kill()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(m_server.processId()), SIGKILL);
    m_server.waitForFinished();
}

// SIGSTOP freezes the server without ending it. While it is frozen, every pactl call times out
// after 3 s, so streamCount returns -1.
void SoundServer::suspend()
{
    if (m_server.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(m_server.processId()), SIGSTOP);
}

void SoundServer::resume()
{
    if (m_server.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(m_server.processId()), SIGCONT);
}

// One output line per sink input; -1 when pactl did not succeed.
int SoundServer::streamCount() const
{
    bool ok = false;
    const QStringList lines = pactl(
        {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}, &ok);
    return ok ? static_cast<int>(lines.size()) : -1;
}

// "-s" aims pactl at this server's socket. ok needs a start, an end within 3 s, a normal exit and
// exit code 0. A run that is still going is killed. Whatever reached stdout is returned even on
// failure.
QStringList SoundServer::pactl(const QStringList &arguments, bool *ok) const
{
    QProcess process;
    process.start(QStringLiteral("pactl"),
                  QStringList{QStringLiteral("-s"), address()} + arguments);
    *ok = process.waitForStarted() && process.waitForFinished(3000) &&
          process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
