// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/MpvReference.h"

#include "bench/SinkRecorder.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Takes fractional seconds, since the idle and play durations are doubles.
void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A connection to mpv's IPC socket, tried until mpv has made it; -1 if it never does.
int connectTo(const std::string &path)
{
    // Up to 200 attempts 50 ms apart give mpv about ten seconds to create its socket. Each attempt
    // makes a fresh socket and closes the one whose connect failed.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most sizeof sun_path - 1 bytes are copied into the zeroed address, so the path stays
        // null-terminated. A longer path is cut short.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            return fd;
        close(fd);
        sleepSeconds(0.05);
    }
    return -1;
}

// Where a paused mpv stands, asked through its IPC; NaN if it does not answer within a
// second. Events mpv sends meanwhile are passed over.
double positionOf(int fd)
{
    // The reply carries request_id 7, which tells it apart from the event lines mpv writes on the
    // same socket. The loop below looks for that same number.
    const char ask[] = "{\"command\":[\"get_property\",\"time-pos\"],\"request_id\":7}\n";
    // sizeof ask - 1 leaves out the array's terminating null, so only the JSON line and its
    // newline are sent.
    if (write(fd, ask, sizeof ask - 1) <= 0)
        return NAN;
    std::string received;
    // The deadline is checked between polls of at most 100 ms, so a silent mpv costs a little over
    // one second.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char block[1024];
        const ssize_t got = read(fd, block, sizeof block);
        // Zero means the socket was closed and negative means a read error; either ends the wait
        // at once.
        if (got <= 0)
            return NAN;
        received.append(block, static_cast<std::size_t>(got));
        // Replies are newline-delimited, and one read may hold several lines or part of one. Whole
        // lines are cut off the front, and any remainder waits for the next read.
        for (std::size_t end; (end = received.find('\n')) != std::string::npos;) {
            const std::string line = received.substr(0, end);
            received.erase(0, end + 1);
            const auto data = line.find("\"data\":");
            // The number starts 7 characters after the match, the length of "data":, and strtod
            // stops at the comma or brace after it. A line with the id but no data field is passed
            // over.
            if (line.find("\"request_id\":7") != std::string::npos && data != std::string::npos)
                return std::strtod(line.c_str() + data + 7, nullptr);
        }
    }
    return NAN;
}

// Arguments shared by both players of clickToSoundOfTwo: paused, playing into the given PulseAudio
// sink, and taking commands on socketPath. Callers append their window options and file.
std::vector<std::string> pausedMpv(const std::string &sink, const std::string &socketPath)
{
    return {"mpv",
            "--no-config",
            "--really-quiet",
            "--ao=pulse",
            "--audio-device=pulse/" + sink,
            "--pause",
            "--input-ipc-server=" + socketPath};
}

} // namespace

MpvReference::Run MpvReference::play(const std::string &film, const std::string &translation,
                                     int seconds, const std::string &sink)
{
    // The recorder starts before mpv, so the recording covers mpv's first sound. firstSampleTime
    // places the recording's own timeline on the steady clock that startTime and endTime use.
    Run run;
    SinkRecorder recorder;
    recorder.start(sink);
    ChildProcess mpv;
    run.startTime = SinkRecorder::steadyNow();
    // --length makes mpv stop and exit after seconds. amix mixes the film's first audio track with
    // the added translation file into one output.
    mpv.start({"mpv", "--no-config", "--really-quiet", "--ao=pulse", "--audio-device=pulse/" + sink,
               "--geometry=454x337", "--force-window=yes", "--length=" + std::to_string(seconds),
               "--audio-file=" + translation, "--lavfi-complex=[aid1][aid2]amix[ao]", film},
              false);
    // Blocks until mpv exits.
    run.usage = mpv.wait();
    run.endTime = SinkRecorder::steadyNow();
    // The recorder stops only after mpv has exited, so the end of the sound is recorded too.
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
    // The process id makes the path unique to this run. The same path is reused for every start.
    const std::string socketPath = (std::filesystem::temp_directory_path() /
                                    ("voxtandem-bench-mpv-" + std::to_string(getpid())))
                                       .string();
    for (int i = 0; i < starts; ++i) {
        // Removed before each start so no socket file from the previous mpv is there when the new
        // one makes its own.
        std::filesystem::remove(socketPath);
        SinkRecorder recorder;
        recorder.start(sink);
        ChildProcess mpv;
        mpv.start({"mpv", "--no-config", "--really-quiet", "--ao=pulse",
                   "--audio-device=pulse/" + sink, "--geometry=454x337", "--force-window=yes",
                   "--pause", "--input-ipc-server=" + socketPath, film},
                  false);
        const int fd = connectTo(socketPath);
        // A start whose socket never appears is dropped, so the result may hold fewer than starts
        // entries.
        if (fd < 0) {
            mpv.terminate();
            recorder.stop();
            continue;
        }
        // Loaded and shown by then, as the pair is when its Play is clicked.
        sleepSeconds(idleSeconds + 1.0);
        const char unpause[] = "{\"command\":[\"set_property\",\"pause\",false]}\n";
        Start start;
        // at is taken just before the unpause write, so the measured delay includes mpv receiving
        // and acting on the command.
        start.at = SinkRecorder::steadyNow();
        const bool sent = write(fd, unpause, sizeof unpause - 1) > 0;
        // Playback runs for playSeconds even if the write failed. That start is dropped only after
        // mpv and the recorder are stopped.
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

std::vector<TwoTrackStart>
MpvReference::clickToSoundOfTwo(const std::string &film, const std::string &translation, int starts,
                                double idleSeconds, double playSeconds, const std::string &sink)
{
    std::vector<TwoTrackStart> out;
    // Both sockets share one per-process base and differ by suffix, so the two players never use
    // one path.
    const auto base = std::filesystem::temp_directory_path() /
                      ("voxtandem-bench-mpv-" + std::to_string(getpid()));
    const std::string filmSocket = base.string() + "-film";
    const std::string translationSocket = base.string() + "-translation";
    for (int i = 0; i < starts; ++i) {
        std::filesystem::remove(filmSocket);
        std::filesystem::remove(translationSocket);
        SinkRecorder recorder;
        recorder.start(sink);
        ChildProcess filmMpv, translationMpv;
        // Only the film player gets a window. Both players play into the same sink as separate
        // streams.
        auto filmArgs = pausedMpv(sink, filmSocket);
        filmArgs.insert(filmArgs.end(), {"--geometry=454x337", "--force-window=yes", film});
        auto translationArgs = pausedMpv(sink, translationSocket);
        translationArgs.insert(translationArgs.end(), {"--force-window=no", translation});
        filmMpv.start(filmArgs, false);
        // Both players are started before either is connected to, so they load side by side.
        translationMpv.start(translationArgs, false);
        const int filmFd = connectTo(filmSocket);
        const int translationFd = connectTo(translationSocket);
        TwoTrackStart start;
        // Loaded by then, as the pair is when its Play is clicked.
        sleepSeconds(idleSeconds + 1.0);
        // A missing socket gives NaN without asking. A NaN position from either player, from no
        // socket or no answer, leaves sent false, and the start is dropped.
        start.filmPosition = filmFd < 0 ? NAN : positionOf(filmFd);
        start.translationPosition = translationFd < 0 ? NAN : positionOf(translationFd);
        bool sent = !std::isnan(start.filmPosition) && !std::isnan(start.translationPosition);
        if (sent) {
            const char unpause[] = "{\"command\":[\"set_property\",\"pause\",false]}\n";
            // Each write is timed just before it is made, the film's first, so filmAt and
            // translationAt record the real spacing of the two commands.
            start.filmAt = SinkRecorder::steadyNow();
            sent = write(filmFd, unpause, sizeof unpause - 1) > 0;
            start.translationAt = SinkRecorder::steadyNow();
            // The write comes before && sent, so the translation is unpaused even when the film's
            // write failed. sent stays true only if both writes succeeded.
            sent = write(translationFd, unpause, sizeof unpause - 1) > 0 && sent;
            sleepSeconds(playSeconds);
        }
        // -1 marks a socket that was never connected, so only opened ones are closed.
        for (int fd : {filmFd, translationFd})
            if (fd >= 0)
                close(fd);
        filmMpv.terminate();
        translationMpv.terminate();
        recorder.stop();
        if (!sent)
            continue;
        // The recording is handed over only after the recorder has stopped.
        start.keep(recorder);
        out.push_back(std::move(start));
    }
    std::filesystem::remove(filmSocket);
    std::filesystem::remove(translationSocket);
    return out;
}
