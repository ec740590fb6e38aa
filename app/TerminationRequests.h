// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

class QWidget;

// Closes the window, as its close button does, when the session ends the program (SIGTERM
// at logout) or the terminal interrupts it (SIGINT): the players end and the settings are
// written as on any close. A second request, should the close hang, ends the process at
// once as the signal would by itself.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    // Holds the two signals back in this thread and in every thread started after it, so
    // that they are read here instead: call it before any thread starts. False when the
    // signals keep their usual effect.
    static bool holdBackInEveryThread();

    // Needs holdBackInEveryThread() first; without it the signals act as usual.
    explicit TerminationRequests(QWidget &window, QObject *parent = nullptr);
    ~TerminationRequests() override;

private:
    void readRequest();

    QWidget &m_window;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
