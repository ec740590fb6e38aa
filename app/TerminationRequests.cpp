// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationRequests.h"

#include <QWidget>
#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// One set shared by blocking, reading and unblocking, so all three act on the same two signals.
sigset_t requestSignals()
{
    sigset_t requests;
    sigemptyset(&requests);
    sigaddset(&requests, SIGTERM);
    sigaddset(&requests, SIGINT);
    return requests;
}

} // namespace

// The mask applies to the calling thread, and threads created afterwards inherit it.
// pthread_sigmask returns 0 on success.
bool TerminationRequests::holdBackInEveryThread()
{
    const sigset_t requests = requestSignals();
    return pthread_sigmask(SIG_BLOCK, &requests, nullptr) == 0;
}

TerminationRequests::TerminationRequests(QWidget &window, QObject *parent)
    : QObject(parent), m_window(window)
{
    const sigset_t requests = requestSignals();
    // signalfd delivers the blocked signals as data to read. On failure there is no notifier, and
    // the signals stay wherever the mask leaves them.
    m_fd = signalfd(-1, &requests, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationRequests::readRequest);
}

TerminationRequests::~TerminationRequests()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void TerminationRequests::readRequest()
{
    signalfd_siginfo info{};
    bool requested = false;
    // The descriptor is non-blocking, so this loop drains every pending request, one
    // signalfd_siginfo per read, and then stops.
    while (::read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        requested = true;
    if (!requested)
        return;
    // From now on this thread takes the requests as they come: a second one ends the
    // process even if the close below never finishes.
    const sigset_t requests = requestSignals();
    pthread_sigmask(SIG_UNBLOCK, &requests, nullptr);
    m_notifier->setEnabled(false);
    m_window.close();
}
