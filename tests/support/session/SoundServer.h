// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio of the test's own, with a null sink, that the test can kill, hang and start
// again on the same address, to see how the players take a failing sound server. It lives
// in its own folders and never touches the session's or the user's server.
class SoundServer {
public:
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // Where clients reach it (a PULSE_SERVER value); the same across restarts.
    QString address() const;
    // Starts it (again) and waits until it answers; false, with lastError(), when it does not.
    bool start();
    QString lastError() const { return m_lastError; }
    // SIGKILL: gone at once, the way a crash takes it.
    void kill();
    // SIGSTOP and SIGCONT: a server that hangs, and one that goes on.
    void suspend();
    void resume();
    // How many streams play into it now; -1 when it does not answer.
    int streamCount() const;

private:
    QStringList pactl(const QStringList &arguments, bool *ok) const;

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_lastError;
};
