// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

struct mpv_handle;

// Ends cores away from the GUI thread. libmpv's destroy waits for the core's threads, and
// those may wait on a sound server that hangs: the window must close regardless.
//
// One lives under the application object and is made on first use. When the application
// ends it waits a short while for the cores still ending, then lets the process go
// without them.
class CoreTeardown : public QObject {
    Q_OBJECT
public:
    // Takes the handle and destroys it on a thread of its own, running `first` on that
    // thread just before (for what must end before the core and may wait for it, such as
    // its renderer), then runs `afterwards` on this thread (for what the core used until its
    // end). Without an application object (nothing to outlive) all happens here. At the
    // program's end what is still pending is dropped.
    static void destroy(mpv_handle *handle, std::function<void()> first = {},
                        std::function<void()> afterwards = {});

    ~CoreTeardown() override;

private:
    explicit CoreTeardown(QObject *application);
    void start(mpv_handle *handle, std::function<void()> first, std::function<void()> afterwards);
    void finishEnded();

    struct Ending {
        std::thread thread;
        std::shared_ptr<std::atomic_bool> done;
        std::function<void()> afterwards;
    };
    std::vector<Ending> m_endings;
    // Looks for ended cores while any is ending; nothing is posted from their threads,
    // which may outlive this object.
    QTimer m_watch;
};
