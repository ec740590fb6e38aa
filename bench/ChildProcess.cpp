// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// A child still running when its owner goes is stopped and reaped, which leaves no zombie process
// behind.
ChildProcess::~ChildProcess()
{
    if (pid_ > 0)
        terminate();
}

bool ChildProcess::start(const std::vector<std::string> &argv, bool pipeStdout)
{
    std::vector<char *> args;
    for (const auto &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (pipeStdout) {
        // The pipe's ends close on exec so they do not leak into the child; the copy made onto
        // standard output stays open in it. The parent closes its copy of the write end, so reads
        // see end of file once the child exits.
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    }
    const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeStdout)
        close(fds[1]);
    if (rc != 0) {
        pid_ = -1;
        if (pipeStdout)
            close(fds[0]);
        return false;
    }
    stdoutFd_ = fds[0];
    return true;
}

void ChildProcess::requestStop()
{
    if (pid_ > 0)
        kill(pid_, SIGTERM);
}

ChildProcess::Usage ChildProcess::terminate()
{
    requestStop();
    return wait();
}

ChildProcess::Usage ChildProcess::wait()
{
    Usage usage;
    if (pid_ <= 0)
        return usage;
    int status = 0;
    rusage ru{};
    // wait4 is retried until it succeeds, so a signal that interrupts the wait does not lose the
    // child's usage.
    while (wait4(pid_, &status, 0, &ru) < 0) {
    }
    pid_ = -1;
    if (stdoutFd_ >= 0) {
        close(stdoutFd_);
        stdoutFd_ = -1;
    }
    usage.cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    usage.peakKilobytes = ru.ru_maxrss;
    // A child ended by a signal, such as the SIGTERM from terminate, gives -1.
    usage.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return usage;
}
