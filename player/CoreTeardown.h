#pragma once

#include <QObject>
#include <atomic>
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
    // Takes the handle and destroys it on a thread of its own. Without an application
    // object (nothing to outlive) it is destroyed here.
    static void destroy(mpv_handle *handle);

    ~CoreTeardown() override;

private:
    explicit CoreTeardown(QObject *application);
    void start(mpv_handle *handle);
    void joinFinished();

    struct Ending {
        std::thread thread;
        std::shared_ptr<std::atomic_bool> done;
    };
    std::vector<Ending> m_endings;
};
