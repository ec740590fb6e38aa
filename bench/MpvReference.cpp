// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/MpvReference.h"

#include "bench/SinkRecorder.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A connection to mpv's IPC socket, tried until mpv has made it; -1 if it never does.
int connectTo(const std::string &path)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            return fd;
        close(fd);
        sleepSeconds(0.05);
    }
    return -1;
}

} // namespace

MpvReference::Run MpvReference::play(const std::string &film, const std::string &translation,
                                     int seconds, const std::string &sink)
{
    Run run;
    SinkRecorder recorder;
    recorder.start(sink);
    ChildProcess mpv;
    run.startTime = SinkRecorder::steadyNow();
    mpv.start({"mpv", "--no-config", "--really-quiet", "--ao=pulse", "--audio-device=pulse/" + sink,
               "--geometry=454x337", "--force-window=yes", "--length=" + std::to_string(seconds),
               "--audio-file=" + translation, "--lavfi-complex=[aid1][aid2]amix[ao]", film},
              false);
    run.usage = mpv.wait();
    run.endTime = SinkRecorder::steadyNow();
    recorder.stop();
    run.samples = recorder.samples();
    run.firstSampleTime = recorder.firstSampleSteadyTime();
    return run;
}

std::vector<MpvReference::Start> MpvReference::clickToSound(const std::string &film, int starts,
                                                            double idleSeconds, double playSeconds,
                                                            const std::string &sink)
{
    std::vector<Start> out;
    const std::string socketPath = (std::filesystem::temp_directory_path() /
                                    ("voxtandem-bench-mpv-" + std::to_string(getpid())))
                                       .string();
    for (int i = 0; i < starts; ++i) {
        std::filesystem::remove(socketPath);
        SinkRecorder recorder;
        recorder.start(sink);
        ChildProcess mpv;
        mpv.start({"mpv", "--no-config", "--really-quiet", "--ao=pulse",
                   "--audio-device=pulse/" + sink, "--geometry=454x337", "--force-window=yes",
                   "--pause", "--input-ipc-server=" + socketPath, film},
                  false);
        const int fd = connectTo(socketPath);
        if (fd < 0) {
            mpv.terminate();
            recorder.stop();
            continue;
        }
        // Loaded and shown by then, as the pair is when its Play is clicked.
        sleepSeconds(idleSeconds + 1.0);
        const char unpause[] = "{\"command\":[\"set_property\",\"pause\",false]}\n";
        Start start;
        start.at = SinkRecorder::steadyNow();
        const bool sent = write(fd, unpause, sizeof unpause - 1) > 0;
        sleepSeconds(playSeconds);
        close(fd);
        mpv.terminate();
        recorder.stop();
        if (!sent)
            continue;
        start.samples = recorder.samples();
        start.firstSampleTime = recorder.firstSampleSteadyTime();
        out.push_back(std::move(start));
    }
    std::filesystem::remove(socketPath);
    return out;
}
