// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A program started by the benchmark, optionally with its standard output piped back.
// Stopping it waits for it and keeps its resource usage, which is how the CPU time and peak
// memory of the compared players are taken.
class ChildProcess {
public:
    struct Usage {
        double cpuSeconds = 0.0; // user + system
        long peakKilobytes = 0;
        int exitStatus = -1;
    };

    ChildProcess() = default;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess();

    bool start(const std::vector<std::string> &argv, bool pipeStdout);
    int stdoutFd() const { return stdoutFd_; }
    pid_t pid() const { return pid_; }
    void requestStop();
    // Sends SIGTERM (unless it has already ended) and waits.
    Usage terminate();
    Usage wait();

private:
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
};
