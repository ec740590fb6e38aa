// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/CoreTeardown.h"

#include <QCoreApplication>
#include <chrono>
#include <mpv/client.h>

namespace {

// How long the end of the program waits for cores still ending. A core that ends normally
// takes a few tens of ms; one stuck on a hung sound server never does.
constexpr auto kExitWait = std::chrono::milliseconds(1000);
constexpr auto kExitPoll = std::chrono::milliseconds(10);
// Ended cores are found by polling at this interval, so an ended core's afterwards runs up to
// about 100 ms after its thread finishes.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);

} // namespace

void CoreTeardown::destroy(mpv_handle *handle, std::function<void()> first,
                           std::function<void()> afterwards)
{
    if (!handle)
        return;
    QCoreApplication *application = QCoreApplication::instance();
    // Here the calling thread itself runs first, then blocks in mpv_terminate_destroy until the
    // core has ended, then runs afterwards.
    if (!application) {
        if (first)
            first();
        mpv_terminate_destroy(handle);
        if (afterwards)
            afterwards();
        return;
    }
    // Only a direct child of the application is looked up, so every later call reuses the one made
    // here; as its child, it is destroyed with the application.
    auto *teardown = application->findChild<CoreTeardown *>(QString(), Qt::FindDirectChildrenOnly);
    if (!teardown)
        teardown = new CoreTeardown(application);
    teardown->start(handle, std::move(first), std::move(afterwards));
}

CoreTeardown::CoreTeardown(QObject *application) : QObject(application)
{
    m_watch.setInterval(kWatchInterval);
    connect(&m_watch, &QTimer::timeout, this, &CoreTeardown::finishEnded);
}

CoreTeardown::~CoreTeardown()
{
    // The wait is bounded by kExitWait in all, checking every kExitPoll whether each thread has
    // stored done.
    const auto deadline = std::chrono::steady_clock::now() + kExitWait;
    const auto allDone = [this] {
        for (const Ending &ending : m_endings)
            if (!ending.done->load())
                return false;
        return true;
    };
    while (!allDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kExitPoll);
    for (Ending &ending : m_endings) {
        // A thread that stored done has left the core, so this join returns almost at once.
        if (ending.done->load())
            ending.thread.join();
        else
            // Still waiting inside the core: it ends with the process.
            ending.thread.detach();
    }
}

void CoreTeardown::start(mpv_handle *handle, std::function<void()> first,
                         std::function<void()> afterwards)
{
    // Endings already done are cleared first, and their afterwards run, so the list holds only
    // pending ones.
    finishEnded();
    // The flag is shared with the thread so that it stays valid even when a thread detached at
    // exit outlives this object.
    auto done = std::make_shared<std::atomic_bool>(false);
    std::thread thread([handle, done, first = std::move(first)] {
        if (first)
            first();
        mpv_terminate_destroy(handle);
        done->store(true);
    });
    m_endings.push_back({std::move(thread), std::move(done), std::move(afterwards)});
    m_watch.start();
}

void CoreTeardown::finishEnded()
{
    // Callbacks run only after the loop, so one that calls destroy again, reentering finishEnded
    // through start, cannot invalidate the iterator over m_endings.
    std::vector<std::function<void()>> afterwards;
    for (auto it = m_endings.begin(); it != m_endings.end();) {
        if (it->done->load()) {
            it->thread.join();
            if (it->afterwards)
                afterwards.push_back(std::move(it->afterwards));
            it = m_endings.erase(it);
        } else {
            ++it;
        }
    }
    // The watch runs only while some ending is pending.
    if (m_endings.empty())
        m_watch.stop();
    for (const auto &run : afterwards)
        run();
}
