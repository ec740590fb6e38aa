// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/wait/RunEventLoop.h"

#include <QEventLoop>
#include <QTimer>

namespace RunEventLoop {

// Runs a local loop that handles events as they arrive until a precise timer ends it.
void forTime(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls every 5 ms; the closing done() decides the result, so a condition met just at the timeout
// still counts.
bool until(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(std::chrono::milliseconds(5));
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

} // namespace RunEventLoop
